// The viewer's controls as keys and as buttons, the timeline, and review after the end.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fast, memoryScreen, explainTable, query, openPage, closePage, waitForState, waitForStatus,
  expectMemoryScreen, shownStep, waitForStep, holdsStill, waitForScanned, launchBrowser,
  closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('the viewer\'s controls, as keys and as buttons', () => {
  const equation = '(2+3)*4=';
  const delays = ['300', '300', '300'];

  test('pause, step forward, step back, speed, restart and end', async () => {
    const record = await openPage(query(equation, delays));
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForScanned(page, 2);
    await page.keyboard.press(' ');  // pause
    const k = await waitForStep(page, 0);
    await expectMemoryScreen(page, equation, delays, k);
    // For more than two steps' time the screen holds still.
    assert.ok(await holdsStill(page, 700), 'the screen changed while paused');
    assert.equal(await shownStep(page), k);

    await page.keyboard.press('ArrowRight');
    await waitForStep(page, k + 1);
    await expectMemoryScreen(page, equation, delays, k + 1);
    await page.click('button[data-key=","]');
    await page.keyboard.press(',');
    await waitForStep(page, k - 1);
    await expectMemoryScreen(page, equation, delays, k - 1);

    await page.click('button[data-key="+"]');
    await waitForStatus(page, / x2 /);
    await page.keyboard.press('Home');
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, delays, 1);

    await page.click('button[data-key="q"]');  // the run ends, the drawing stays
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, equation, delays, 1);
    await closePage(record);
  });

  test('faster from the first key: the run takes half its time', async () => {
    const slow = ['100', '200', '300'];
    const record = await openPage(query(equation, slow));
    const { page } = record;
    await waitForState(page, 'start');
    const started = Date.now();
    await page.keyboard.press('+');
    await waitForState(page, 'wait');
    const took = Date.now() - started;
    const asked = memoryScreen(equation, slow).waited;
    assert.ok(took >= asked / 2 && took < asked * 0.75,
        `the run took ${took} ms for ${asked} ms of pauses at x2`);
    await expectMemoryScreen(page, equation, slow);
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    await closePage(record);
  });

  test('the keys are shown on the status line', async () => {
    const record = await openPage(query('2+3=', ['0', '0', '0']) + fast);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await page.click('button[data-key="?"]');
    await waitForStatus(page, /^Space pause/);
    await page.focus('#screen');  // Enter on the button would press it again
    // At the final wait the key that puts the help away does only that; the next one ends.
    await page.keyboard.press('Enter');
    await waitForStatus(page, /^press any key to end/);
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    await closePage(record);
  });

  test('the buttons are named by their action, their keys in aria-keyshortcuts', async () => {
    const kButtons = [
      ['Pause / go on', 'Space'], ['Step back', 'ArrowLeft ,'], ['Step', 'ArrowRight .'],
      ['Slower', '-'], ['Normal speed', '1'], ['Faster', '+'], ['Restart', 'Home r'],
      ['End', 'q Escape'], ['Show keys', '?'],
    ];
    const record = await openPage();
    const { page } = record;
    for (const [name, keys] of kButtons) {
      const button = page.getByRole('button', { name, exact: true });
      assert.equal(await button.count(), 1, `a button named "${name}"`);
      assert.equal(await button.getAttribute('aria-keyshortcuts'), keys);
    }
    await closePage(record);
  });

  // r at the final wait plays the run again: the status line says so, and is back at the final
  // wait when the replay is.
  async function replayFromTheEnd(page) {
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await waitForStatus(page, /^press any key to end/);
    await page.keyboard.press('r');
    await waitForStatus(page, /^Running\.$/, 5000);
  }

  test('the status line is right during a replay from the final wait and after it', async () => {
    const slow = ['60', '60', '60'];
    const record = await openPage(query('2+3=', slow));
    const { page } = record;
    await replayFromTheEnd(page);
    await waitForStatus(page, /^press any key to end/);
    assert.equal(await page.getAttribute('body', 'data-state'), 'wait');
    await expectMemoryScreen(page, '2+3=', slow);
    await closePage(record);
  });

  test('the state is "running" during a replay from the final wait, "wait" after it', async () => {
    const slow = ['60', '60', '60'];
    const record = await openPage(query('2+3=', slow));
    const { page } = record;
    await replayFromTheEnd(page);
    await waitForState(page, 'running', { timeout: 2000 });
    await waitForState(page, 'wait');
    await waitForStatus(page, /^press any key to end/);
    await closePage(record);
  });
});

describe('the timeline, the table as one widget, and review after the end', () => {
  const equation = '(2+3)*4=';
  const laptop = { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' };
  const timeline = (page) => page.evaluate(() => {
    const slider = document.getElementById('timeline');
    return { hidden: slider.hidden, now: Number(slider.getAttribute('aria-valuenow')),
      max: Number(slider.getAttribute('aria-valuemax')), text: slider.getAttribute('aria-valuetext') };
  });
  const waitForTimeline = (page) => page.waitForSelector('#timeline:not([hidden])', { timeout: 10000 });

  test('the timeline shows the step clicked, dragged to or keyed, and says it as its value', async () => {
    const table = explainTable(equation);
    const delays = ['300', '300', '300'];
    const record = await openPage(query(equation, delays), laptop);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForTimeline(page);
    assert.equal((await timeline(page)).max, table.length);
    await page.focus('#timeline');
    await page.keyboard.press('Home');
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, delays, 1);
    await page.waitForFunction((text) => document.getElementById('timeline').getAttribute('aria-valuetext') === text,
        `Step 1 of ${table.length - 1}, validation: ${table[0].explanation}`, { timeout: 5000 });
    for (const [key, step] of [['ArrowRight', 2], ['PageUp', 12], ['ArrowLeft', 11], ['PageDown', 1]]) {
      await page.keyboard.press(key);
      await waitForStep(page, step);
    }
    await expectMemoryScreen(page, equation, delays, 1);
    // A click at three quarters of its width, and a drag back to a quarter of it.
    const box = await page.locator('#timeline .segments').boundingBox();
    const stepAt = (share) => 1 + Math.round(share * (table.length - 1));
    await page.mouse.click(box.x + box.width * 0.75, box.y + box.height / 2);
    await waitForStep(page, stepAt(0.75));
    await expectMemoryScreen(page, equation, delays, stepAt(0.75));
    // The status line of the step shown may take another line: the timeline may have moved.
    Object.assign(box, await page.locator('#timeline .segments').boundingBox());
    await page.mouse.move(box.x + box.width * 0.75, box.y + box.height / 2);
    await page.mouse.down();
    for (const share of [0.6, 0.45, 0.25]) await page.mouse.move(box.x + box.width * share, box.y + box.height / 2);
    await page.mouse.up();
    await waitForStep(page, stepAt(0.25));
    await expectMemoryScreen(page, equation, delays, stepAt(0.25));
    const shown = await timeline(page);
    assert.equal(shown.now, stepAt(0.25));
    assert.equal(shown.text, `Step ${shown.now} of ${table.length - 1}, ${table[shown.now - 1].stage}: ` +
        table[shown.now - 1].explanation);
    // The keys it takes go no further: the run is still paused at the same step.
    assert.equal(await page.getAttribute('body', 'data-run'), '1');
    await closePage(record);
  });

  test('the table is one Tab stop, and no key on it ends or replays the run', async () => {
    const table = explainTable(equation);
    const record = await openPage(query(equation, [0, 0, 0]) + fast, laptop);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
    const tabStops = () => page.$$eval('#steps-rows [tabindex="0"], #steps-rows button:not([tabindex="-1"])',
        (found) => found.map((element) => element.dataset.index ?? element.tagName));
    assert.deepEqual(await tabStops(), [String(table.length - 1)], 'the marked row alone');
    await page.focus(`#steps-rows [data-index="${table.length - 1}"]`);
    for (const key of ['Home', 'ArrowDown', 'End', 'PageUp', 'q', 'Escape', 'r']) await page.keyboard.press(key);
    await page.waitForFunction(() => document.activeElement.dataset?.index !== undefined);
    const focused = Number(await page.evaluate(() => document.activeElement.dataset.index));
    assert.equal(focused, table.length - 11);
    assert.deepEqual(await tabStops(), [String(focused)], 'the focused row alone');
    assert.ok(await holdsStill(page, 500), 'a key on the table moved the run');
    assert.equal(await page.getAttribute('body', 'data-state'), 'wait');
    assert.equal(await page.getAttribute('body', 'data-run'), '1');
    // Space shows the focused row's step.
    await page.keyboard.press(' ');
    await waitForStep(page, focused + 1);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], focused + 1);
    await closePage(record);
  });

  test('with keys=none, step back, a row and the timeline review the ended run; Restart plays at once', async () => {
    const table = explainTable(equation);
    const last = table.length - 1;  // the last step before the end
    const record = await openPage(query(equation, [0, 0, 0], 'none') + fast, laptop);
    const { page } = record;
    await waitForState(page, 'ended', { run: 1 });
    await page.click('button[data-key=","]');
    await waitForStep(page, last);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], last);
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended', { run: 2 });
    await page.click('#steps-rows [data-index="3"]');
    await waitForStep(page, 4);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 4);
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended', { run: 3 });
    await waitForTimeline(page);
    await page.focus('#timeline');
    await page.keyboard.press('Home');
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 1);
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended', { run: 4 });
    await page.click('button[data-key="r"]');
    await waitForState(page, 'wait', { run: 5 });
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
  });
});
