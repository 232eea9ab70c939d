// The page's screen, cell by cell, is the memory device's screen of the same run, for the
// equations of the terminal tests, in both palettes.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  fast, root, allMemoryScreens, query, checkClearColours, openPage, closePage, waitForState,
  expectMemoryScreen, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

// The equations of the terminal tests (tests/terminal/runs.json): those run at the terminal's
// size with no option, no environment and no standard input, as the page runs them.
const kRuns = JSON.parse(fs.readFileSync(path.join(root, 'tests/terminal/runs.json'), 'utf8')).runs
  .filter((run) => run.arguments.length === 4 && (run.rows ?? 35) === 35 && (run.columns ?? 100) === 100 &&
      !run.environment && !run.standardInput && (run.look ?? 'colour') === 'colour')
  .map((run) => [run.name, run.arguments[0]]);

// The tables whose runs only read the screen at the end run four at a time.
describe('the page shows the memory screen of the same run', { concurrency: 4 }, () => {
  for (const [name, equation] of kRuns) {
    test(name, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none') + fast);
      await waitForState(record.page, 'ended');
      await expectMemoryScreen(record.page, equation, ['0', '0', '0']);
      await closePage(record);
    });
  }
});

describe('palettes', () => {
  test('clear: every colour pair of every step of the terminal table stands out 4.5:1', async () => {
    const pairs = new Set();
    for (const [, equation] of kRuns) {
      for (const screen of await allMemoryScreens(equation)) {
        for (const row of screen.rows) {
          for (const [, at] of row) if (at >= 0) pairs.add(at & 0xff);
        }
      }
    }
    // The pairs drawn today, at least.
    for (const at of [0x07, 0x0a, 0x0c, 0x02, 0x04, 0x24, 0xd6, 0x54, 0x22]) assert.ok(pairs.has(at), `pair ${at}`);
    const record = await openPage();
    const colours = await record.page.evaluate((pairs) => {
      const probe = document.createElement('div');
      probe.className = document.getElementById('screen').className;
      probe.hidden = true;
      document.body.append(probe);
      const found = {};
      for (const at of pairs) {
        const span = document.createElement('span');
        span.className = 'f' + (at & 15) + ' b' + (at >> 4);
        probe.append(span);
        const style = getComputedStyle(span);
        found[span.className] = [style.color, style.backgroundColor];
      }
      probe.remove();
      return found;
    }, [...pairs]);
    assert.equal(Object.keys(colours).length, pairs.size);
    checkClearColours(colours);
    await closePage(record);
  });

  test('classic: the console\'s own colours, the same cells; the choice is a control and a link', async () => {
    const equation = '8/(2-2)=';
    const record = await openPage(query(equation, [0, 0, 0], 'none') + '&palette=classic' + fast);
    const { page } = record;
    await waitForState(page, 'ended');
    assert.equal(await page.inputValue('#palette'), 'classic');
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 0, 'classic');
    assert.match(new URL(await page.$eval('#link', (a) => a.href)).search, /&palette=classic/);
    await page.selectOption('#palette', 'clear');
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 0, 'clear');
    assert.doesNotMatch(new URL(await page.$eval('#link', (a) => a.href)).search, /palette/);
    await closePage(record);
  });
});
