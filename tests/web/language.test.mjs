// The page's language (web/language.js) under node: the strings it hands the program, and the
// page's sentences in English and in the language the program chooses.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import * as language from '../../web/language.js';
import { fakeProgram } from './fake-program.mjs';

describe('the page and the program', () => {
  test('a call gets its strings as zero-ended UTF-8 and every one is freed', () => {
    const program = fakeProgram();
    const seen = [];
    program.define('_onp_echo', 2, (a, b, n) => {
      seen.push(a, b, n);
      return `${b}|${a}`;
    });
    const before = program.live.size;
    assert.equal(language.askProgram(program, program._onp_echo, ['zażółć', '2+3='], 7), '2+3=|zażółć');
    assert.deepEqual(seen, ['zażółć', '2+3=', 7]);
    assert.equal(program.live.size, before + 1);  // only the program's answer is left
  });

  test('the language is the program\'s choice of the link\'s and the browser\'s', () => {
    assert.equal(language.useLanguage({}, 'pl', ['de']), 'en');  // a program without catalogs
    const program = fakeProgram();
    program.define('_onp_use_language', 2, (link, browser) => `${link};${browser}`);
    assert.equal(language.useLanguage(program, '', ['pl-PL', 'en-GB']), ';pl-PL:en-GB');
  });

  test('fill puts values in place of {1} to {9}, a missing one left as it is', () => {
    assert.equal(language.fill('{2} of {1}, {3}', 'ten', 'one'), 'one of ten, {3}');
    assert.equal(language.fill('Finished in {1} s.', 1.5), 'Finished in 1.5 s.');
  });
});

describe('the page\'s sentences', () => {
  test('in English they are the messages themselves', () => {
    assert.equal(language.pageLanguage, 'en');
    assert.equal(language.tr('Running.'), 'Running.');
    assert.equal(language.trc('button', 'Start'), 'Start');
    const cases = [[1, 'step'], [0, 'steps'], [2, 'steps']];
    for (const [n, word] of cases) assert.equal(language.trn('step', 'steps', n), word, `n=${n}`);
    assert.equal(language.decimal(1.5, 2), '1.50');
  });

  test('in the language chosen they come from the program\'s catalog, asked once each', () => {
    const program = fakeProgram();
    const asked = [];
    const catalog = { 'Running.': 'Działa.', 'button\u0004Start': 'Start (przycisk)' };
    program.define('_onp_use_language', 2, () => 'pl');
    program.define('_onp_translate', 1, (key) => {
      asked.push(key);
      return catalog[key] ?? key;
    });
    program.define('_onp_translate_plural', 2, (one, many, n) => `${n} ${n === 1 ? one : many} (pl)`);
    const style = new Map();
    globalThis.Module = program;
    globalThis.navigator = { languages: ['pl-PL'] };
    globalThis.document = {
      documentElement: { lang: 'en', style: { setProperty: (name, value) => style.set(name, value) } },
      querySelectorAll: () => [],
    };
    language.choosePageLanguage('pl');
    assert.equal(language.pageLanguage, 'pl');
    assert.equal(language.linkLanguage, 'pl');
    assert.equal(document.documentElement.lang, 'pl');
    assert.equal(language.tr('Running.'), 'Działa.');
    assert.equal(language.tr('Running.'), 'Działa.');
    assert.equal(language.trc('button', 'Start'), 'Start (przycisk)');
    // A context the catalog lacks gives the message, not the key with its context.
    assert.equal(language.trc('heading', 'Start'), 'Start');
    assert.equal(language.trn('step', 'steps', 5), '5 steps (pl)');
    assert.equal(language.decimal(1.5, 2), '1,50');
    assert.equal(asked.filter((key) => key === 'Running.').length, 1);
    assert.equal(style.get('--stage-column'), '10ch');
  });
});
