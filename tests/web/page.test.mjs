// The page: Start during a run and at its first wait, selecting and copying cells in view, and
// the guide's pictures.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  fast, pictureFolder, wide, query, assertSameText, openPage, closePage, waitForState, waitForStatus,
  expectMemoryScreen, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('the page', () => {
  test('Start during a run ends it and runs the fields', async () => {
    const record = await openPage(query('(2+3)*4=', [300, 300, 300], 'none'));
    const { page } = record;
    await waitForState(page, 'running');
    await page.fill('#equation', '8/(2-2)=');
    for (const id of ['#vdelay', '#cdelay', '#edelay']) await page.fill(id, '0');
    await page.click('#start');
    await waitForState(page, 'start', { run: 2 });
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { run: 2 });
    await expectMemoryScreen(page, '8/(2-2)=', ['0', '0', '0']);
    await closePage(record);
  });

  test('Start while the run waits for its first key ends it and runs the fields', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0]) + fast);
    const { page } = record;
    await waitForState(page, 'start', { run: 1 });
    await page.fill('#equation', '2++3=');
    await page.click('#start');
    // The first run ends without a key; the new one waits for its own.
    await waitForState(page, 'start', { run: 2 });
    assert.equal(await page.textContent('#screen'), '');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { run: 2 });
    await expectMemoryScreen(page, '2++3=', ['0', '0', '0']);
    await closePage(record);
  });

  test('cells in view are selected and copied as shown, whole rows where a row is drawn in part', async () => {
    const equation = wide(2501);
    const record = await openPage(query(equation, [0, 0, 0], 'none') + fast,
        { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' });
    const { page, context } = record;
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await waitForState(page, 'ended');
    // The far right of the rows, which the page draws only around the view.
    await page.$eval('#screen', (screen) => { screen.scrollLeft = screen.scrollWidth; });
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const text = (y) => model.rows[y].map(([ch]) => String.fromCharCode(ch)).join('');
    const end = equation.length + 50;  // the equation's last column on row 1
    // The middle of a cell's left or right edge, on the screen.
    const cellEdge = (y, x, side) => page.evaluate(([y, x, side]) => {
      const line = document.querySelector(`#screen > [data-row="${y}"]`);
      const lead = Number(line.dataset.lead);
      let offset = x < lead ? x : lead + x - Number(line.dataset.column);
      const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
      let node;
      while ((node = walker.nextNode()) && offset >= node.length) offset -= node.length;
      const range = document.createRange();
      range.setStart(node, offset);
      range.setEnd(node, offset + 1);
      const box = range.getBoundingClientRect();
      return { x: side === 'left' ? box.left + 1 : box.right - 1, y: (box.top + box.bottom) / 2 };
    }, [y, x, side]);
    const drag = async (from, to) => {
      const a = await cellEdge(...from, 'left');
      const b = await cellEdge(...to, 'right');
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(b.x, b.y, { steps: 4 });
      await page.mouse.up();
    };
    const copied = async () => {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      await page.keyboard.press('Control+C');
      return page.evaluate(() => navigator.clipboard.readText());
    };

    // Thirty cells of the equation: the selection shows them, and a copy gives them.
    await drag([1, end - 29], [1, end]);
    const cells = text(1).slice(end - 29, end + 1);
    assert.equal(await page.evaluate(() => getSelection().toString()), cells);
    assert.equal(await copied(), cells);

    // From row 1 to row 3 (a new selection: a drag from inside one would move its text): row
    // 2, drawn in part, is copied whole, as are the ends of the two.
    await page.evaluate(() => getSelection().removeAllRanges());
    await drag([1, end - 5], [3, end - 20]);
    const rowsCopied = [text(1).slice(end - 5), text(2), text(3).slice(0, end - 19)].join('\n');
    assertSameText(await copied(), rowsCopied, 'the copy of three rows');
    // Scrolled back to the start, the page draws the columns there and keeps the selection.
    await page.$eval('#screen', (screen) => { screen.scrollLeft = 0; });
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    assertSameText(await copied(), rowsCopied, 'the copy after scrolling');
    await closePage(record);
  });

  // The pictures of the guide: the final wait of (2+3)*4= on a laptop in the dark scheme and
  // on a phone in the light one. A picture of the whole page would show the status line, which
  // stays at the window's bottom edge, over the screen.
  const kPictures = [
    ['onp-web.png', { width: 1366, height: 768 }, 'dark'],
    ['onp-web-phone.png', { width: 390, height: 844 }, 'light'],
  ];
  for (const [file, viewport, colorScheme] of kPictures) {
    test(`the picture ${file}`, async () => {
      const record = await openPage(query('(2+3)*4=', [0, 0, 0]), { viewport, colorScheme, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await waitForStatus(page, /^press any key to end/);
      await page.$eval('#screen', (screen) => screen.blur());
      // The window as its reader sees it: on a phone scrolled to the stage, as Start does.
      if (viewport.width < 600) await page.$eval('#stage', (stage) => stage.scrollIntoView({ behavior: 'instant' }));
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const picture = path.join(pictureFolder, file);
      await page.screenshot({ path: picture });
      assert.ok(fs.statSync(picture).size > 1000);
      await closePage(record);
    });
  }
});
