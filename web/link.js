// The link to a run: its query made from a run and read back as bytes. Pure functions, which
// the page (run.js, events.js, practice.js) calls with its fields and location.search.

// Bytes in a query, as encodeURIComponent writes text.
export function percentEncode(bytes) {
  let out = '';
  for (const byte of bytes) {
    const ch = String.fromCharCode(byte);
    out += /[A-Za-z0-9\-_.!~*'()]/.test(ch) ? ch : '%' + byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return out;
}

// The query of the link to `run` (the fields' run), with what the page keeps of its own link:
// the palette, keys=none, lang=, syntax=full and theme=.
export function linkQuery(run, { palette, keysNone, language, fullSyntax, theme }) {
  let query = run.practice && run.practice.made
    ? '?practice=1&level=' + run.practice.level + '&seed=' + run.practice.seed
    : run.practice && run.practice.list ? '?practice=1&eqs=' + run.practice.list.map(percentEncode).join(',')
      : '?eq=' + percentEncode(run.equation) + (run.practice ? '&practice=1' : '');
  query += '&delays=' + run.delays.map(encodeURIComponent).join(',');
  if (run.practice && run.practice.retry) query += '&retry=1';
  if (run.practice && run.practice.student) query += '&student=' + encodeURIComponent(run.practice.student);
  if (run.practice && run.practice.made && run.practice.test) query += '&test=' + run.practice.test;
  if (palette !== 'clear') query += '&palette=' + palette;
  if (run.speed) query += '&speed=' + encodeURIComponent(run.speed);
  if (keysNone) query += '&keys=none';
  if (language) query += '&lang=' + encodeURIComponent(language);
  if (fullSyntax) query += '&syntax=full';
  if (theme) query += '&theme=' + theme;
  return query;
}

// A query value as bytes: %XX is that byte, any other character its UTF-8 bytes ('+' stays a
// '+': it is an operator here, not a blank).
export function queryBytes(value) {
  const bytes = [];
  const encoder = new TextEncoder();
  for (let i = 0; i < value.length; ++i) {
    if (value[i] === '%' && /^[0-9a-fA-F]{2}$/.test(value.slice(i + 1, i + 3))) {
      bytes.push(parseInt(value.slice(i + 1, i + 3), 16));
      i += 2;
    } else {
      const code = value.codePointAt(i);
      const ch = String.fromCodePoint(code);
      bytes.push(...encoder.encode(ch));
      i += ch.length - 1;
    }
  }
  return new Uint8Array(bytes);
}

// The values of the `name`= list of the query `search` (location.search), each as bytes: the
// raw value is cut at its commas before it is decoded, so that a value holding a comma (%2C)
// stays whole.
export function linkList(search, name) {
  for (const part of search.slice(1).split('&')) {
    if (part.startsWith(name + '=')) return part.slice(name.length + 1).split(',').map(queryBytes);
  }
  return null;
}

// The parameters of the query `search`: each name (as text) to its value (as bytes).
export function queryParameters(search) {
  const parameters = new Map();
  for (const part of search.slice(1).split('&')) {
    if (!part) continue;
    const at = part.indexOf('=');
    const name = new TextDecoder().decode(queryBytes(at < 0 ? part : part.slice(0, at)));
    parameters.set(name, queryBytes(at < 0 ? '' : part.slice(at + 1)));
  }
  return parameters;
}

// Text for a field: the bytes as UTF-8, a control character as its symbol (U+2400 on), which
// the field can hold and show.
export function fieldText(bytes) {
  return new TextDecoder().decode(bytes).replace(/[\u0000-\u001f\u007f]/g,
      (ch) => String.fromCharCode(ch === '\u007f' ? 0x2421 : 0x2400 + ch.charCodeAt(0)));
}
