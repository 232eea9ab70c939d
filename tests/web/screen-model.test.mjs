// The screen as the page holds it (web/screen_model.js) under node: the cells the program
// sends, the rows they make, and the text a copy of them gives.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { putCells, screenCells, cellText } from '../../web/screen_model.js';

// Cells of `text` at (x, y) in attribute `at`, as the program sends them.
const cellsOf = (x, y, text, at) => [...text].flatMap((ch, i) => [x + i, y, ch.charCodeAt(0), at]);

describe('the screen model', () => {
  test('cells fill their rows, the gaps before them never written', () => {
    const rows = [];
    const dirty = new Set();
    assert.equal(putCells(rows, [...cellsOf(3, 0, 'ab', 7), ...cellsOf(0, 2, 'x', 0x12)], dirty), 5);
    assert.deepEqual([...dirty], [0, 2]);
    assert.deepEqual(screenCells(rows), [
      [[32, -1], [32, -1], [32, -1], [97, 7], [98, 7]],
      [],
      [[120, 0x12]],
    ]);
    // A cell written again keeps the row's length; the widest is of the rows written now.
    assert.equal(putCells(rows, cellsOf(0, 2, 'yz', 3), new Set()), 2);
    assert.deepEqual(screenCells(rows)[2], [[121, 3], [122, 3]]);
  });

  test('a copy gives the text between its ends, in either order', () => {
    const rows = [];
    putCells(rows, [...cellsOf(0, 0, 'Stack:', 7), ...cellsOf(0, 1, '2+3=', 7), ...cellsOf(0, 3, 'end', 7)], new Set());
    const cases = [
      [[[0, 2], [1, 3]], 'ack:\n2+3'],
      [[[1, 3], [0, 2]], 'ack:\n2+3'],
      [[[1, 0], [3, Infinity]], '2+3=\n\nend'],
      [[[3, 1], [3, 99]], 'nd'],
    ];
    for (const [ends, text] of cases) assert.equal(cellText(rows, ends), text, JSON.stringify(ends));
  });

  test('a solid cell copies as the text output shows it: # in colour, a blank on black', () => {
    const rows = [];
    putCells(rows, [...cellsOf(0, 0, 'ab', 0x22), ...cellsOf(2, 0, 'cd', 0x00), ...cellsOf(4, 0, 'e', 0x21)], new Set());
    assert.equal(cellText(rows, [[0, 0], [0, 5]]), '##  e');
  });
});
