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
