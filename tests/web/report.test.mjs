// The practice's report lines on the page: Module.onpPage.result hears "answered" after each
// question with the line so far and "completed" at the equation's end, each line valid against
// doc/report.schema.json; the link's student= and test=N reach them.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openPage, closePage, waitForState, launchBrowser, closeBrowser, root } from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

// The faults the schema's validator finds in `lines` (tests/report_schema_check.py): '' for none.
function schemaFaults(lines) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'onp-report-')), 'r.jsonl');
  fs.writeFileSync(file, lines.map((line) => line + '\n').join(''));
  try {
    return execFileSync('python3', [path.join(root, 'tests/report_schema_check.py'),
      path.join(root, 'doc/report.schema.json'), file], { encoding: 'utf8' });
  } catch (error) {
    return error.stdout || String(error);
  } finally {
    fs.rmSync(path.dirname(file), { recursive: true });
  }
}

// Listens to the page's results from now on.
async function listen(page) {
  await page.evaluate(() => {
    window.results = [];
    Module.onpPage.result = (event, line, index) => window.results.push({ event, line, index });
  });
}

// Starts the run and types `answers`, each once its question is asked.
async function answer(page, answers) {
  await page.keyboard.press('Enter');
  for (const typed of answers) {
    await page.waitForSelector('#answer:not([hidden])');
    const question = await page.textContent('#question');
    await page.fill('#answer-field', typed);
    await page.press('#answer-field', 'Enter');
    await page.waitForFunction((q) => document.getElementById('answer').hidden ||
        document.getElementById('question').textContent !== q, question);
  }
}

describe('report', () => {
  test('each answer and the end hand the page a line of the report', async () => {
    const record = await openPage('?practice=1&eq=' + encodeURIComponent('2+3=') +
        '&delays=0,0,0&student=' + encodeURIComponent('Ann Kowalska'));
    const { page } = record;
    await waitForState(page, 'start');
    await listen(page);
    await answer(page, ['y', '2', '', '3', '+', '5', '5']);
    await waitForState(page, 'wait');
    await page.waitForFunction(() => window.results.some((r) => r.event === 'completed'));
    const results = await page.evaluate(() => window.results);
    assert.deepEqual(results.map((r) => [r.event, r.index]),
      [0, 1, 2, 3, 4, 5, 6].map((i) => ['answered', i]).concat([['completed', -1]]));
    const lines = results.map((r) => JSON.parse(r.line));
    for (const [i, line] of lines.entries()) {
      assert.equal(line.student, 'Ann Kowalska');
      assert.equal(line.finished, i === 7, `line ${i}`);
      // The question just answered is settled; the next ones are not reached yet.
      if (i < 7) {
        assert.equal(line.questions[i].verdict, 'right');
        if (i < 6) assert.equal(line.questions[i + 1].verdict, 'not reached');
      }
    }
    assert.equal(lines[7].totals.score.raw, 7);
    assert.equal(schemaFaults(results.map((r) => r.line)), '');
    await closePage(record);
  });

  test('test=2 in the link asks two equations with the verdicts held', async () => {
    // Level 1 from seed 7 makes 3*8*5= and then 4*7/8=.
    const record = await openPage('?test=2&level=1&seed=7&delays=0,0,0');
    const { page } = record;
    await waitForState(page, 'start');
    await listen(page);
    await answer(page, ['y', '3', '', '8', '+', '5', '*', '24', '120', '120']);
    await waitForState(page, 'wait');
    assert.doesNotMatch(await page.textContent('#status'), /not quite|conversion 5 of 6/);
    await page.keyboard.press('n');
    await answer(page, ['y', '4', '', '7', '*', '8', '/', '28', '3', '3']);
    await page.waitForFunction(() => window.results.filter((r) => r.event === 'completed').length === 2);
    const completed = (await page.evaluate(() => window.results))
      .filter((r) => r.event === 'completed').map((r) => JSON.parse(r.line));
    assert.deepEqual(completed.map((line) => [line.mode, line.number, line.equation, line.totals.score.raw]),
      [['test', 1, '3*8*5=', 9], ['test', 2, '4*7/8=', 10]]);
    await closePage(record);
  });
});
