// The table's rows: the program's rows of onp --explain as the page's table shows them, and
// the server that makes them for an equation and hands them over in chunks (in the table's
// worker, or in the page). Pure functions: the program is passed in.
import { programBytes, useLanguage } from './language.js';

// The rows as the page's table shows them, rebuilt from what each step changed (the program's
// rows carry the whole stack and ONP string only where a stage ends): the last 40 characters
// of a long ONP string and the top entries of a long stack that fit in 40, after "...". Only
// the ends are kept, so that a long run costs what its rows hold.
export function pageRows(changes) {
  const kLongest = 40;
  const stack = [];
  let onpTail = '';
  let onpLength = 0;
  return changes.map((row) => {
    if (row.onp !== null) {
      onpTail = row.onp.slice(-kLongest);
      onpLength = row.onp.length;
    } else if (row.appended !== null) {
      onpTail = (onpTail + row.appended).slice(-kLongest);
      onpLength += row.appended.length;
    }
    stack.length -= Math.min(stack.length, row.popped.length);
    stack.push(...row.pushed);
    let first = stack.length;
    for (let length = 0; first > 0 && length + String(stack[first - 1]).length + 1 <= kLongest; --first)
      length += String(stack[first - 1]).length + 1;
    return { step: row.step, end: row.end, stage: row.stage, position: row.position, byte: row.byte,
      character: row.character, explanation: row.explanation,
      stack: (first > 0 ? ['...'] : []).concat(stack.slice(first)),
      onp: onpLength > kLongest ? '...' + onpTail.slice(3 - kLongest) : onpTail };
  });
}

// The server of the table of an equation, in chunks of rows: in the worker, on the worker's
// copy of the program; without a worker, in the page, for equations up to `limit` bytes. The
// last row of each stage tells how the stage came out: those rows come with the table.
export function tableServer(program, post, limit, chunk) {
  let rows = [];
  let id = 0;
  let language = '';  // the language the program's copy speaks, once told
  return (message) => {
    if (message.type === 'explain') {
      id = message.id;
      rows = [];
      if (message.language !== language) language = useLanguage(program, message.language, []);
      program._onp_use_syntax(message.fullSyntax ? 1 : 0);
      const bytes = message.equation;
      if (bytes.length > limit) {
        post({ type: 'table', id, count: -1 });
        return;
      }
      const pointer = programBytes(program, bytes);
      const result = program._onp_explain(pointer, bytes.length);
      program._free(pointer);
      const text = (program.UTF8ToString || UTF8ToString)(result);
      program._free(result);
      rows = pageRows(JSON.parse(text));
      const outcomes = [];
      rows.forEach((row, i) => {
        if (i === rows.length - 1 || rows[i + 1].stage !== row.stage) outcomes.push([i, row]);
      });
      post({ type: 'table', id, count: rows.length, outcomes, chunk: 0, rows: rows.slice(0, chunk) });
    } else if (message.type === 'rows' && message.id === id) {
      const from = message.chunk * chunk;
      post({ type: 'rows', id, chunk: message.chunk, rows: rows.slice(from, from + chunk) });
    }
  };
}
