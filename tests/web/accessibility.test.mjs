// axe-core at the moments a reader stops at, the colour scheme, reduced motion, touch screens,
// the first wait and forced colours.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fast, axeSource, query, rgb, contrast, openPage, closePage, waitForState, waitForStatus, waitForStep,
  launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('themes', () => {
  // Each theme against the reader's other scheme: the link's, then the host's by its message.
  for (const [theme, colorScheme, background] of [['light', 'dark', 'rgb(251, 251, 251)'], ['dark', 'light', 'rgb(27, 27, 27)']]) {
    test(`theme=${theme} in a ${colorScheme} scheme passes axe-core`, async () => {
      const record = await openPage(query('(2+3)*4=', [0, 0, 0]) + fast + '&theme=' + theme, { colorScheme });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await page.$eval('#steps-details', (details) => { details.open = true; });
      await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), background);
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () =>
        (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => `${v.id}: ${v.nodes.length}`));
      assert.deepEqual(violations, []);
      assert.match(await page.getAttribute('#link', 'href'), new RegExp(`&theme=${theme}$`));
      // A host's onp:theme turns it over.
      const other = theme === 'light' ? 'dark' : 'light';
      await page.evaluate((other) => window.postMessage({ type: 'onp:theme', theme: other }, '*'), other);
      await page.waitForFunction((other) => document.documentElement.classList.contains('on-' + other), other);
      await closePage(record);
    });
  }
});

describe('accessibility (axe-core)', { concurrency: 4 }, () => {
  // The moments of a run a reader stops at: before it, paused in each stage (step mode), at the
  // end of a valid run and of a failing one.
  const kMoments = [
    ['before a run', '', null],
    ['paused in the validation', query('(2+3)*4=', [-1, 0, 0]) + fast, 'paused'],
    ['paused in the conversion', query('(2+3)*4=', [0, -1, 0]) + fast, 'paused'],
    ['paused in the evaluation', query('(2+3)*4=', [0, 0, -1]) + fast, 'paused'],
    ['at the end of a valid run', query('(2+3)*4=', [0, 0, 0]) + fast, 'wait'],
    ['at the end of a failing run', query('8/(2-2)=', [0, 0, 0]) + fast, 'wait'],
    ['embedded, at the end', query('2++3=', [0, 0, 0], 'none') + '&embed=1' + fast, 'ended'],
  ];
  // On the laptop the table stands beside the screen, open; on the narrower windows below the
  // stage, opened for the check. A moment with a run waits for the table's marked row.
  const kWidths = [
    ['laptop', { width: 1366, height: 768 }, 1, kMoments],
    ['laptop at 200%', { width: 683, height: 384 }, 2, [kMoments[2]]],
    ['tablet', { width: 768, height: 1024 }, 1, [kMoments[5]]],
    ['phone', { width: 390, height: 844 }, 1, [kMoments[2], kMoments[4]]],
  ];
  for (const colorScheme of ['dark', 'light']) {
    for (const [width, viewport, deviceScaleFactor, moments] of kWidths) for (const [name, search, moment] of moments) {
      test(`${colorScheme}, ${width}: ${name}`, async () => {
        const record = await openPage(search, { colorScheme, viewport, deviceScaleFactor });
        const { page } = record;
        await page.$eval('#steps-details', (details) => { details.open = true; });
        if (moment === null) {
          await waitForState(page, 'ready');
        } else {
          if (!search.includes('keys=none')) {
            await waitForState(page, 'start');
            await page.keyboard.press('Enter');
          }
          if (moment === 'paused') {
            await waitForStep(page, 0);
          } else {
            await waitForState(page, moment);
          }
          await page.waitForSelector('#steps-rows [aria-current]', { state: 'attached', timeout: 10000 });
        }
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () => {
          const results = await axe.run(document, { resultTypes: ['violations'] });
          return results.violations.map((v) => `${v.id} (${v.impact}): ` +
              v.nodes.slice(0, 3).map((node) => node.target.join(' ') + ' ' + node.failureSummary).join('; '));
        });
        assert.deepEqual(violations, []);
        await closePage(record);
      });
    }
  }

  test('the page follows the colour scheme, the screen keeps its black ground', async () => {
    const colours = {};
    for (const colorScheme of ['dark', 'light']) {
      const record = await openPage('', { colorScheme });
      colours[colorScheme] = await record.page.evaluate(() => [document.body, document.getElementById('screen')]
          .map((element) => getComputedStyle(element).backgroundColor));
      await closePage(record);
    }
    assert.equal(colours.dark[1], 'rgb(0, 0, 0)');
    assert.equal(colours.light[1], 'rgb(0, 0, 0)');
    assert.ok(contrast(colours.light[0], 'rgb(0, 0, 0)') > 15, `light page ${colours.light[0]}`);
    assert.ok(contrast(colours.dark[0], 'rgb(255, 255, 255)') > 15, `dark page ${colours.dark[0]}`);
  });

  test('with reduced motion nothing scrolls smoothly', async () => {
    for (const [reducedMotion, behaviour] of [['reduce', 'auto'], ['no-preference', 'smooth']]) {
      const record = await openPage('', { reducedMotion });
      const found = await record.page.evaluate(() => [document.documentElement, document.getElementById('screen')]
          .map((element) => getComputedStyle(element).scrollBehavior));
      assert.deepEqual(found, [behaviour, behaviour], reducedMotion);
      await closePage(record);
    }
  });
});

describe('touch screens, the first wait, forced colours', () => {
  const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

  // In each language the program's "press any key" becomes the page's "tap the screen".
  const kTapLines = [
    ['en', '', /^tap the screen to start/, 'Tap the screen to start.', /^tap the screen to end/],
    ['pl', '&lang=pl', /^dotknij ekranu, aby zacząć/, 'Dotknij ekranu, aby zacząć.', /^dotknij ekranu, aby zakończyć/],
  ];
  for (const [language, search, startLine, hint, endLine] of kTapLines) {
    test(`a touch screen is told to tap (${language}), and its controls are 44 px high`, async () => {
      const record = await openPage(query('2+3=', [0, 0, 0]) + search + fast, phone);
      const { page } = record;
      await waitForState(page, 'start');
      await waitForStatus(page, startLine);
      assert.equal(await page.getAttribute('#screen', 'data-hint'), hint);
      const heights = await page.$$eval('.controls button, #run button, #run input, #run select',
          (found) => found.map((element) => element.getBoundingClientRect().height));
      assert.ok(heights.every((height) => height >= 44), `heights ${heights}`);
      await page.tap('#screen');
      await waitForState(page, 'wait');
      await waitForStatus(page, endLine);
      await closePage(record);
    });
  }

  test('the first wait says what to do on the screen, which is empty no more once it starts', async () => {
    const record = await openPage(query('2+3=', [0, 0, 0]) + fast);
    const { page } = record;
    await waitForState(page, 'start');
    assert.equal(await page.getAttribute('#screen', 'data-hint'), 'Press a key or click the screen to start.');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    assert.equal(await page.getAttribute('#screen', 'data-hint'), null);
    await closePage(record);
  });

  test('in forced colours the marked row keeps a mark', async () => {
    const record = await openPage(query('2+3=', [0, 0, 0], 'none') + fast,
        { viewport: { width: 1366, height: 768 }, forcedColors: 'active' });
    const { page } = record;
    await waitForState(page, 'ended');
    await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
    const [marked, other] = await page.evaluate(() => [
      getComputedStyle(document.querySelector('#steps-rows [aria-current]')).backgroundColor,
      getComputedStyle(document.querySelector('#steps-rows .step:not([aria-current])')).backgroundColor]);
    assert.notEqual(marked, other);
    await closePage(record);
  });
});
