// The page in Polish: chosen by the link or the browser, its markup and a run's texts.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fast, axeSource, listen, explainTable, tableCells, query, openPage, closePage, waitForState,
  waitForStatus, expectMemoryScreen, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('the page in Polish', () => {
  const laptop = { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' };

  // The page's texts a reader meets before a run: the title, the status line, each text of the
  // markup marked for translation and each aria-label.
  function pageTexts(page) {
    return page.evaluate(() => [document.title, document.getElementById('status').textContent,
      ...[...document.querySelectorAll('[data-tr]')].map((element) => element.textContent.replace(/\s+/g, ' ').trim()),
      ...[...document.querySelectorAll('[aria-label]')].map((element) => element.getAttribute('aria-label'))]);
  }

  // lang= in the link is chosen as --lang is, else the browser's languages as LANGUAGE is.
  const kChoices = [
    ['lang=pl in an English browser', '?lang=pl', 'en-US', 'pl'],
    ['a Polish browser', '', 'pl-PL', 'pl'],
    ['lang=en in a Polish browser', '?lang=en', 'pl-PL', 'en'],
    ['a language without a catalog in the link', '?lang=de', 'pl-PL', 'en'],
    ['a browser of a language without a catalog', '', 'de-DE', 'en'],
  ];
  test('the link\'s lang=, else the browser\'s language, chooses the page\'s; the markup is translated whole', async () => {
    const english = await openPage('');
    await waitForState(english.page, 'ready');
    const englishTexts = await pageTexts(english.page);
    await closePage(english);
    for (const [name, search, locale, language] of kChoices) {
      const record = await openPage(search, { locale });
      const { page } = record;
      await waitForState(page, 'ready');
      assert.equal(await page.getAttribute('html', 'lang'), language, name);
      const texts = await pageTexts(page);
      if (language === 'en') {
        assert.deepEqual(texts, englishTexts, name);
      } else {
        assert.equal(texts[1], 'Gotowe: naciśnij Start.');
        // Every text differs from its English but the words that are Polish as well.
        const same = texts.filter((text, i) => text === englishTexts[i]);
        assert.deepEqual([...new Set(same)].sort(), ['ONP', 'Start'], name);
        assert.equal(await page.textContent('#run label span'), 'Równanie');
        assert.match(await page.textContent('.intro p'), /^Jak komputer .* Pojedyncze cyfry, \+ - \* \/, nawiasy .* znak =\.$/);
      }
      await closePage(record);
    }
  });

  test('a run in Polish: status line, table, live region and timeline in Polish, the drawing the English run\'s', async () => {
    const equation = '(2+3)*4=';
    const delays = ['0', '0', '0'];
    const record = await openPage(query(equation, delays, 'none') + '&lang=pl', { ...laptop, init: listen });
    const { page } = record;
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, equation, delays);
    await waitForStatus(page, /^Zakończono w \d+,\d\d s\.$/);
    // The table is the native program's in Polish, its stages named as --explain names them.
    const stages = { validation: 'sprawdzanie', conversion: 'konwersja', evaluation: 'obliczanie' };
    const table = explainTable(equation, 'pl');
    const expected = table.map((row) => {
      const cells = tableCells(row);
      return [row.step === null ? 'koniec' : cells[0], stages[row.stage], ...cells.slice(2)];
    });
    await page.waitForFunction((count) => document.querySelectorAll('#steps-rows .step').length === count,
        table.length, { timeout: 10000 });
    const shown = await page.$$eval('#steps-rows .step', (rows) =>
      rows.map((row) => [...row.children].map((cell) => cell.textContent)));
    assert.deepEqual(shown, expected);
    assert.match(await page.textContent('#steps-caption'), /^Kroki równania \(2\+3\)\*4=: 23 kroki i koniec\. /);
    const last = table.at(-1);
    assert.equal(last.explanation, 'wynik 20: jedyna wartość na stosie');
    await page.waitForFunction((wanted) => (window.said.at(-1) ?? '').includes(wanted),
        `Obliczanie: ${last.explanation}.`, { timeout: 10000 })
        .catch(async () => assert.fail(`said "${await page.evaluate(() => window.said.at(-1))}"`));
    const conversion = table.findLast((row) => row.stage === 'conversion');
    const said = await page.evaluate(() => window.said.join(' | '));
    assert.ok(said.includes(`Konwersja: ${conversion.explanation}: 2 3 + 4 *.`), said);
    assert.equal(await page.getAttribute('#timeline', 'aria-valuetext'), `Koniec, obliczanie: ${last.explanation}`);
    assert.match(await page.getAttribute('#link', 'href'), /&lang=pl$/);
    await closePage(record);
  });

  // axe-core on the Polish page, beside the table on a laptop and on a phone, paused.
  for (const [name, viewport] of [['laptop', laptop.viewport], ['phone', { width: 390, height: 844 }]]) {
    test(`axe-core finds nothing on the Polish page, paused: ${name}`, async () => {
      const record = await openPage(query('(2+3)*4=', [0, -1, 0], 'none') + '&lang=pl' + fast, { viewport });
      const { page } = record;
      await page.$eval('#steps-details', (details) => { details.open = true; });
      await page.waitForFunction(() => /^pauza/.test(document.getElementById('status').textContent),
          null, { timeout: 30000 });
      await page.waitForSelector('#steps-rows [aria-current]', { state: 'attached', timeout: 10000 });
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () =>
        (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => v.id));
      assert.deepEqual(violations, []);
      // The stage's name fits its column: the cell needs no more width than it has.
      const overflow = await page.$$eval('#steps .stage', (cells) => cells.filter((cell) => cell.scrollWidth > cell.clientWidth).length);
      assert.equal(overflow, 0);
      await closePage(record);
    });
  }
});
