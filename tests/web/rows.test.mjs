// The table's rows (web/rows.js) under node: the program's rows as the table shows them, and
// the server that hands them over in chunks.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { pageRows, tableServer } from '../../web/rows.js';
import { fakeProgram } from './fake-program.mjs';

// A row of onp --explain=json, what the step changed given.
const step = (n, stage, change = {}) => ({
  step: n, end: false, stage, position: n, byte: 49, character: '1', explanation: `step ${n}`,
  appended: null, popped: [], pushed: [], depth: 0, stack: null, onp: null, ...change,
});

describe('the rows the table shows', () => {
  test('the ONP string and the stack are rebuilt from what each step changed', () => {
    const rows = pageRows([
      step(1, 'conversion', { appended: '1' }),
      step(2, 'conversion', { pushed: ['+'] }),
      step(3, 'conversion', { appended: '2' }),
      step(4, 'conversion', { popped: ['+'], appended: '+', onp: '12+' }),
      step(5, 'evaluation', { pushed: [1, 2] }),
      step(6, 'evaluation', { popped: [1, 2], pushed: [3] }),
    ]);
    assert.deepEqual(rows.map((row) => [row.onp, row.stack]),
        [['1', []], ['1', ['+']], ['12', ['+']], ['12+', []], ['12+', [1, 2]], ['12+', [3]]]);
    assert.deepEqual(Object.keys(rows[0]),
        ['step', 'end', 'stage', 'position', 'byte', 'character', 'explanation', 'stack', 'onp']);
  });

  test('a long ONP string shows its last 40 characters, a long stack its top entries', () => {
    const digits = '0123456789'.repeat(5);
    const [row] = pageRows([step(1, 'evaluation', { onp: digits, pushed: Array.from({ length: 30 }, (_, i) => i) })]);
    assert.equal(row.onp, '...' + digits.slice(-37));
    assert.equal(row.onp.length, 40);
    assert.equal(row.stack[0], '...');
    assert.deepEqual(row.stack.slice(1), Array.from({ length: 13 }, (_, i) => 17 + i));
  });
});

describe('the table\'s server', () => {
  // A program whose --explain gives `rows` for any equation, and a server on it.
  function served(rows, limit = Infinity) {
    const program = fakeProgram();
    const told = [];
    program.define('_onp_explain', 1, () => JSON.stringify(rows));
    program.define('_onp_use_language', 2, (link) => link);
    program._onp_use_syntax = (full) => told.push(full);
    const posted = [];
    const serve = tableServer(program, (message) => posted.push(message), limit, 2);
    return { program, posted, serve, told };
  }
  const rows = [step(1, 'validation'), step(2, 'validation'), step(3, 'conversion'), step(4, 'evaluation'),
    step(5, 'evaluation')];
  const explain = { type: 'explain', id: 7, equation: new TextEncoder().encode('1+2='), language: 'pl', fullSyntax: true };

  test('a table comes with its first chunk and the last row of each stage', () => {
    const { posted, serve, told } = served(rows);
    serve(explain);
    const [table] = posted;
    assert.equal(table.type, 'table');
    assert.equal(table.count, 5);
    assert.deepEqual(table.outcomes.map(([i, row]) => [i, row.stage]), [[1, 'validation'], [2, 'conversion'], [4, 'evaluation']]);
    assert.deepEqual(table.rows.map((row) => row.step), [1, 2]);
    assert.deepEqual(told, [1]);
  });

  test('chunks are handed over as asked, for the table asked last only', () => {
    const { posted, serve } = served(rows);
    serve(explain);
    serve({ type: 'rows', id: 7, chunk: 2 });
    serve({ type: 'rows', id: 6, chunk: 1 });
    assert.equal(posted.length, 2);
    assert.deepEqual(posted[1].rows.map((row) => row.step), [5]);
    assert.equal(posted[1].chunk, 2);
  });

  test('an equation over the limit is left out', () => {
    const { posted, serve } = served(rows, 3);
    serve(explain);
    assert.deepEqual(posted, [{ type: 'table', id: 7, count: -1 }]);
  });

  test('the equation and the table the program made are freed, its language kept', () => {
    const { serve, program } = served(rows);
    serve(explain);
    assert.equal(program.live.size, 1);
  });
});
