// The link to a run (web/link.js) under node: the query made from a run, and the bytes read
// back from one.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import * as link from '../../web/link.js';

const bytes = (text) => new TextEncoder().encode(text);
const text = (value) => new TextDecoder().decode(value);
const plain = { palette: 'clear', keysNone: false, language: '', fullSyntax: false, theme: '' };

describe('the link made', () => {
  test('each kind of run gives its query', () => {
    const cases = [
      // run, page options, query
      [{ equation: bytes('(2+3)*4='), delays: ['300', '0', '50'] }, {},
        '?eq=(2%2B3)*4%3D&delays=300,0,50'],
      [{ equation: bytes('1\n2'), delays: ['1'], speed: 'x2' }, { keysNone: true, palette: 'dark', theme: 'dark' },
        '?eq=1%0A2&delays=1&palette=dark&speed=x2&keys=none&theme=dark'],
      [{ equation: bytes('2='), delays: ['1'], practice: { retry: true, student: 'Ann K' } }, { language: 'pl' },
        '?eq=2%3D&practice=1&delays=1&retry=1&student=Ann%20K&lang=pl'],
      [{ delays: ['1'], practice: { made: true, level: 3, seed: '18446744073709551615', test: 5 } }, { fullSyntax: true },
        '?practice=1&level=3&seed=18446744073709551615&delays=1&test=5&syntax=full'],
      [{ delays: ['1,5'], practice: { list: [bytes('1+1='), bytes('2,3')] } }, {},
        '?practice=1&eqs=1%2B1%3D,2%2C3&delays=1%2C5'],
    ];
    for (const [run, options, query] of cases) assert.equal(link.linkQuery(run, { ...plain, ...options }), query);
  });

  test('every byte survives the way through the link, UTF-8 or not', () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    assert.deepEqual(link.queryBytes(link.percentEncode(all)), all);
  });
});

describe('the link read', () => {
  test('a value is its bytes: %XX a byte, a character its UTF-8, + an operator', () => {
    assert.deepEqual(link.queryBytes('2+3%3D'), bytes('2+3='));
    assert.deepEqual(link.queryBytes('%ff%zz'), Uint8Array.of(0xff, 0x25, 0x7a, 0x7a));
    assert.deepEqual(link.queryBytes('ż😀'), bytes('ż😀'));
  });

  test('a list is cut at its commas before it is decoded', () => {
    assert.deepEqual(link.linkList('?eqs=1%2C2,3%3D&delays=5', 'eqs').map(text), ['1,2', '3=']);
    assert.equal(link.linkList('?eq=1', 'eqs'), null);
  });

  test('the parameters are named by their decoded names, a bare name empty', () => {
    const query = link.queryParameters('?eq=2%2B2%3D&practice&&l%61ng=pl');
    assert.deepEqual([...query.keys()], ['eq', 'practice', 'lang']);
    assert.equal(text(query.get('eq')), '2+2=');
    assert.equal(query.get('practice').length, 0);
    assert.equal(link.queryParameters('').size, 0);
  });

  test('a field shows control characters as their symbols', () => {
    assert.equal(link.fieldText(bytes('1\n2\t\u007f=')), '1\u240a2\u2409\u2421=');
  });
});
