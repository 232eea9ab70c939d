// The page in a course page: a host page that holds it in the guide's responsive frame, at the
// sizes of a laptop and of phones, from its own origin and from another.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  fast, wide, query, explainTable, root, pageFile, openPage, closePage, waitForState, waitForStep,
  launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

const pageHtml = fs.readFileSync(pageFile, 'utf8');
const guide = fs.readFileSync(path.join(root, 'doc', 'guide.md'), 'utf8');
// The guide's snippet: the frame and the script that sizes it.
const snippet = /```html\n(<iframe src="onp\.html\?[^"]*embed=1[^]*?<\/script>)\n```/.exec(guide)?.[1];
export const kSizes = [[1366, 768], [1280, 720], [390, 844], [320, 568]];

// A long lesson with the guide's frame 900 px down, showing `search` from `origin`; the host
// keeps every scroll position it takes.
export function hostPage(search, { origin = 'http://lesson.test', top = 900 } = {}) {
  const frame = snippet.replace(/src="onp\.html\?[^"]*"/, `src="${origin}/onp.html${search.replaceAll('&', '&amp;')}"`);
  const host = '<!doctype html><html lang="en"><title>lesson</title><main>' +
      `<p style="height: ${top}px; margin: 0">A long lesson.</p>${frame}<p id="more" style="height: 3000px">More of it.</p></main>` +
      '<script>window.moves = []; addEventListener("scroll", () => moves.push(scrollY));</script>';
  return { url: 'http://lesson.test/lesson.html',
    routes: { 'http://lesson.test/lesson.html': host, [`${origin}/onp.html`]: pageHtml } };
}

export function frameState(frame, state) {
  return frame.locator(`body[data-state="${state}"]`).waitFor({ state: 'attached', timeout: 30000 });
}

// The reader scrolls the lesson to `to`; its scroll event has come when this returns.
function scrollHost(page, to) {
  return page.evaluate((to) => new Promise((resolve) => {
    scrollTo(0, to);
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }), to);
}

// A tap (a click where there is no touch) at the middle of an element, where it is now.
async function tap(page, locator) {
  const box = await locator.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

describe('a course page never moves', () => {
  for (const [width, height] of kSizes) {
    for (const origin of ['http://lesson.test', 'http://other.test']) {
      const kind = origin.includes('other') ? 'another origin' : 'its own origin';
      test(`${width}x${height}, the page from ${kind}`, async () => {
        const { url, routes } = hostPage('?embed=1&eq=(2%2B3)*4%3D&delays=40,40,40', { origin });
        const record = await openPage('', { url, routes, viewport: { width, height } });
        const { page } = record;
        const iframe = page.locator('iframe');
        const frame = page.frameLocator('iframe');
        const scrollY = () => page.evaluate(() => window.scrollY);
        const moves = () => page.evaluate(() => window.moves.splice(0));
        // The reader scrolls the lesson to the frame.
        const y = await page.evaluate(() => document.querySelector('iframe').getBoundingClientRect().top - 10);
        await scrollHost(page, y);
        await moves();
        await frameState(frame, 'start');
        // The frame is as high as the page in it, which has nothing to scroll, and the lesson
        // nothing sideways.
        await page.waitForFunction(() => {
          const f = document.querySelector('iframe');
          return Math.abs(f.getBoundingClientRect().height - parseFloat(f.style.height)) < 1 &&
              f.style.height !== '640px';
        }, null, { timeout: 30000 });
        const inner = page.frames().find((f) => f !== page.mainFrame());
        await inner.waitForFunction(() => document.documentElement.scrollHeight <= innerHeight + 1, null, { timeout: 10000 });
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'no sideways scroll');
        await tap(page, frame.locator('#screen'));
        await frameState(frame, 'running');
        // Away from the frame while it plays: at the end the lesson's text in view stays where it
        // is (a frame above it that grows moves scrollY by as much, the host's scroll anchoring).
        const away = () => page.evaluate(() => document.getElementById('more').getBoundingClientRect().top);
        await scrollHost(page, y + 1500);
        const text = await away();
        // A frame of another origin out of view is not drawn: its screen model tells of the end.
        // Chromium runs such a frame's timers about once a second, so its pauses take a second
        // each: the wait allows for that on a busy machine.
        await inner.waitForFunction(() => Module.onpScreen().some((row) =>
          row.map(([ch]) => String.fromCharCode(ch)).join('').includes('RESULT')), null, { timeout: 120000, polling: 100 });
        if (origin === 'http://lesson.test') await frameState(frame, 'wait');
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        assert.equal(await away(), text, 'the lesson in view after the end');
        await scrollHost(page, y);
        await frameState(frame, 'wait');
        await moves();
        // Back at the frame: the buttons, a step shown and the run going on to its end.
        await tap(page, frame.locator('button[data-key=","]'));
        await frame.locator('#spoken').filter({ hasText: /Step 23 of 23, evaluation/ }).waitFor({ state: 'attached', timeout: 10000 });
        await tap(page, frame.locator('button[data-key=" "]'));
        await frame.locator('#spoken').filter({ hasText: /Evaluation: result 20/ }).waitFor({ state: 'attached', timeout: 10000 });
        assert.deepEqual(await moves(), [], 'the lesson took no scroll of its own');
        assert.equal(await scrollY(), y);
        await closePage(record);
      });
    }
  }
});

describe('a frame that starts when seen, at a step, or in its own tab', () => {
  test('start=visible below the fold waits until the lesson is scrolled to it', async () => {
    const { url, routes } = hostPage('?embed=1&eq=(2%2B3)*4%3D&delays=0,0,0&keys=none&speed=64&start=visible');
    const record = await openPage('', { url, routes, viewport: { width: 390, height: 844 } });
    const { page } = record;
    const frame = page.frameLocator('iframe');
    await frameState(frame, 'start');
    // Thirty frames of the page drawn, and it still waits.
    const inner = page.frames().find((f) => f !== page.mainFrame());
    await inner.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const count = () => (++n >= 30 ? resolve() : requestAnimationFrame(count));
      requestAnimationFrame(count);
    }));
    assert.equal(await frame.locator('body').getAttribute('data-state'), 'start');
    await scrollHost(page, 700);
    await frameState(frame, 'ended');
    assert.equal(await page.evaluate(() => window.scrollY), 700);
    await closePage(record);
  });

  test('start=k opens the run paused at step k', async () => {
    const record = await openPage('?eq=(2%2B3)*4%3D&delays=0,0,0&start=12');
    await waitForStep(record.page, 12);
    await closePage(record);
  });

  test('an embed links to the same run in a tab of its own', async () => {
    const record = await openPage('?embed=1&eq=2%2B3%3D&delays=0,0,0&speed=64', { viewport: { width: 390, height: 844 } });
    const { page, context } = record;
    await waitForState(page, 'start');
    const own = page.locator('#own-tab');
    assert.ok(await own.isVisible());
    assert.equal(await own.getAttribute('target'), '_blank');
    const [tab] = await Promise.all([context.waitForEvent('page'), own.click()]);
    await tab.waitForSelector('body[data-state="start"]', { state: 'attached', timeout: 30000 });
    assert.equal(await tab.inputValue('#equation'), '2+3=');
    assert.equal(await tab.evaluate(() => document.body.classList.contains('embed')), false);
    await closePage(record);
  });
});

describe('practice in view', () => {
  const kLink = '?practice=1&level=2&seed=7&delays=0,0,0';
  for (const [width, height] of kSizes) {
    test(`the answer field is in the window and the first Tab after the screen, at ${width}x${height}`, async () => {
      const record = await openPage(kLink, { viewport: { width, height } });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#answer:not([hidden])');
      await page.waitForFunction(() => document.activeElement.id === 'answer-field');
      const box = await page.evaluate(() => {
        const { top, bottom } = document.getElementById('answer-field').getBoundingClientRect();
        return { top, bottom, height: innerHeight };
      });
      assert.ok(box.top >= 0 && box.bottom <= box.height, JSON.stringify(box));
      await page.focus('#screen');
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'answer-field');
      await closePage(record);
    });
  }

  test('in a frame at 320 px the answer field is in the lesson\'s window', async () => {
    const { url, routes } = hostPage('?embed=1&practice=1&level=2&seed=7&delays=0,0,0');
    const record = await openPage('', { url, routes, viewport: { width: 320, height: 568 } });
    const { page } = record;
    const frame = page.frameLocator('iframe');
    await frameState(frame, 'start');
    const top = await page.evaluate(() => document.querySelector('iframe').getBoundingClientRect().top);
    await scrollHost(page, top + 100);
    await tap(page, frame.locator('#screen'));
    await frame.locator('#answer:not([hidden])').waitFor({ timeout: 30000 });
    await page.waitForFunction(() => document.querySelector('iframe').contentDocument.activeElement.id === 'answer-field');
    const box = await frame.locator('#answer-field').boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= 568, JSON.stringify(box));
    await closePage(record);
  });
});

describe('print', () => {
  // The PDF's text, blanks joined, and its number of pages.
  async function printed(page) {
    const file = path.join(path.dirname(pageFile), `print-check-${process.pid}.pdf`);
    await page.pdf({ path: file });
    const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    fs.rmSync(file);
    return { pages: text.split('\f').filter((part) => part.trim()).length, text: text.replace(/\s+/g, ' ') };
  }

  test('a print holds the drawing, the result and every row of the table, and no control', async () => {
    const results = [];
    for (const equation of ['(2+3)*4=', wide(120)]) {
      const record = await openPage(query(equation, [0, 0, 0], 'none') + fast, { viewport: { width: 1366, height: 768 } });
      const { page } = record;
      await waitForState(page, 'ended');
      await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
      const { pages, text } = await printed(page);
      results.push(pages);
      assert.match(text, /RESULT: /);
      assert.ok(!text.includes('Pause / go on') && !text.includes('Link to this run'), 'a control is printed');
      let at = 0;
      for (const row of explainTable(equation)) {
        at = text.indexOf(row.explanation.replace(/\s+/g, ' '), at);
        assert.ok(at >= 0, `row ${row.step}: ${row.explanation}`);
      }
      // The screen prints its colours.
      await page.emulateMedia({ media: 'print' });
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).printColorAdjust), 'exact');
      await closePage(record);
    }
    assert.ok(results[1] > results[0], `pages: ${results.join(', ')}`);
  });
});
