// The page: 100000-character runs that never hold it up, its size, and the figures of the
// Performance section (which the 100000-character runs give a part of).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import zlib from 'node:zlib';
import {
  pageFile, onpProgram, figuresFile, wide, query, openPage, closePage, waitForState,
  waitForStatus, expectMemoryScreen, waitForStep, holdsStill, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('the page', () => {
  // As wide as it is long, and 24999 brackets deep: both screens are 100000 columns wide, and
  // the deep one is 50000 rows high.
  const kLong = [
    ['wide', '(1+2)*3-4/2+'.repeat(8333) + '1+2='],
    ['deep', '1+('.repeat(24999) + '1+1' + ')'.repeat(24999) + '='],
  ];
  const longestGaps = {};  // for the figures
  const longestTasks = {};
  const tableTimes = {};
  for (const [shape, equation] of kLong) test(`a 100000-character equation (${shape}) never holds the page up`, async () => {
    assert.equal(equation.length, 100000);
    const record = await openPage();
    const { page } = record;
    await waitForState(page, 'ready');
    await page.$eval('#equation', (input, value) => { input.value = value; }, equation);
    for (const id of ['#vdelay', '#cdelay', '#edelay']) await page.fill(id, '0');
    // The longest time the page's event loop was kept from a 10 ms timer during the run.
    await page.evaluate(() => {
      window.longestGap = 0;
      let last = performance.now();
      window.gapTimer = setInterval(() => {
        const now = performance.now();
        window.longestGap = Math.max(window.longestGap, now - last);
        last = now;
      }, 10);
      // The longest task, of those the browser reports (50 ms and longer).
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
      }).observe({ type: 'longtask' });
    });
    // The table open, below the stage: its rows are listed as they come.
    await page.$eval('#steps-details', (details) => { details.open = true; });
    await page.click('#start');
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    const started = Date.now();
    await waitForState(page, 'wait', { timeout: 120000 });
    // The end's row, marked and in the explanation line, once the table has come.
    // The native table of so long an equation is tens of MB: its end row's sentence comes from
    // the text screen's result instead.
    const screen = execFileSync(onpProgram, ['--', equation, '0', '0', '0'], { maxBuffer: 1 << 28 }).toString();
    const end = { explanation: `result ${/RESULT: (-?\d+)/.exec(screen)[1]}: the one value on the stack` };
    await page.waitForFunction((text) => {
      const marked = document.querySelector('#steps-rows [aria-current]');
      // Said once: on the explanation line, or on the status line at the final wait.
      const line = document.getElementById('explanation').textContent;
      return marked && marked.children[0].textContent === 'end' && marked.children[3].textContent === text &&
          (line === text || (line === '' && document.getElementById('status').textContent.includes(text)));
    }, end.explanation, { timeout: 60000 });
    tableTimes[shape] = Date.now() - started;
    const longestGap = await page.evaluate(() => window.longestGap);
    longestGaps[shape] = Math.round(longestGap);
    assert.ok(longestGap < 250, `the page was held up for ${longestGap} ms`);
    // No task is to pass 50 ms; the bound leaves room for a machine that is busy.
    const longestTask = await page.evaluate(() => window.longestTask);
    longestTasks[shape] = Math.round(longestTask);
    assert.ok(longestTask < 150, `a task held the page up for ${longestTask} ms`);
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    // Scrolled to its far end and its bottom, the screen draws the cells there.
    await page.$eval('#screen', (screen) => screen.scrollTo(screen.scrollWidth, screen.scrollHeight));
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
  });

  // Played to the end again from the step log, at zero delays: r at the final wait; and the
  // whole run again after a step back: r, Space (the replay, which passes the validation within
  // a frame, pauses at step k), Home (step 1), Right (step 2), Left (step 1) and Space. Each time
  // is from its key to the final wait, on the page's clock; the first play's is from the key
  // that starts the run.
  async function replayFigures(characters) {
    const blocks = Math.floor((characters - 2) / 12);
    const rest = characters - 12 * blocks;  // an even 2 to 12: '1=', '1+1=', ...
    const equation = '(1+2)*3-4/2+'.repeat(blocks) + '1' + '+1'.repeat(rest / 2 - 1) + '=';
    assert.equal(equation.length, characters);
    const record = await openPage(query(equation, [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    await page.evaluate(() => {
      window.moments = [];
      const note = (what) => window.moments.push({ what, at: performance.now() });
      window.addEventListener('keydown', (event) => note('key ' + event.key), true);
      new MutationObserver(() => note(document.body.dataset.state))
          .observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    // From the last key pressed to the final wait after it.
    const played = async () => {
      await page.waitForFunction(() => {
        const key = window.moments.findLastIndex((m) => m.what.startsWith('key '));
        return window.moments.slice(key).some((m) => m.what === 'wait');
      }, null, { timeout: 60000 });
      await waitForStatus(page, /^press any key to end/);
      return page.evaluate(() => {
        const key = window.moments.findLastIndex((m) => m.what.startsWith('key '));
        const end = window.moments.slice(key).find((m) => m.what === 'wait');
        return Math.round(end.at - window.moments[key].at);
      });
    };
    await page.keyboard.press('Enter');
    const first = await played();
    await page.keyboard.press('r');
    const again = await played();
    await page.keyboard.press('r');
    await waitForState(page, 'running');
    await page.keyboard.press(' ');
    const k = await waitForStep(page, 0);
    const steps = Number(/ of (\d+)/.exec(await page.textContent('#status'))[1]);
    for (const [key, step] of [['Home', 1], ['ArrowRight', 2], ['ArrowLeft', 1]]) {
      await page.keyboard.press(key);
      await waitForStep(page, step);
    }
    await page.keyboard.press(' ');
    const back = await played();
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
    const times = (ms) => `${ms} ms (x${(ms / first).toFixed(3)} the first play)`;
    return [
      `${equation.length}-character equation at zero delays, first play: ${first} ms`,
      `${equation.length}-character equation, r at the final wait, played to the end: ${times(again)}`,
      `${equation.length}-character equation, r at the final wait, Space (paused at step ${k} of ` +
          `${steps}), Home, Right, Left (step 1), Space, played to the end: ${times(back)}`,
    ];
  }

  // The longest task (of those the browser reports, 50 ms and longer) of each move over a
  // 100000-character run at its final wait, the table open: End on the timeline from step 2,
  // Step back at the final wait, and a click on the timeline at a third and at two thirds.
  const moveTasks = [];
  for (const [shape, equation] of kLong) test(`figures: End, Step back and a timeline click, 100000 characters (${shape})`, async () => {
    const record = await openPage(query(equation, [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    await page.$eval('#steps-details', (details) => { details.open = true; });
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { timeout: 120000 });
    await waitForStatus(page, /^press any key to end/, 60000);
    await page.waitForFunction(() => document.querySelector('#steps-rows [aria-current]'), null, { timeout: 60000 });
    await page.evaluate(() => {
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
      }).observe({ type: 'longtask' });
      // Below 50 ms, the longest time the page was kept from a 5 ms timer tells the task's length.
      window.longestGap = 0;
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        window.longestGap = Math.max(window.longestGap, now - last);
        last = now;
      }, 5);
    });
    // The longest task from the move until the page has shown its step and settled.
    const measured = async (what, move, shown) => {
      await page.evaluate(() => { window.longestTask = window.longestGap = 0; });
      await move();
      await shown();
      // Settled: neither the screen nor the status line changes for 300 ms.
      for (let tries = 0; tries < 40 && !await holdsStill(page, 300); ++tries);
      moveTasks.push([shape, what, ...await page.evaluate(() => [window.longestTask, window.longestGap].map(Math.round))]);
    };
    const atEnd = () => waitForStatus(page, /^press any key to end/, 60000);
    await measured('Step back at the final wait', () => page.keyboard.press('ArrowLeft'), () => waitForStep(page, 0));
    await page.focus('#timeline');
    for (const [key, step] of [['Home', 1], ['ArrowRight', 2]]) {
      await page.keyboard.press(key);
      await waitForStep(page, step);
    }
    await measured('End on the timeline from step 2', () => page.keyboard.press('End'), atEnd);
    const box = await page.locator('#timeline .segments').boundingBox();
    for (const share of [1 / 3, 2 / 3]) {
      await measured(`a click on the timeline at ${share < 0.5 ? 'a third' : 'two thirds'} of it`,
          () => page.mouse.click(box.x + box.width * share, box.y + box.height / 2), () => waitForStep(page, 0));
    }
    await page.keyboard.press('End');
    await atEnd();
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
  });

  test('onp.html is at most 275,000 bytes, 115,000 gzipped', () => {
    const bytes = fs.readFileSync(pageFile);
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    assert.ok(bytes.length <= 275000, `onp.html is ${bytes.length} bytes`);
    assert.ok(gzipped <= 115000, `onp.html is ${gzipped} bytes gzipped`);
  });

  test('figures: a 10000-character equation at zero delays, the size of onp.html, playing again', async () => {
    const equation = '(1+2)*3-4/2+'.repeat(833) + '1=';
    const record = await openPage(query(equation, [0, 0, 0], 'none'));
    const { page } = record;
    await waitForState(page, 'ended', { timeout: 60000 });
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const runMs = Number(await page.getAttribute('body', 'data-run-ms'));
    await closePage(record);
    const figures = [
      `onp.html: ${fs.statSync(pageFile).size} bytes, ${zlib.gzipSync(fs.readFileSync(pageFile), { level: 9 }).length} gzipped`,
      `${equation.length}-character equation at zero delays: ${runMs} ms in all, of which ` +
          `${model.waited} ms are the fixed pauses of the run: ${runMs - model.waited} ms of work`,
      ...await replayFigures(3000),
      ...await replayFigures(10000),
      ...Object.entries(longestGaps).map(([shape, ms]) =>
        `100000-character equation (${shape}) at zero delays, the table open: the page kept from a 10 ms timer for ${ms} ms at most`),
      ...Object.entries(longestTasks).map(([shape, ms]) =>
        `100000-character equation (${shape}) at zero delays, the table open: the longest task ` +
          (ms ? `${ms} ms` : 'under 50 ms (none reported)')),
      ...moveTasks.map(([shape, what, ms, gap]) =>
        `100000-character equation (${shape}) at its final wait, the table open, ${what}: the longest task ` +
          (ms ? `${ms} ms` : 'under 50 ms (none reported)') + `, the page kept from a 5 ms timer for ${gap} ms at most`),
      ...Object.entries(tableTimes).map(([shape, ms]) =>
        `100000-character equation (${shape}) at zero delays: its table's end row marked ${ms} ms after the key that starts the run`),
    ].join('\n') + '\n';
    fs.writeFileSync(figuresFile, figures);
  });
});
