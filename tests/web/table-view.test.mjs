// The table in view on a laptop, and the panel in view on a phone.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fast, explainTable, query, openPage, closePage, waitForState, expectMemoryScreen, waitForStep,
  launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('the table in view on a laptop', () => {
  // 80 characters (a valid equation has an even length).
  const equation = '(1+2)*3-' + '1+'.repeat(33) + '4/(2)=';

  // The stack and the ONP string take 24 characters before they wrap, in a box that needs no
  // scrolling across; on a phone too.
  for (const [width, height] of [[1280, 720], [1366, 768], [390, 844]]) {
    test(`${width}x${height}: the stack's and the ONP string's columns hold 24 characters`, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none') + fast,
          { viewport: { width, height }, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'ended');
      await page.$eval('#steps-details', (details) => { details.open = true; });
      await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
      const fit = await page.evaluate(() => {
        const box = document.getElementById('steps-box');
        const row = document.querySelector('#steps-rows [aria-current]');
        const widths = ['stack', 'onp'].map((name) => {
          const cell = row.querySelector(`.${name}`);
          const style = getComputedStyle(cell);
          const probe = document.createElement('span');
          probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
          probe.textContent = '0'.repeat(24);
          cell.append(probe);
          const needed = probe.getBoundingClientRect().width;
          probe.remove();
          const room = cell.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
          return room >= needed - 0.5;
        });
        return { widths, across: box.scrollWidth <= box.clientWidth };
      });
      assert.deepEqual(fit, { widths: [true, true], across: true });
      await closePage(record);
    });
  }
  for (const [width, height] of [[1280, 720], [1366, 768]]) {
    test(`${width}x${height}: the table's box ends in the window, its marked row wholly in view at every step`, async () => {
      const table = explainTable(equation);
      const record = await openPage(query(equation, [0, 0, 0]) + fast, { viewport: { width, height }, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await page.waitForSelector('#timeline:not([hidden])', { timeout: 10000 });
      await page.focus('#timeline');
      await page.keyboard.press('Home');
      for (let k = 1; k <= table.length; ++k) {
        if (k > 1) await page.keyboard.press('ArrowRight');
        // Where the marked row of the step stands. The rows out of view have an estimated height
        // until they come into it, so the box may take a few frames to settle: polled until the
        // row is in view, the last fault told at the time limit.
        const where = (step) => {
          const marked = document.querySelector('#steps-rows [aria-current]');
          if (!marked || marked.children[0].textContent !== step) return `step ${step} is not marked`;
          const box = document.getElementById('steps-box');
          const outer = box.getBoundingClientRect();
          const head = box.querySelector('.head').getBoundingClientRect();
          const at = marked.getBoundingClientRect();
          if (outer.bottom > window.innerHeight + 1) return `the box ends at ${outer.bottom}`;
          const bottom = outer.top + box.clientTop + box.clientHeight;
          return at.top >= head.bottom - 1 && at.bottom <= bottom + 1 ? 'in view'
            : `the marked row at ${at.top}-${at.bottom}, the box's rows at ${head.bottom}-${bottom}`;
        };
        const step = JSON.stringify(k === table.length ? 'end' : String(k));
        const fault = await page.waitForFunction(`(${where})(${step}) === 'in view'`, null, { timeout: 10000 })
            .then(() => 'in view', () => page.evaluate(`(${where})(${step})`));
        assert.equal(fault, 'in view', `step ${k}`);
      }
      await closePage(record);
    });
  }
});

describe('the panel in view on a phone', () => {
  test('390 px: at every paused conversion step the panel\'s columns stand in the box, the rest scrolled', async () => {
    const equation = '(1+2)*3-' + '4/2+'.repeat(8) + '5=';
    const delays = ['0', '-1', '0'];
    const table = explainTable(equation);
    const steps = table.flatMap((row, i) => (row.stage === 'conversion' ? [i + 1] : [])).slice(0, -2);
    const record = await openPage(query(equation, delays, 'none') + fast,
        { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    const { page } = record;
    let scrolled = false;
    for (const k of steps) {
      await waitForStep(page, k);
      const seen = await page.evaluate(() => {
        const screen = document.getElementById('screen');
        const box = screen.getBoundingClientRect();
        const left = box.left + screen.clientLeft;
        const panels = [...screen.querySelectorAll('.panel')].filter((panel) => panel.textContent.length === 15);
        const out = panels.filter((panel) => {
          const at = panel.getBoundingClientRect();
          return at.left < left - 1 || at.right > left + screen.clientWidth + 1;
        });
        return { scrolled: screen.scrollLeft > 0, panels: panels.length, out: out.length };
      });
      assert.ok(seen.panels > 0 && seen.out === 0, `step ${k}: ${seen.out} of ${seen.panels} panel rows out of view`);
      scrolled ||= seen.scrolled;
      await expectMemoryScreen(page, equation, delays, k);
      await page.keyboard.press('ArrowRight');
    }
    assert.ok(scrolled, 'the screen never scrolled: the equation is too short to show anything');
    await closePage(record);
  });

  // At the end of a run the view holds the faulty character, beside the panel; or, when the
  // run succeeds, the result's row from its label column on.
  const kEnds = [
    ['a fault in the validation', '2++3=', 1, 51 + 2],
    ['a fault far to the right in the validation', '1' + '+1'.repeat(20) + '++1=', 1, 51 + 42],
    ['a division by zero far to the right', '1+'.repeat(20) + '8/(2-2)=', 3, 42 + 25],
    ['a result', '1+'.repeat(30) + '1=', 5, 15],
  ];
  for (const [name, equation, row, column] of kEnds) {
    test(`390 px: at the end of ${name} the view holds its place (row ${row}, column ${column})`, async () => {
      const record = await openPage(query(equation, [0, 0, 0]) + fast,
          { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
      const text = model.rows[row].map(([ch]) => String.fromCharCode(ch)).join('');
      assert.notEqual(text[column], ' ', `row ${row}: ${text}`);
      // Model column x wholly in the box, right of the panel's 15 columns.
      const inView = () => page.evaluate((x) => {
        const screen = document.getElementById('screen');
        const probe = document.createElement('span');
        probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
        probe.textContent = '0'.repeat(1000);
        screen.append(probe);
        const cell = probe.getBoundingClientRect().width / 1000;
        probe.remove();
        const left = parseFloat(getComputedStyle(screen).paddingLeft) + x * cell - screen.scrollLeft;
        return left >= 15 * cell - 1 && left + cell <= screen.clientWidth + 1;
      }, column);
      let seen = await inView();
      for (const end = Date.now() + 5000; !seen && Date.now() < end; seen = await inView()) {
        await page.evaluate(() => new Promise(requestAnimationFrame));
      }
      assert.ok(seen, `column ${column} of row ${row} is out of view`);
      await closePage(record);
    });
  }
});
