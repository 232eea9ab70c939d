// The screen as the page holds it, row by row: characters and attributes (-1: never written),
// every cell the program sent. Pure functions over the rows, which screen.js draws.

// Writes `cells` (x, y, character code, attribute, four numbers a cell) into `rows`, each row
// written added to `dirty`; the widest of the rows written.
export function putCells(rows, cells, dirty) {
  let widest = 0;
  for (let i = 0; i < cells.length; i += 4) {
    const x = cells[i];
    const y = cells[i + 1];
    const row = rows[y] || (rows[y] = { ch: [], at: [] });
    while (row.ch.length < x) {
      row.ch.push(' ');
      row.at.push(-1);
    }
    row.ch[x] = String.fromCharCode(cells[i + 2]);
    row.at[x] = cells[i + 3];
    if (row.ch.length > widest) widest = row.ch.length;
    dirty.add(y);
  }
  return widest;
}

// The rows as [character code, attribute] pairs, a row never written empty.
export function screenCells(rows) {
  return Array.from(rows, (row) => (row ? row.ch.map((ch, x) => [ch.charCodeAt(0), row.at[x]]) : []));
}

// The text of the cells between two ends ([row, column] each, in either order), as a copy of
// whole rows would give it.
export function cellText(rows, ends) {
  const [[y0, x0], [y1, x1]] = ends.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const text = [];
  // As the text output shows a cell: the same colour on the same colour is a solid block,
  // '#', or nothing on black.
  const glyph = (row, x) => {
    const at = row.at[x];
    if (at < 0 || (at & 15) !== ((at >> 4) & 15)) return row.ch[x];
    return (at & 15) === 0 ? ' ' : '#';
  };
  for (let y = y0; y <= y1; ++y) {
    const row = rows[y] || { ch: [], at: [] };
    const from = y === y0 ? x0 : 0;
    const to = Math.min(y === y1 ? x1 : row.ch.length, row.ch.length);
    let line = '';
    for (let x = from; x < to; ++x) line += glyph(row, x);
    text.push(line);
  }
  return text.join('\n');
}
