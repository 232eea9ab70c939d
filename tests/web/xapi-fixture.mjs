// A report line (format 1) of a practice, as the program writes it: the fixture of the course
// tests (xapi.test.mjs, scorm.test.mjs).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const kinds = ['validation', 'conversion', 'evaluation', 'result'];
const none = { questions: 0, right: 0, rightOnRetry: 0, wrong: 0, shown: 0, notReached: 0, hints: 0 };

// (2+3)*4= at level 2 from seed 7: right, right on a retry after a hint, shown, not reached.
export function reportLine() {
  const totals = Object.fromEntries(kinds.map((kind) => [kind, { ...none, questions: 1 }]));
  totals.validation.right = 1;
  totals.conversion.rightOnRetry = 1;
  totals.conversion.hints = 1;
  totals.evaluation.shown = 1;
  totals.result.notReached = 1;
  totals.score = { raw: 1.5, min: 0, max: 4, scaled: 0.375 };
  return {
    format: 1, version: '1.4.0', student: 'Ann Kowalska', mode: 'practice',
    started: '2027-01-03T10:15:02+01:00', ended: '2027-01-03T10:16:40+01:00',
    language: 'pl', syntax: 'digits', level: 2, seed: 7, number: 1,
    equation: '(2+3)*4=', retry: false, finished: true,
    questions: [
      { kind: 'validation', position: null, character: null, given: ['y'], expected: 'y', hints: 0, ms: 5120, verdict: 'right' },
      { kind: 'conversion', position: 3, character: '+', given: ['3', '+'], expected: '+', hints: 1, ms: 9000, verdict: 'right on retry' },
      { kind: 'evaluation', position: 4, character: '+', given: [], expected: '5', hints: 0, ms: 800, verdict: 'shown' },
      { kind: 'result', position: null, character: null, given: [], expected: '20', hints: 0, ms: null, verdict: 'not reached' },
    ],
    totals,
  };
}

// Serves `files` (a path on the page's host: a file's path or its text) at `origin` to the
// browser context, as a platform or a course page would: the requests never leave the browser.
export async function serve(context, origin, files) {
  await context.route(`${origin}/**`, (route) => {
    const file = files[new URL(route.request().url()).pathname];
    if (file === undefined) return route.fulfill({ status: 404, body: '' });
    const body = file.path ? fs.readFileSync(file.path) : file.text;
    return route.fulfill({ body, contentType: 'text/html; charset=utf-8' });
  });
}

// Level 2 from seed 7 is (5*5)-0+0=: the learner's answers to its questions in order ('s':
// the step shown without an answer), a hint asked before the fifth.
export const kPractice = { link: 'practice=1&level=2&seed=190&delays=0,0,0', equation: '(5-3)*6-0=' };
export const kAnswers = ['y', '', '5', '', '3', '-', 's', '6', '*', '0', '-', '2', '12', '12', '12'];

// Keeps every report line the program hands to the page's script, as [event, line, index].
export function keepLines(frame) {
  return frame.evaluate(() => {
    const result = Module.onpPage.result;
    window.handed = [];
    Module.onpPage.result = (event, json, index) => {
      window.handed.push([event, JSON.parse(json), index]);
      result(event, json, index);
    };
  });
}

// The practice of kPractice answered in `frame` (a page, or the page in a frame), to its end
// and the key after it; the lines it handed over.
export async function answerPractice(frame) {
  await frame.waitForSelector('body[data-state="start"]', { state: 'attached', timeout: 30000 });
  await keepLines(frame);
  await frame.press('#screen', 'Enter');
  for (const [i, answer] of kAnswers.entries()) {
    await frame.waitForSelector('#answer:not([hidden])', { timeout: 30000 });
    const question = await frame.textContent('#question');
    if (i === 4) {
      const note = await frame.textContent('#question-note');
      await frame.click('#answer button[data-answer="h"]');
      await frame.waitForFunction((n) => document.getElementById('question-note').textContent !== n, note);
    }
    if (answer === 's') {
      await frame.click('#answer button[data-answer="s"]');
      await frame.waitForFunction(() => /^shown:/.test(document.getElementById('status').textContent), null, { timeout: 30000 });
      await frame.click('button[data-key=" "]');
    } else {
      await frame.fill('#answer-field', answer);
      await frame.press('#answer-field', 'Enter');
    }
    await frame.waitForFunction((q) => document.getElementById('answer').hidden ||
        document.getElementById('question').textContent !== q, question, { timeout: 30000 });
  }
  await frame.waitForSelector('body[data-state="wait"]', { state: 'attached', timeout: 30000 });
  await frame.press('#screen', 'Enter');
  await frame.waitForFunction(() => window.handed.some(([event]) => event === 'completed'), null, { timeout: 30000 });
  return frame.evaluate(() => window.handed);
}

// Every question of the equation under way in `frame` answered, up to its final wait: y to
// whether it is valid, 0 to the others, each of its question's form (a slip would be asked again).
export async function answerAll(frame) {
  let question = null;
  for (;;) {
    await frame.waitForFunction((q) => document.body.dataset.state === 'wait' || (!document.getElementById('answer').hidden &&
        document.getElementById('question').textContent !== q), question, { timeout: 30000 });
    if (await frame.isHidden('#answer')) return;
    question = await frame.textContent('#question');
    await frame.fill('#answer-field', / valid\? /.test(question) ? 'y' : '0');
    await frame.press('#answer-field', 'Enter');
  }
}
