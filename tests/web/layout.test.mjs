// Where the parts of the page stand in four windows, and the view following the caret.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  wide, openPage, closePage, waitForState, expectMemoryScreen, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('layout', () => {
  // 683x384 at a scale of 2 is the 1366x768 laptop at 200% zoom.
  const kViewports = [
    ['laptop', { width: 1366, height: 768 }, 1],
    ['laptop at 200%', { width: 683, height: 384 }, 2],
    ['tablet', { width: 768, height: 1024 }, 1],
    ['phone', { width: 390, height: 844 }, 1],
  ];

  // Where the parts stand: the status line and the explanation line inside the window, below
  // the screen, the controls above it, the screen in view and its font legible. Returns what is
  // wrong, or nothing.
  function layoutFaults() {
    const box = (element) => element.getBoundingClientRect();
    const status = box(document.getElementById('status'));
    const explanation = box(document.getElementById('explanation'));
    const screen = box(document.getElementById('screen'));
    const controls = box(document.querySelector('.controls'));
    const font = parseFloat(getComputedStyle(document.getElementById('screen')).fontSize);
    const inWindow = (r) => r.top >= -1 && r.left >= -1 && r.bottom <= innerHeight + 1 && r.right <= innerWidth + 1;
    const faults = [];
    if (!inWindow(status)) faults.push(`status line at ${status.top}-${status.bottom} of ${innerHeight}`);
    if (!inWindow(explanation)) faults.push(`explanation line at ${explanation.top}-${explanation.bottom}`);
    if (status.top < screen.bottom - 1) faults.push(`status line at ${status.top}, over the screen ending at ${screen.bottom}`);
    if (controls.bottom > screen.top + 1) faults.push(`controls ending at ${controls.bottom}, over the screen from ${screen.top}`);
    if (screen.top >= innerHeight || screen.bottom <= 0) faults.push('screen out of view');
    if (font < 12) faults.push(`screen font ${font}px`);
    // The table, beside the screen on a wide window and in it, or below the stage.
    const steps = box(document.getElementById('steps'));
    const apart = steps.left >= screen.right - 1 || steps.top >= status.bottom - 1;
    if (!apart) faults.push(`the table at ${steps.left},${steps.top} over the screen and its lines`);
    if (innerWidth >= 1200 && !(inWindow(steps) && steps.left >= screen.right - 1)) {
      faults.push(`the table at ${steps.left}-${steps.right}, ${steps.top}-${steps.bottom}, not beside the screen in the window`);
    }
    return faults.length ? faults.join('; ') : null;
  }
  async function expectLayout(page, moment) {
    try {
      await page.waitForFunction(`!(${layoutFaults})()`, null, { timeout: 5000, polling: 'raf' });
    } catch {
      assert.fail(`${moment}: ${await page.evaluate(layoutFaults)}`);
    }
  }

  // After each change of the screen: is the caret that moved last in view (row 4's once the
  // evaluation has one, else row 2's), is the last column drawn so far, and is the result's
  // first column (row 5, column 15)? The cells are the page's model; one that its line does
  // not draw is not in view.
  async function expectViewFollows(equation, viewport, deviceScaleFactor, validationDelay,
      reducedMotion = 'reduce') {
    const record = await openPage('', { viewport, deviceScaleFactor, reducedMotion });
    const { page } = record;
    await waitForState(page, 'ready');
    await page.evaluate(() => {
      const screen = document.getElementById('screen');
      window.views = [];
      const inView = window.inView = (y, column) => {
        const line = screen.querySelector(`:scope > [data-row="${y}"]`);
        const index = line ? column - Number(line.dataset.column) : -1;
        if (index < 0 || index >= line.textContent.length) return false;
        const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
        let offset = index;
        let node;
        while ((node = walker.nextNode()) && offset >= node.length) offset -= node.length;
        const range = document.createRange();
        range.setStart(node, offset);
        range.setEnd(node, offset + 1);
        const cell = range.getBoundingClientRect();
        const box = screen.getBoundingClientRect();
        return cell.left >= box.left + screen.clientLeft - 1 &&
            cell.right <= box.left + screen.clientLeft + screen.clientWidth + 1;
      };
      new MutationObserver(() => {
        const rows = Module.onpScreen().map((row) => row.map(([ch]) => String.fromCharCode(ch)).join(''));
        const caretRow = [4, 2].find((y) => rows[y] && rows[y].includes('^'));
        const width = Math.max(0, ...rows.map((row) => row.length));
        const widest = rows.findIndex((row) => row.length === width);
        const column = caretRow === undefined ? -1 : rows[caretRow].lastIndexOf('^');
        window.views.push({
          state: document.body.dataset.state,
          label: rows[5] && rows[5].length > 15 ? inView(5, 15) : null,
          caret: caretRow === undefined ? null : inView(caretRow, column),
          column,
          width,
          last: widest >= 0 ? inView(widest, width - 1) : null,
        });
      }).observe(screen, { subtree: true, childList: true, characterData: true });
    });
    await page.$eval('#equation', (input, value) => { input.value = value; }, equation);
    await page.fill('#vdelay', validationDelay);
    await page.fill('#cdelay', '0');
    await page.fill('#edelay', '0');
    await page.click('#start');
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { timeout: 60000 });
    const views = await page.evaluate(() => window.views);
    const carets = views.filter((view) => view.caret !== null && view.state === 'running');
    const lost = carets.filter((view) => !view.caret);
    assert.equal(lost.length, 0, `the caret was out of view in ${lost.length} of ${carets.length} views, ` +
        `at columns ${lost.slice(0, 5).map((view) => view.column).join(', ')}`);
    // The caret was looked at all along the equation, up to its last character.
    const columns = carets.map((view) => view.column);
    assert.ok(carets.length >= 10, `${carets.length} views with a caret`);
    assert.ok(Math.max(...columns) >= 51 + equation.length - 1, `the caret seen up to column ${Math.max(...columns)}`);
    // At the final wait the view goes back to where the result stands (smoothly, unless motion
    // is reduced).
    assert.equal(views.at(-1).state, 'wait');
    await page.waitForFunction(() => window.inView(5, 15), null, { timeout: 5000 })
        .catch(() => assert.fail('the result is not in view at the final wait'));
    await expectMemoryScreen(page, equation, [validationDelay, '0', '0']);
    await closePage(record);
  }

  for (const [name, viewport, deviceScaleFactor] of kViewports) {
    test(`${name}: after Start the status line is in view beside the screen`, async () => {
      const record = await openPage('', { viewport, deviceScaleFactor });
      const { page } = record;
      await waitForState(page, 'ready');
      await page.fill('#vdelay', '0');
      await page.fill('#cdelay', '0');
      await page.fill('#edelay', '0');
      await page.click('#start');
      await waitForState(page, 'start');
      // The page scrolls the stage into view (smoothly, unless motion is reduced).
      await expectLayout(page, 'at the first key wait');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await expectLayout(page, 'at the final key wait');
      await closePage(record);
    });

    test(`${name}: the view follows the caret of a 301-character equation, then the result`, async () => {
      const equation = '11' + '+1'.repeat(149) + '=';
      assert.equal(equation.length, 301);
      await expectViewFollows(equation, viewport, deviceScaleFactor, '5');
    });
  }

  // Scrolling smoothly, the view keeps up with a caret that moves in quick steps.
  test('laptop, motion not reduced: the view follows the caret of a 301-character equation, then the result', async () => {
    const equation = '11' + '+1'.repeat(149) + '=';
    await expectViewFollows(equation, { width: 1366, height: 768 }, 1, '5', 'no-preference');
  });

  // Wider than the columns the page draws around the view: they move with the caret.
  test('laptop: the view follows the caret of a 3001-character equation, then the result', async () => {
    const equation = '11' + '+1'.repeat(1499) + '=';
    assert.equal(equation.length, 3001);
    await expectViewFollows(equation, { width: 1366, height: 768 }, 1, '1');
  });
});
