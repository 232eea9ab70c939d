// The web edition, build-web/onp.html, opened from disk in headless Chromium: what the page
// shows must be the memory device's screen of the same run (memory_screen_dump), cell by cell,
// and the page must load nothing but itself. Every check that waits for the page polls for
// what it expects, with a time limit.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageFile = process.env.ONP_WEB_PAGE ?? path.join(root, 'build-web/onp.html');
const dumpProgram = process.env.ONP_MEMORY_SCREEN_DUMP ??
    path.join(root, 'build-test-plain/tests/memory_screen_dump');
const onpProgram = process.env.ONP_PROGRAM ?? path.join(root, 'build-test-plain/onp');
const figuresFile = process.env.ONP_WEB_FIGURES ?? path.join(root, 'build-web/web-figures.txt');
// The pictures go to build-web/; ONP_UPDATE_PICTURES=1 puts them in doc/ for the guide.
const pictureFolder = path.join(root, process.env.ONP_UPDATE_PICTURES === '1' ? 'doc' : 'build-web');
const pageUrl = pathToFileURL(pageFile).href;
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The classic console's colours, by console index.
const kClassic = ['#000000', '#000080', '#008000', '#008080', '#800000', '#800080', '#808000',
  '#c0c0c0', '#808080', '#0000ff', '#00ff00', '#00ffff', '#ff0000', '#ff00ff', '#ffff00',
  '#ffffff'];

function nested(depth) {
  return '1+('.repeat(depth) + '1' + ')'.repeat(depth) + '=';
}
function wide(terms) {
  return '1' + '+1'.repeat(terms - 1) + '=';
}

// The equations of the terminal tests.
const kRuns = [
  ['TooShort', ''],
  ['OperatorAfterOperator', '2++3='],
  ['BracketsDoNotMatch', ')('],
  ['NotInCharset', '2 + \x1b[31m3='],
  ['MissingEquationMark', '2+3'],
  ['Result', '(2+3)*4='],
  ['DivisionByZero', '8/(2-2)='],
  ['MissingOperand', '2+='],
  ['NoValue', '=='],
  ['StackDeeperThanThePanel', nested(30)],
  ['EquationWiderThanTheTerminal', wide(40)],
];

function memoryScreen(equation, delays = ['0', '0', '0'], step = 0) {
  const stepArguments = step > 0 ? ['--step', String(step)] : [];
  return JSON.parse(execFileSync(dumpProgram, [...stepArguments, equation, ...delays],
      { maxBuffer: 1 << 28 }));
}

// Every step's memory screen of a run, then its final one.
async function allMemoryScreens(equation) {
  const run = promisify(execFile);
  const screens = [];
  for (let step = 1; ; ++step) {
    try {
      const { stdout } = await run(dumpProgram, ['--step', String(step), equation, '0', '0', '0'],
          { maxBuffer: 1 << 28 });
      screens.push(JSON.parse(stdout));
    } catch (error) {
      if (error.code === 1 && error.stdout === '') break;  // the run has no such step
      throw error;
    }
  }
  screens.push(memoryScreen(equation));
  return screens;
}

// Keeps every text the live region takes, from the page's start (an init script).
const listen = () => document.addEventListener('DOMContentLoaded', () => {
  window.said = [];
  const spoken = document.getElementById('spoken');
  new MutationObserver(() => window.said.push(spoken.textContent))
      .observe(spoken, { childList: true, characterData: true, subtree: true });
});

// The native program's table of the run, `onp --explain=json`: a row for each step, then the
// end's, each with its whole stack and ONP string rebuilt from what the steps changed.
function explainTable(equation, language = 'en') {
  const changes = JSON.parse(execFileSync(onpProgram, [`--lang=${language}`, '--explain=json', '--', equation],
      { maxBuffer: 1 << 28 }));
  let onp = '';
  const stack = [];
  return changes.map((row) => {
    onp += row.appended ?? '';
    stack.length -= row.popped.length;
    stack.push(...row.pushed);
    return { ...row, stack: [...stack], onp };
  });
}

// A row of that table as the page's table shows it: the step, the stage, the position and the
// character, what happens and why, the stack and the ONP string.
// The page's table keeps the last 40 characters of a long ONP string and the top entries of a
// long stack that fit in 40, after "...".
function tableCells(row) {
  const character = row.character === ' ' ? "' '" : row.character === null ? '?' : row.character;
  const kLongest = 40;
  const onp = row.onp.length > kLongest ? '...' + row.onp.slice(-(kLongest - 3)) : row.onp;
  let first = row.stack.length;
  for (let length = 0; first > 0 && length + String(row.stack[first - 1]).length + 1 <= kLongest; --first)
    length += String(row.stack[first - 1]).length + 1;
  const stack = (first > 0 ? ['...'] : []).concat(row.stack.slice(first)).join(' ');
  return [row.step === null ? 'end' : String(row.step), row.stage,
    row.byte !== null ? `${row.position}: ${character}` : '', row.explanation, stack, onp];
}

function escaped(text) {
  return text.replace(/[.*+?^${}()|[\]\\-]/g, '\\$&');
}

function query(equation, delays, keys) {
  let q = '?eq=' + encodeURIComponent(equation) + '&delays=' + delays.join(',');
  if (keys) q += '&keys=' + keys;
  return q;
}

// Rows without their trailing never-written cells, and without trailing empty rows.
function trimmed(rows) {
  const out = rows.map((row) => {
    let end = row.length;
    while (end > 0 && row[end - 1][0] === 32 && row[end - 1][1] === -1) --end;
    return row.slice(0, end);
  });
  while (out.length > 0 && out[out.length - 1].length === 0) out.pop();
  return out;
}

function differences(shown, model) {
  const a = trimmed(shown);
  const b = trimmed(model);
  const found = [];
  for (let y = 0; y < Math.max(a.length, b.length); ++y) {
    const ra = a[y] ?? [];
    const rb = b[y] ?? [];
    for (let x = 0; x < Math.max(ra.length, rb.length); ++x) {
      const ca = ra[x] ?? [32, -1];
      const cb = rb[x] ?? [32, -1];
      if (ca[0] !== cb[0] || ca[1] !== cb[1]) {
        found.push(`(${x},${y}) page ${JSON.stringify(ca)} model ${JSON.stringify(cb)}`);
      }
    }
  }
  return found;
}

// What is wrong with the drawing, or nothing. The page keeps every cell the program sent in
// a model of its own (Module.onpScreen()) and draws the cells in and near the view: the <pre>
// holds a block standing for the rows above, a line for each row drawn (data-row), and a block
// for the rows below. Each line draws the panel's columns (the first data-lead of its row, in a
// block that sticks at the box's left edge) and a run of the rest (from its data-column on),
// which must be exactly those cells of the model, the rest each at its row and column and the
// panel in view; the cells in view must be among them, and the box must scroll as far as the
// whole screen.
function drawingFaults() {
  const screen = document.getElementById('screen');
  const model = Module.onpScreen();
  const children = [...screen.childNodes];
  if (model.length === 0) return screen.textContent === '' ? null : 'text on an empty screen';
  const lines = children.slice(1, -1);
  const isGap = (node) => node && node.nodeName === 'SPAN' && node.className === 'gap';
  if (!isGap(children[0]) || !isGap(children.at(-1)) || lines.some((line) => !line.dataset?.row)) {
    return `the <pre> holds ${children.slice(0, 5).map((node) => node.nodeName).join(' ')} ...`;
  }
  const top = lines.length ? Number(lines[0].dataset.row) : 0;
  if (lines.some((line, i) => Number(line.dataset.row) !== top + i) || top + lines.length > model.length) {
    return `the lines are of rows ${lines.map((line) => line.dataset.row).join(' ')} of ${model.length}`;
  }
  const style = getComputedStyle(screen);
  const box = screen.getBoundingClientRect();
  const viewLeft = box.left + screen.clientLeft;
  const viewTop = box.top + screen.clientTop;
  const originX = viewLeft + parseFloat(style.paddingLeft) - screen.scrollLeft;
  const originY = viewTop + parseFloat(style.paddingTop) - screen.scrollTop;
  const height = lines.length ? lines[0].getBoundingClientRect().height : 0;
  const firstRow = Math.max(0, Math.floor((viewTop - originY) / height));
  const lastRow = Math.min(model.length, Math.ceil((viewTop + screen.clientHeight - originY) / height));
  if (firstRow < lastRow && (firstRow < top || lastRow > top + lines.length)) {
    return `rows ${firstRow} to ${lastRow} in view, ${top} to ${top + lines.length} drawn`;
  }
  // Where the text of a line or a run of its cells begins and ends on the screen.
  const textBox = (line) => {
    const range = document.createRange();
    range.selectNodeContents(line);
    const rects = [...range.getClientRects()];
    return [Math.min(...rects.map((r) => r.left)), Math.max(...rects.map((r) => r.right))];
  };
  // The column width: the advance of the screen's font, measured on a thousand zeros.
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
  probe.textContent = '0'.repeat(1000);
  screen.append(probe);
  const cell = probe.getBoundingClientRect().width / 1000;
  probe.remove();
  const firstColumn = Math.max(0, Math.floor((viewLeft - originX) / cell));
  const lastColumn = Math.ceil((viewLeft + screen.clientWidth - originX) / cell);
  const cellsOf = (element) => {
    const drawn = [];
    for (const node of element.childNodes) {
      let at = -1;
      if (node.nodeType === Node.ELEMENT_NODE) {
        const f = /(?:^| )f(\d+)(?: |$)/.exec(node.className);
        const b = /(?:^| )b(\d+)(?: |$)/.exec(node.className);
        at = f && b ? Number(f[1]) + 16 * Number(b[1]) : -2;
      }
      for (const ch of node.textContent) drawn.push([ch.codePointAt(0), at]);
    }
    return drawn;
  };
  const sameCells = (drawn, row, from, y) => {
    for (let i = 0; i < drawn.length; ++i) {
      const [a, b] = [drawn[i], row[from + i]];
      if (a[0] !== b[0] || a[1] !== b[1]) {
        return `(${from + i},${y}) drawn ${JSON.stringify(a)}, the page's model ${JSON.stringify(b)}`;
      }
    }
    return null;
  };
  for (const line of lines) {
    const y = Number(line.dataset.row);
    const from = Number(line.dataset.column);
    const lead = Number(line.dataset.lead);
    const [panel, rest, ...more] = line.childNodes;
    if (panel?.className !== 'panel' || rest?.className !== 'rest' || more.length) {
      return `row ${y}: the line is not the panel and the rest`;
    }
    const row = model[y];
    const panelCells = cellsOf(panel);
    const drawn = cellsOf(rest);
    if (lead !== Math.min(15, row.length) || panelCells.length !== lead) {
      return `row ${y}: ${panelCells.length} of the panel's columns drawn, of ${row.length}`;
    }
    if (!(from >= lead && from + drawn.length <= row.length)) {
      return `row ${y}: columns ${from} to ${from + drawn.length} drawn of ${row.length}`;
    }
    const wrong = sameCells(panelCells, row, 0, y) ?? sameCells(drawn, row, from, y);
    if (wrong) return wrong;
    // The columns in view right of the panel are drawn.
    const inView = [Math.max(firstColumn, lead), Math.min(lastColumn, row.length)];
    if (y >= firstRow && y < lastRow && inView[0] < inView[1] &&
        (inView[0] < from || inView[1] > from + drawn.length)) {
      return `row ${y}: columns ${inView[0]} to ${inView[1]} in view, ${from} to ${from + drawn.length} drawn`;
    }
    if (lead > 0 && textBox(panel)[0] < viewLeft - 1) return `row ${y}: the panel is out of view`;
    // Each line at its row, its cells at their columns: the run's first and last.
    if (Math.abs(line.getBoundingClientRect().top - (originY + y * height)) > height / 2) {
      return `row ${y} stands at ${line.getBoundingClientRect().top}, not at ${originY + y * height}`;
    }
    if (drawn.length > 0) {
      const [left, right] = textBox(rest);
      const at = (x) => originX + x * cell;
      if (Math.abs(left - at(from)) > cell / 2 || Math.abs(right - at(from + drawn.length)) > cell / 2) {
        return `row ${y}: columns ${from} to ${from + drawn.length} drawn at ${left} to ${right}, ` +
            `not at ${at(from)} to ${at(from + drawn.length)}`;
      }
    }
  }
  // The box scrolls over the whole screen: the widest row and every row.
  const widest = Math.max(...model.map((row) => row.length));
  const across = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  const down = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
  const extent = [Math.max(screen.clientWidth, widest * cell + across),
    Math.max(screen.clientHeight, model.length * height + down)];
  if (cell && Math.abs(screen.scrollWidth - extent[0]) > cell) {
    return `the box scrolls ${screen.scrollWidth} px across, for ${extent[0]}`;
  }
  if (height && Math.abs(screen.scrollHeight - extent[1]) > height) {
    return `the box scrolls ${screen.scrollHeight} px down, for ${extent[1]}`;
  }
  return null;
}

// The screen as the page shows it, once its drawing is right (drawingFaults): the page's model
// of every cell, and the computed colours of each class pair drawn.
async function readScreen(page) {
  try {
    await page.waitForFunction(`!(${drawingFaults})()`, null, { timeout: 5000, polling: 100 });
  } catch {
    assert.fail(`the drawing: ${await page.evaluate(`(${drawingFaults})()`)}`);
  }
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const colours = {};
    for (const span of screen.querySelectorAll('span[class^="f"]')) {
      if (!(span.className in colours)) {
        const style = getComputedStyle(span);
        colours[span.className] = [style.color, style.backgroundColor];
      }
    }
    return { rows: Module.onpScreen(), colours };
  });
}

// Long texts compared, and told apart by where they first differ.
function assertSameText(actual, expected, what) {
  if (actual === expected) return;
  let i = 0;
  while (i < actual.length && actual[i] === expected[i]) ++i;
  assert.fail(`${what}: ${actual.length} characters for ${expected.length}, the first difference at ` +
      `${i}: ${JSON.stringify(actual.slice(i, i + 40))} for ${JSON.stringify(expected.slice(i, i + 40))}`);
}

function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
}

// WCAG's contrast ratio of two computed colours, "rgb(r, g, b)".
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, bl] = colour.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The colours of the clear palette: a glyph stands out at least 4.5:1, a solid cell (the same
// index for both) shows none.
function checkClearColours(colours) {
  for (const [className, [fg, bg]] of Object.entries(colours)) {
    const [, f, b] = /f(\d+) b(\d+)/.exec(className);
    if (f === b) {
      assert.equal(fg, bg, `${className} is solid`);
    } else {
      assert.ok(contrast(fg, bg) >= 4.5, `${className}: ${fg} on ${bg} is ${contrast(fg, bg).toFixed(2)}:1`);
    }
  }
}

let browser;

before(async () => {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args });
});

after(async () => {
  await browser?.close();
});

// A page of its own, which records every request, console error and uncaught error.
async function openPage(search = '', options = {}) {
  const { url = pageUrl + search, viewport = { width: 1100, height: 900 }, init, ...media } = options;
  const context = await browser.newContext({ viewport, ...media });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const record = { page, context, requests: [], errors: [], url };
  page.on('request', (request) => record.requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') record.errors.push(message.text());
  });
  page.on('pageerror', (error) => record.errors.push(String(error)));
  await page.goto(url);
  return record;
}

// Nothing but the page itself (and the page that embeds it, and the worker that the page makes
// of its own script, a blob: URL) was requested, and nothing went wrong on it.
async function closePage(record) {
  await record.context.close();
  assert.deepEqual(record.errors, []);
  const allowed = new Set([pageUrl, record.url].map((url) => {
    const u = new URL(url);
    return u.protocol + u.pathname;
  }));
  for (const url of record.requests) {
    if (url.startsWith('blob:')) continue;
    const requested = new URL(url);
    assert.ok(allowed.has(requested.protocol + requested.pathname), `request to ${url}`);
  }
}

// The run's state on the page; with `run`, of the run-th run the page has started.
function waitForState(page, state, { run = 0, timeout = 30000 } = {}) {
  const runPart = run ? `[data-run="${run}"]` : '';
  return page.waitForSelector(`body[data-state="${state}"]${runPart}`, { state: 'attached', timeout });
}

function waitForStatus(page, pattern, timeout = 30000) {
  return page.waitForFunction(([source, flags]) =>
    new RegExp(source, flags).test(document.getElementById('status').textContent),
  [pattern.source, pattern.flags], { timeout });
}

async function expectMemoryScreen(page, equation, delays, step = 0, palette = 'clear') {
  const shown = await readScreen(page);
  const model = memoryScreen(equation, delays, step);
  const found = differences(shown.rows, model.rows);
  assert.equal(found.length, 0, found.slice(0, 10).join('\n'));
  if (palette === 'classic') {
    // Each colour class shows the classic console's colour.
    for (const [className, [fg, bg]] of Object.entries(shown.colours)) {
      const [, f, b] = /f(\d+) b(\d+)/.exec(className);
      assert.equal(fg, rgb(kClassic[f]), `foreground of ${className}`);
      assert.equal(bg, rgb(kClassic[b]), `background of ${className}`);
    }
  } else {
    checkClearColours(shown.colours);
  }
  return model;
}

// The step the status line names ("paused  x1  step 12 of 23 ..."), or 0.
async function shownStep(page) {
  const found = /^paused .* step (\d+) of/.exec(await page.textContent('#status'));
  return found ? Number(found[1]) : 0;
}

async function waitForStep(page, step) {
  await page.waitForFunction((wanted) => {
    const found = /^paused .* step (\d+) of/.exec(document.getElementById('status').textContent);
    return found && (wanted === 0 || Number(found[1]) === wanted);
  }, step, { timeout: 30000 });
  return shownStep(page);
}

// Looks at the screen and the status line for `milliseconds`: true when neither changed.
function holdsStill(page, milliseconds) {
  return page.evaluate((milliseconds) => new Promise((resolve) => {
    let changed = false;
    const observer = new MutationObserver(() => { changed = true; });
    for (const id of ['screen', 'status']) {
      observer.observe(document.getElementById(id), { subtree: true, childList: true, characterData: true });
    }
    const started = performance.now();
    const look = () => {
      if (changed || performance.now() - started >= milliseconds) {
        observer.disconnect();
        resolve(!changed);
      } else {
        requestAnimationFrame(look);
      }
    };
    requestAnimationFrame(look);
  }), milliseconds);
}

// The validation has scanned `count` characters (light green on row 1), so that the run is at
// its step `count` at least.
function waitForScanned(page, count) {
  return page.waitForFunction((count) => {
    const row = document.querySelector('#screen > [data-row="1"]');
    const scanned = row ? [...row.querySelectorAll('.f10')].map((span) => span.textContent).join('') : '';
    return scanned.length >= count;
  }, count, { timeout: 30000 });
}

// The tables whose runs only read the screen at the end run four at a time.
describe('the page shows the memory screen of the same run', { concurrency: 4 }, () => {
  for (const [name, equation] of kRuns) {
    test(name, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none'));
      await waitForState(record.page, 'ended');
      await expectMemoryScreen(record.page, equation, ['0', '0', '0']);
      await closePage(record);
    });
  }
});

describe('palettes', () => {
  test('clear: every colour pair of every step of the terminal table stands out 4.5:1', async () => {
    const pairs = new Set();
    for (const [, equation] of kRuns) {
      for (const screen of await allMemoryScreens(equation)) {
        for (const row of screen.rows) {
          for (const [, at] of row) if (at >= 0) pairs.add(at & 0xff);
        }
      }
    }
    // The pairs drawn today, at least.
    for (const at of [0x07, 0x0a, 0x0c, 0x02, 0x04, 0x24, 0xd6, 0x54, 0x22]) assert.ok(pairs.has(at), `pair ${at}`);
    const record = await openPage();
    const colours = await record.page.evaluate((pairs) => {
      const probe = document.createElement('div');
      probe.className = document.getElementById('screen').className;
      probe.hidden = true;
      document.body.append(probe);
      const found = {};
      for (const at of pairs) {
        const span = document.createElement('span');
        span.className = 'f' + (at & 15) + ' b' + (at >> 4);
        probe.append(span);
        const style = getComputedStyle(span);
        found[span.className] = [style.color, style.backgroundColor];
      }
      probe.remove();
      return found;
    }, [...pairs]);
    assert.equal(Object.keys(colours).length, pairs.size);
    checkClearColours(colours);
    await closePage(record);
  });

  test('classic: the console\'s own colours, the same cells; the choice is a control and a link', async () => {
    const equation = '8/(2-2)=';
    const record = await openPage(query(equation, [0, 0, 0], 'none') + '&palette=classic');
    const { page } = record;
    await waitForState(page, 'ended');
    assert.equal(await page.inputValue('#palette'), 'classic');
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 0, 'classic');
    assert.match(new URL(await page.$eval('#link', (a) => a.href)).search, /&palette=classic/);
    await page.selectOption('#palette', 'clear');
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 0, 'clear');
    assert.doesNotMatch(new URL(await page.$eval('#link', (a) => a.href)).search, /palette/);
    await closePage(record);
  });
});

describe('a link starts a run', () => {
  test('eq and delays fill the fields and start the run, which waits for a key', async () => {
    const record = await openPage('?eq=(2%2B3)*4%3D&delays=100,200,300');
    const { page } = record;
    await waitForState(page, 'start');
    assert.deepEqual(
        await page.$$eval('#equation, .delay', (inputs) => inputs.map((input) => input.value)),
        ['(2+3)*4=', '100', '200', '300']);
    assert.match(await page.textContent('#status'), /press (a|any) key/i);
    assert.equal(new URL(await page.$eval('#link', (a) => a.href)).search,
        '?eq=(2%2B3)*4%3D&delays=100,200,300');
    await closePage(record);
  });

  test('a + in the link stays a +, and keys=none passes both key waits', async () => {
    const record = await openPage('?eq=(2+3)*4=&delays=0,0,0&keys=none');
    await waitForState(record.page, 'ended');
    assert.equal(await record.page.inputValue('#equation'), '(2+3)*4=');
    await expectMemoryScreen(record.page, '(2+3)*4=', ['0', '0', '0']);
    await closePage(record);
  });

  // The run gets the link's bytes, also those a field cannot hold; the memory screen is of the
  // same bytes (a byte that is no UTF-8 cannot be an argument: \x01 stands for it, as both show
  // as one '?').
  const kBytes = [
    ['a line feed', '1%2B%0A1%3D', '1+\n1=', '1+\u240a1='],
    ['a carriage return', '%0D2%2B3%3D', '\r2+3=', '\u240d2+3='],
    ['a byte that is no UTF-8', '2%2B%FF3%3D', '2+\x013=', '2+\ufffd3='],
    ['an escape sequence and a tab', '%1B%5B1m2%09%3D', '\x1b[1m2\t=', '\u241b[1m2\u2409='],
  ];
  for (const [name, eq, equation, field] of kBytes) {
    test(`the run is the link's equation: ${name}`, async () => {
      const search = `?eq=${eq}&delays=0,0,0&keys=none`;
      const record = await openPage(search);
      const { page } = record;
      await waitForState(page, 'ended');
      await expectMemoryScreen(page, equation, ['0', '0', '0']);
      assert.equal(await page.inputValue('#equation'), field);
      assert.equal(new URL(await page.$eval('#link', (a) => a.href)).search, search);
      // Start again: still the link's equation while the field is not edited.
      await page.click('#start');
      await waitForState(page, 'start', { run: 2 });
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait', { run: 2 });
      await expectMemoryScreen(page, equation, ['0', '0', '0']);
      await closePage(record);
    });
  }

  test('the delays are read as the command line reads them', async () => {
    // "abc" is no number (250 ms), "50ms" is 50, and a delay left out is 250.
    const delays = ['abc', '50ms', ''];
    const record = await openPage(query('1+2=', ['abc', '50ms'], 'none'));
    const { page } = record;
    await waitForState(page, 'ended');
    assert.deepEqual(await page.$$eval('.delay', (inputs) => inputs.map((input) => input.value)),
        delays);
    const model = await expectMemoryScreen(page, '1+2=', delays);
    const runMs = Number(await page.getAttribute('body', 'data-run-ms'));
    assert.ok(runMs >= model.waited && runMs < model.waited + 1000,
        `the run took ${runMs} ms for ${model.waited} ms of pauses`);
    await closePage(record);
  });

  test('"Link to this run" describes the fields as they are now', async () => {
    const record = await openPage('?eq=1%2B%0A1%3D&delays=0,0,0&keys=none');
    const { page } = record;
    await waitForState(page, 'ended');
    const linkSearch = async () => new URL(await page.$eval('#link', (a) => a.href)).search;
    await page.fill('#cdelay', '40');
    assert.equal(await linkSearch(), '?eq=1%2B%0A1%3D&delays=0,40,0');
    await page.fill('#equation', '(2+3)*4=');
    assert.equal(await linkSearch(), '?eq=(2%2B3)*4%3D&delays=0,40,0');
    await page.selectOption('#palette', 'classic');
    assert.equal(await linkSearch(), '?eq=(2%2B3)*4%3D&delays=0,40,0&palette=classic');
    // The link opens that run.
    await page.click('#link');
    await waitForState(page, 'start');
    assert.equal(await page.inputValue('#palette'), 'classic');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await expectMemoryScreen(page, '(2+3)*4=', ['0', '40', '0'], 0, 'classic');
    await closePage(record);
  });
});

describe('key waits', () => {
  test('the first is passed by a click on the screen, the last by a key', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    assert.equal(await page.textContent('#screen'), '');
    await page.click('#screen');
    await waitForState(page, 'wait');
    await expectMemoryScreen(page, '(2+3)*4=', ['0', '0', '0']);
    await page.keyboard.press('x');
    await waitForState(page, 'ended');
    await closePage(record);
  });

  test('the first is passed by a key, the last by a click', async () => {
    const record = await openPage(query('2+=', [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await page.click('#screen');
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, '2+=', ['0', '0', '0']);
    await closePage(record);
  });

  test('typing in a field is no key for the run; a control button is', async () => {
    const record = await openPage(query('2+=', [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    // Counts the keys the page hands to the program.
    await page.evaluate(() => {
      window.keysHanded = 0;
      const key = Module._onp_key;
      Module._onp_key = (name) => {
        ++window.keysHanded;
        return key(name);
      };
    });
    await page.click('#vdelay');
    await page.keyboard.type('5 q.');
    // The field took every key, so the page has decided about each of them.
    assert.equal(await page.inputValue('#vdelay'), '05 q.');
    assert.equal(await page.evaluate(() => window.keysHanded), 0);
    assert.equal(await page.getAttribute('body', 'data-state'), 'start');
    await page.click('button[data-key="."]');
    await waitForState(page, 'wait');
    assert.equal(await page.evaluate(() => window.keysHanded), 1);
    await closePage(record);
  });
});

describe('the viewer\'s controls, as keys and as buttons', () => {
  const equation = '(2+3)*4=';
  const delays = ['300', '300', '300'];

  test('pause, step forward, step back, speed, restart and end', async () => {
    const record = await openPage(query(equation, delays));
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForScanned(page, 2);
    await page.keyboard.press(' ');  // pause
    const k = await waitForStep(page, 0);
    await expectMemoryScreen(page, equation, delays, k);
    // For more than two steps' time the screen holds still.
    assert.ok(await holdsStill(page, 700), 'the screen changed while paused');
    assert.equal(await shownStep(page), k);

    await page.keyboard.press('ArrowRight');
    await waitForStep(page, k + 1);
    await expectMemoryScreen(page, equation, delays, k + 1);
    await page.click('button[data-key=","]');
    await page.keyboard.press(',');
    await waitForStep(page, k - 1);
    await expectMemoryScreen(page, equation, delays, k - 1);

    await page.click('button[data-key="+"]');
    await waitForStatus(page, / x2 /);
    await page.keyboard.press('Home');
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, delays, 1);

    await page.click('button[data-key="q"]');  // the run ends, the drawing stays
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, equation, delays, 1);
    await closePage(record);
  });

  test('faster from the first key: the run takes half its time', async () => {
    const slow = ['100', '200', '300'];
    const record = await openPage(query(equation, slow));
    const { page } = record;
    await waitForState(page, 'start');
    const started = Date.now();
    await page.keyboard.press('+');
    await waitForState(page, 'wait');
    const took = Date.now() - started;
    const asked = memoryScreen(equation, slow).waited;
    assert.ok(took >= asked / 2 && took < asked * 0.75,
        `the run took ${took} ms for ${asked} ms of pauses at x2`);
    await expectMemoryScreen(page, equation, slow);
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    await closePage(record);
  });

  test('the keys are shown on the status line', async () => {
    const record = await openPage(query('2+3=', ['0', '0', '0']));
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await page.click('button[data-key="?"]');
    await waitForStatus(page, /^Space pause/);
    await page.focus('#screen');  // Enter on the button would press it again
    // At the final wait the key that puts the help away does only that; the next one ends.
    await page.keyboard.press('Enter');
    await waitForStatus(page, /^press any key to end/);
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    await closePage(record);
  });

  test('the buttons are named by their action, their keys in aria-keyshortcuts', async () => {
    const kButtons = [
      ['Pause / go on', 'Space'], ['Step back', 'ArrowLeft ,'], ['Step', 'ArrowRight .'],
      ['Slower', '-'], ['Normal speed', '1'], ['Faster', '+'], ['Restart', 'Home r'],
      ['End', 'q Escape'], ['Show keys', '?'],
    ];
    const record = await openPage();
    const { page } = record;
    for (const [name, keys] of kButtons) {
      const button = page.getByRole('button', { name, exact: true });
      assert.equal(await button.count(), 1, `a button named "${name}"`);
      assert.equal(await button.getAttribute('aria-keyshortcuts'), keys);
    }
    await closePage(record);
  });

  // r at the final wait plays the run again: the status line says so, and is back at the final
  // wait when the replay is.
  async function replayFromTheEnd(page) {
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await waitForStatus(page, /^press any key to end/);
    await page.keyboard.press('r');
    await waitForStatus(page, /^Running\.$/, 5000);
  }

  test('the status line is right during a replay from the final wait and after it', async () => {
    const slow = ['60', '60', '60'];
    const record = await openPage(query('2+3=', slow));
    const { page } = record;
    await replayFromTheEnd(page);
    await waitForStatus(page, /^press any key to end/);
    assert.equal(await page.getAttribute('body', 'data-state'), 'wait');
    await expectMemoryScreen(page, '2+3=', slow);
    await closePage(record);
  });

  test('the state is "running" during a replay from the final wait, "wait" after it', async () => {
    const slow = ['60', '60', '60'];
    const record = await openPage(query('2+3=', slow));
    const { page } = record;
    await replayFromTheEnd(page);
    await waitForState(page, 'running', { timeout: 2000 });
    await waitForState(page, 'wait');
    await waitForStatus(page, /^press any key to end/);
    await closePage(record);
  });
});

describe('keys=none passes the two key waits and nothing else', () => {
  const equation = '(2+3)*4=';
  const delays = ['300', '300', '300'];

  test('pause, step, step back and q work', async () => {
    const record = await openPage(query(equation, delays, 'none'));
    const { page } = record;
    await waitForScanned(page, 2);
    await page.keyboard.press(' ');
    const k = await waitForStep(page, 0);
    assert.ok(await holdsStill(page, 700), 'the screen changed while paused');
    await page.click('button[data-key="."]');
    await waitForStep(page, k + 1);
    await expectMemoryScreen(page, equation, delays, k + 1);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await waitForStep(page, k - 1);
    await expectMemoryScreen(page, equation, delays, k - 1);
    await page.keyboard.press('q');
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, equation, delays, k - 1);
    await closePage(record);
  });

  test('step mode pauses at each step', async () => {
    const stepped = ['-1', '0', '0'];
    const record = await openPage(query(equation, stepped, 'none'));
    const { page } = record;
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, stepped, 1);
    assert.ok(await holdsStill(page, 300), 'step mode went on by itself');
    await page.keyboard.press('x');  // in step mode a key that is no control steps
    await waitForStep(page, 2);
    await expectMemoryScreen(page, equation, stepped, 2);
    await closePage(record);
  });

  test('it holds for the link\'s run only: a later Start and an edited link wait for a key', async () => {
    const record = await openPage(query(equation, [0, 0, 0], 'none'));
    const { page } = record;
    await waitForState(page, 'ended', { run: 1 });
    const linkSearch = async () => new URL(await page.$eval('#link', (a) => a.href)).search;
    assert.match(await linkSearch(), /&keys=none$/);
    await page.click('#start');
    await waitForState(page, 'start', { run: 2 });
    await waitForStatus(page, /^press any key to start/);
    assert.doesNotMatch(await linkSearch(), /keys/);
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { run: 2 });
    await waitForStatus(page, /^press any key to end/);
    await closePage(record);

    const edited = await openPage(query(equation, [0, 0, 0], 'none'));
    await waitForState(edited.page, 'ended');
    await edited.page.fill('#vdelay', '5');
    assert.doesNotMatch(new URL(await edited.page.$eval('#link', (a) => a.href)).search, /keys/);
    await closePage(edited);
  });
});

describe('layout', () => {
  // 683x384 at a scale of 2 is the 1366x768 laptop at 200% zoom.
  const kViewports = [
    ['laptop', { width: 1366, height: 768 }, 1],
    ['laptop at 200%', { width: 683, height: 384 }, 2],
    ['tablet', { width: 768, height: 1024 }, 1],
    ['phone', { width: 390, height: 844 }, 1],
  ];

  // Where the parts stand: the status line and the explanation line inside the window, below
  // the screen, the controls above it, the screen in view and its font legible. Returns what is
  // wrong, or nothing.
  function layoutFaults() {
    const box = (element) => element.getBoundingClientRect();
    const status = box(document.getElementById('status'));
    const explanation = box(document.getElementById('explanation'));
    const screen = box(document.getElementById('screen'));
    const controls = box(document.querySelector('.controls'));
    const font = parseFloat(getComputedStyle(document.getElementById('screen')).fontSize);
    const inWindow = (r) => r.top >= -1 && r.left >= -1 && r.bottom <= innerHeight + 1 && r.right <= innerWidth + 1;
    const faults = [];
    if (!inWindow(status)) faults.push(`status line at ${status.top}-${status.bottom} of ${innerHeight}`);
    if (!inWindow(explanation)) faults.push(`explanation line at ${explanation.top}-${explanation.bottom}`);
    if (status.top < screen.bottom - 1) faults.push(`status line at ${status.top}, over the screen ending at ${screen.bottom}`);
    if (controls.bottom > screen.top + 1) faults.push(`controls ending at ${controls.bottom}, over the screen from ${screen.top}`);
    if (screen.top >= innerHeight || screen.bottom <= 0) faults.push('screen out of view');
    if (font < 12) faults.push(`screen font ${font}px`);
    // The table, beside the screen on a wide window and in it, or below the stage.
    const steps = box(document.getElementById('steps'));
    const apart = steps.left >= screen.right - 1 || steps.top >= status.bottom - 1;
    if (!apart) faults.push(`the table at ${steps.left},${steps.top} over the screen and its lines`);
    if (innerWidth >= 1200 && !(inWindow(steps) && steps.left >= screen.right - 1)) {
      faults.push(`the table at ${steps.left}-${steps.right}, ${steps.top}-${steps.bottom}, not beside the screen in the window`);
    }
    return faults.length ? faults.join('; ') : null;
  }
  async function expectLayout(page, moment) {
    try {
      await page.waitForFunction(`!(${layoutFaults})()`, null, { timeout: 5000, polling: 'raf' });
    } catch {
      assert.fail(`${moment}: ${await page.evaluate(layoutFaults)}`);
    }
  }

  // After each change of the screen: is the caret that moved last in view (row 4's once the
  // evaluation has one, else row 2's), is the last column drawn so far, and is the result's
  // first column (row 5, column 15)? The cells are the page's model; one that its line does
  // not draw is not in view.
  async function expectViewFollows(equation, viewport, deviceScaleFactor, validationDelay,
      reducedMotion = 'reduce') {
    const record = await openPage('', { viewport, deviceScaleFactor, reducedMotion });
    const { page } = record;
    await waitForState(page, 'ready');
    await page.evaluate(() => {
      const screen = document.getElementById('screen');
      window.views = [];
      const inView = window.inView = (y, column) => {
        const line = screen.querySelector(`:scope > [data-row="${y}"]`);
        const index = line ? column - Number(line.dataset.column) : -1;
        if (index < 0 || index >= line.textContent.length) return false;
        const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
        let offset = index;
        let node;
        while ((node = walker.nextNode()) && offset >= node.length) offset -= node.length;
        const range = document.createRange();
        range.setStart(node, offset);
        range.setEnd(node, offset + 1);
        const cell = range.getBoundingClientRect();
        const box = screen.getBoundingClientRect();
        return cell.left >= box.left + screen.clientLeft - 1 &&
            cell.right <= box.left + screen.clientLeft + screen.clientWidth + 1;
      };
      new MutationObserver(() => {
        const rows = Module.onpScreen().map((row) => row.map(([ch]) => String.fromCharCode(ch)).join(''));
        const caretRow = [4, 2].find((y) => rows[y] && rows[y].includes('^'));
        const width = Math.max(0, ...rows.map((row) => row.length));
        const widest = rows.findIndex((row) => row.length === width);
        const column = caretRow === undefined ? -1 : rows[caretRow].lastIndexOf('^');
        window.views.push({
          state: document.body.dataset.state,
          label: rows[5] && rows[5].length > 15 ? inView(5, 15) : null,
          caret: caretRow === undefined ? null : inView(caretRow, column),
          column,
          width,
          last: widest >= 0 ? inView(widest, width - 1) : null,
        });
      }).observe(screen, { subtree: true, childList: true, characterData: true });
    });
    await page.$eval('#equation', (input, value) => { input.value = value; }, equation);
    await page.fill('#vdelay', validationDelay);
    await page.fill('#cdelay', '0');
    await page.fill('#edelay', '0');
    await page.click('#start');
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { timeout: 60000 });
    const views = await page.evaluate(() => window.views);
    const carets = views.filter((view) => view.caret !== null && view.state === 'running');
    const lost = carets.filter((view) => !view.caret);
    assert.equal(lost.length, 0, `the caret was out of view in ${lost.length} of ${carets.length} views, ` +
        `at columns ${lost.slice(0, 5).map((view) => view.column).join(', ')}`);
    // The caret was looked at all along the equation, up to its last character.
    const columns = carets.map((view) => view.column);
    assert.ok(carets.length >= 10, `${carets.length} views with a caret`);
    assert.ok(Math.max(...columns) >= 51 + equation.length - 1, `the caret seen up to column ${Math.max(...columns)}`);
    // At the final wait the view goes back to where the result stands (smoothly, unless motion
    // is reduced).
    assert.equal(views.at(-1).state, 'wait');
    await page.waitForFunction(() => window.inView(5, 15), null, { timeout: 5000 })
        .catch(() => assert.fail('the result is not in view at the final wait'));
    await expectMemoryScreen(page, equation, [validationDelay, '0', '0']);
    await closePage(record);
  }

  for (const [name, viewport, deviceScaleFactor] of kViewports) {
    test(`${name}: after Start the status line is in view beside the screen`, async () => {
      const record = await openPage('', { viewport, deviceScaleFactor });
      const { page } = record;
      await waitForState(page, 'ready');
      await page.fill('#vdelay', '0');
      await page.fill('#cdelay', '0');
      await page.fill('#edelay', '0');
      await page.click('#start');
      await waitForState(page, 'start');
      // The page scrolls the stage into view (smoothly, unless motion is reduced).
      await expectLayout(page, 'at the first key wait');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await expectLayout(page, 'at the final key wait');
      await closePage(record);
    });

    test(`${name}: the view follows the caret of a 301-character equation, then the result`, async () => {
      const equation = '11' + '+1'.repeat(149) + '=';
      assert.equal(equation.length, 301);
      await expectViewFollows(equation, viewport, deviceScaleFactor, '5');
    });
  }

  // Scrolling smoothly, the view keeps up with a caret that moves in quick steps.
  test('laptop, motion not reduced: the view follows the caret of a 301-character equation, then the result', async () => {
    const equation = '11' + '+1'.repeat(149) + '=';
    await expectViewFollows(equation, { width: 1366, height: 768 }, 1, '5', 'no-preference');
  });

  // Wider than the columns the page draws around the view: they move with the caret.
  test('laptop: the view follows the caret of a 3001-character equation, then the result', async () => {
    const equation = '11' + '+1'.repeat(1499) + '=';
    assert.equal(equation.length, 3001);
    await expectViewFollows(equation, { width: 1366, height: 768 }, 1, '1');
  });
});

describe('every step explained', () => {
  const laptop = { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' };

  // The rows the table marks as the step shown, as the text of their cells.
  function markedRows(page) {
    return page.$$eval('#steps-rows [aria-current]', (rows) =>
      rows.map((row) => [...row.children].map((cell) => cell.textContent)));
  }

  // The explanation line and the marked row are the native table's row of step k (its last row
  // for the end), and the marked row stands in the view of the table's box.
  // Paused, the status line carries the explanation and the explanation line is empty: it is
  // shown once.
  async function expectStepExplained(page, table, k) {
    const row = table[k - 1];
    await page.waitForFunction((text) => {
      const line = document.getElementById('explanation').textContent;
      return line === text || (line === '' && document.getElementById('status').textContent.includes(text));
    }, row.explanation, { timeout: 10000 })
        .catch(async () => assert.fail(`the explanation line says "${await page.textContent('#explanation')}" ` +
            `and the status line "${await page.textContent('#status')}" for step ${k}'s "${row.explanation}"`));
    await page.waitForFunction((step) => {
      const marked = document.querySelectorAll('#steps-rows [aria-current]');
      return marked.length === 1 && marked[0].children[0].textContent === step;
    }, tableCells(row)[0], { timeout: 10000 }).catch(() => {});
    assert.deepEqual(await markedRows(page), [tableCells(row)]);
    // The rows out of view have an estimated height until they come into it: the box may take a
    // few frames to settle.
    const placed = () => page.$eval('#steps-rows [aria-current]', (marked) => {
      const box = document.getElementById('steps-box');
      const outer = box.getBoundingClientRect();
      const head = box.querySelector('.head').getBoundingClientRect();
      const at = marked.getBoundingClientRect();
      return at.top >= head.bottom - 1 && at.bottom <= outer.top + box.clientTop + box.clientHeight + 1 ? null
        : `the marked row at ${at.top}-${at.bottom}, the box's rows at ${head.bottom}-${outer.bottom}`;
    });
    let fault = await placed();
    for (const end = Date.now() + 5000; fault && Date.now() < end; fault = await placed()) {
      await page.evaluate(() => new Promise(requestAnimationFrame));
    }
    assert.equal(fault, null);
  }

  // Paused at a step (step mode in the conversion, stepped on to the step that the table says
  // is "conversion 6: -") and at the end of a run.
  const kShown = [
    ['2+3*4-5= paused in the conversion at "conversion 6: -"', '2+3*4-5=', ['0', '-1', '0'],
      (table) => table.findIndex((row) => row.stage === 'conversion' && row.position === 6) + 1],
    ['12+34= at its end', '12+34=', ['0', '0', '0'], (table) => table.length],
  ];
  for (const [name, equation, delays, stepOf] of kShown) {
    test(`the explanation line and the marked row: ${name}`, async () => {
      const table = explainTable(equation);
      const k = stepOf(table);
      const record = await openPage(query(equation, delays, 'none'), laptop);
      const { page } = record;
      if (k < table.length) {
        const first = await waitForStep(page, 0);
        for (let step = first; step < k; ++step) await page.keyboard.press('.');
        await waitForStep(page, k);
        await waitForStatus(page, new RegExp(`  step ${k} of ${table.length - 1}  conversion 6: -  `));
      } else {
        await waitForState(page, 'ended');
      }
      await expectStepExplained(page, table, k);
      await expectMemoryScreen(page, equation, delays, k < table.length ? k : 0);
      await closePage(record);
    });
  }

  // A row chosen in the table shows that step: an earlier one at once, a later one by the run
  // drawing on; the status line names it and the screen is the memory screen of that step.
  const kChosen = [
    ['a click on an earlier row at the final wait', ['0', '0', '0'], 'wait', 'click', 15],
    ['Enter on a row reached with the arrow keys at the final wait', ['0', '0', '0'], 'wait', 'arrows', 20],
    ['a click on a later row while the run plays', ['300', '300', '300'], 'running', 'click', 22],
    ['Enter on a row reached with End and Up at the first key wait', ['0', '0', '0'], 'start', 'end-up', 12],
  ];
  for (const [name, delays, moment, how, k] of kChosen) {
    test(`a row shows its step: ${name}`, async () => {
      const equation = '2+3*4-5=';
      const table = explainTable(equation);
      const record = await openPage(query(equation, delays), laptop);
      const { page } = record;
      await waitForState(page, 'start');
      if (moment !== 'start') await page.keyboard.press('Enter');
      if (moment === 'running') await waitForScanned(page, 1);
      await waitForState(page, moment);
      await page.waitForSelector('#steps-rows [data-index="25"]', { state: 'attached', timeout: 10000 });
      const rowOf = (step) => `#steps-rows [data-index="${step - 1}"]`;
      if (how === 'click') {
        await page.click(rowOf(k));
      } else {
        await page.focus(rowOf(1));
        if (how === 'end-up') {
          await page.keyboard.press('End');
          for (let step = table.length; step > k; --step) await page.keyboard.press('ArrowUp');
        } else {
          for (let step = 1; step < k; ++step) await page.keyboard.press('ArrowDown');
        }
        assert.equal(await page.evaluate(() => document.activeElement.dataset.index), String(k - 1),
            `the focus after ${k - 1} presses of ${how}`);
        await page.keyboard.press('Enter');
      }
      await waitForStep(page, k);
      const row = table[k - 1];
      await waitForStatus(page, new RegExp(`^paused .* step ${k} of ${table.length - 1}  ` +
          escaped(`${row.stage} ${row.position}: ${row.character}  `)));
      await expectStepExplained(page, table, k);
      await expectMemoryScreen(page, equation, delays, k);
      await closePage(record);
    });
  }

  // On a phone the table stands below the stage, out of the window: as the marked row moves down
  // its box scrolls to it, and the page stands where it stands without the table.
  test('following the step shown scrolls the table\'s box, never the page', async () => {
    const equation = '2+3*4-5=';
    const stood = {};
    for (const open of [true, false]) {
      const record = await openPage(query(equation, [0, 0, 0]),
          { viewport: { width: 390, height: 844 }, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.$eval('#steps-details', (details, open) => { details.open = open; }, open);
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await waitForStatus(page, /^press any key to end/);
      if (open) await expectStepExplained(page, explainTable(equation), 26);
      stood[open] = await page.evaluate(() => [scrollY, document.getElementById('steps-box').scrollTop]);
      await closePage(record);
    }
    assert.equal(stood[true][0], stood[false][0], 'the page\'s scroll with the table and without it');
    assert.ok(stood[true][1] > 0, 'the table\'s box scrolled to the end\'s row');
  });

  test('a long table lists the rows around the step shown; the arrows and its buttons list the others', async () => {
    const equation = wide(300);
    const table = explainTable(equation);
    const record = await openPage(query(equation, [0, 0, 0]), laptop);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await expectStepExplained(page, table, table.length);
    const listed = () => page.$$eval('#steps-rows [data-index]', (rows) => rows.map((row) => Number(row.dataset.index)));
    const focused = () => page.evaluate(() => Number(document.activeElement.dataset.index));
    let rows = await listed();
    assert.ok(rows.length <= 200 && rows.at(-1) === table.length - 1, `rows ${rows[0]} to ${rows.at(-1)}`);
    // Up from the first row listed: the row before it, listed now and focused.
    const first = rows[0];
    await page.focus(`#steps-rows [data-index="${first}"]`);
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction((i) => document.activeElement.dataset?.index === String(i), first - 1, { timeout: 10000 });
    rows = await listed();
    assert.ok(rows.length <= 200 && rows.includes(first - 1), `rows ${rows[0]} to ${rows.at(-1)}`);
    // The button above the rows lists those before them, the last of them focused.
    const before = rows[0];
    await page.click('#steps-rows button');
    await page.waitForFunction((i) => document.activeElement.dataset?.index === String(i), before - 1, { timeout: 10000 });
    assert.equal(await focused(), before - 1);
    assert.deepEqual(await page.$eval(`#steps-rows [data-index="${before - 1}"]`,
        (row) => [...row.children].map((cell) => cell.textContent)), tableCells(table[before - 1]));
    // Enter on it shows that step.
    await page.keyboard.press('Enter');
    await waitForStep(page, before);
    await expectStepExplained(page, table, before);
    await closePage(record);
  });

  // What the live region says, each text as it comes: how each stage came out, in order, and
  // while the run plays nothing else but the status line's own messages.
  const kSaid = [
    ['a valid run', '(2+3)*4=', [
      'Validation: valid: every character passed and the last one is =.',
      'Conversion: ONP string complete: 2 3 + 4 *.',
      'Evaluation: result 20: the one value on the stack.']],
    ['a fault', '2++3=', [
      "Validation: + may not come after +: + is an operator; Invalid character '+' at position 3 " +
          '(cannot use operator as element).']],
    ['a failure', '8/(2-2)=', [
      'Validation: valid: every character passed and the last one is =.',
      'Conversion: ONP string complete: 8 2 2 - /.',
      'Evaluation: 8 / 0: division by zero; the / at position 5 of the ONP string is character 2 ' +
          'of the equation.']],
  ];
  for (const [name, equation, outcomes] of kSaid) {
    test(`the live region says how each stage came out: ${name}`, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none'), { init: listen });
      const { page } = record;
      await waitForState(page, 'ended');
      await page.waitForFunction(() => /Finished in/.test(window.said.at(-1) ?? ''), null, { timeout: 5000 });
      const said = await page.evaluate(() => window.said);
      assert.equal(await page.getAttribute('#spoken', 'aria-live'), 'polite');
      // Each outcome once, in order; beside them only the status line's messages.
      const found = outcomes.map((outcome) => said.findIndex((text) => text.includes(outcome)));
      assert.ok(found.every((at, i) => at >= 0 && (i === 0 || at > found[i - 1])),
          `outcomes at ${found} of ${JSON.stringify(said)}`);
      const kStatus = /^(press any key to start|Running\.|press any key to end {2}\(Left: step back, r: again, \? keys\)( {2}.+)?|Finished in [\d.]+ s\.)$/;
      for (const text of said) {
        const rest = outcomes.reduce((left, outcome) => left.replace(outcome, ''), text).trim();
        assert.ok(rest === '' || rest.split(/(?<=\.) (?=[A-Zp])/).every((part) => kStatus.test(part)),
            `"${text}" says more than the outcomes and the status line`);
      }
      assert.equal(said.join('\n').split(outcomes[0]).length, 2, 'the first outcome said once');
      await closePage(record);
    });
  }

  // Step mode in the conversion pauses at each of its steps but the two at the '=', fixed waits,
  // which play on: the stage's outcome is said as the run passes its last step.
  test('the live region says the explanation of each step shown paused, then the stage\'s outcome', async () => {
    const equation = '(2+3)*4=';
    const table = explainTable(equation);
    const record = await openPage(query(equation, [0, -1, 0], 'none'), { init: listen });
    const { page } = record;
    const first = await waitForStep(page, 0);
    const last = table.findLastIndex((row) => row.stage === 'conversion' && row.character !== '=') + 1;
    const expectSaid = (what, wanted) => page.waitForFunction(
        (wanted) => wanted.every((part) => (window.said.at(-1) ?? '').includes(part)), wanted, { timeout: 10000 })
        .catch(async () => assert.fail(`${what}: "${await page.evaluate(() => window.said.at(-1))}"`));
    for (let k = first; k <= last; ++k) {
      if (k > first) await page.keyboard.press('.');
      await expectSaid(`step ${k}`, [`step ${k} of ${table.length - 1}`, table[k - 1].explanation]);
    }
    await page.keyboard.press('.');
    await expectSaid('the conversion\'s outcome', ['Conversion: ONP string complete: 2 3 + 4 *.']);
    await closePage(record);
  });

  test('thirty quick steps are said once, the last, without the keys or the speed', async () => {
    const equation = '1+2+3+4+5+6+7+8+9+1+2+3+4+5+6+7+8+9=';
    const record = await openPage(query(equation, [-1, -1, -1]), { init: listen });
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => (window.said.at(-1) ?? '').includes('step 1 of'), null, { timeout: 10000 });
    const before = await page.evaluate(() => window.said.length);
    for (let i = 0; i < 30; ++i) await page.keyboard.press('.', { delay: 0 });
    await page.waitForFunction(() => (window.said.at(-1) ?? '').includes('step 31 of'), null, { timeout: 10000 });
    const burst = await page.evaluate((n) => window.said.slice(n), before);
    assert.equal(burst.length, 1, JSON.stringify(burst));
    assert.ok(!burst[0].includes('(? keys)') && !/  x1  /.test(burst[0]), burst[0]);
    await closePage(record);
  });

  test('the frame\'s solid cells are hidden from assistive technology, and drawn and copied as before', async () => {
    const equation = '(2+3)*4=';
    const record = await openPage(query(equation, [0, 0, 0], 'none'), laptop);
    const { page, context } = record;
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await waitForState(page, 'ended');
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const wrong = await page.$$eval('#screen span[class^="f"]', (spans) => spans.filter((span) => {
      const [, f, b] = /f(\d+) b(\d+)/.exec(span.className);
      return (f === b) !== (span.getAttribute('aria-hidden') === 'true');
    }).map((span) => span.className));
    assert.deepEqual(wrong, []);
    assert.ok(await page.locator('#screen span[aria-hidden="true"]').count() > 0, 'the frame is drawn');
    const heard = await page.locator('#screen').ariaSnapshot();
    assert.ok(!heard.includes('#') && heard.includes('RESULT: 20'), heard);
    // A copy of the whole screen still holds the frame's cells, as the text output writes them:
    // '#' for a solid cell, a blank for black on black.
    await page.evaluate(() => getSelection().selectAllChildren(document.getElementById('screen')));
    await page.keyboard.press('Control+C');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const glyph = ([ch, at]) => (at >= 0 && (at & 15) === ((at >> 4) & 15)
      ? ((at & 15) === 0 ? ' ' : '#') : String.fromCharCode(ch));
    const rows = trimmed(model.rows).map((row) => row.map(glyph).join(''));
    assert.ok(rows.some((row) => row.includes('#')), 'the frame is copied as # cells');
    const lines = (text) => text.split('\n').map((row) => row.trimEnd()).join('\n').replace(/\n+$/, '');
    assertSameText(lines(copied), lines(rows.join('\n')), 'the copy of the screen');
    await closePage(record);
  });
});

describe('the timeline, the table as one widget, and review after the end', () => {
  const equation = '(2+3)*4=';
  const laptop = { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' };
  const timeline = (page) => page.evaluate(() => {
    const slider = document.getElementById('timeline');
    return { hidden: slider.hidden, now: Number(slider.getAttribute('aria-valuenow')),
      max: Number(slider.getAttribute('aria-valuemax')), text: slider.getAttribute('aria-valuetext') };
  });
  const waitForTimeline = (page) => page.waitForSelector('#timeline:not([hidden])', { timeout: 10000 });

  test('the timeline shows the step clicked, dragged to or keyed, and says it as its value', async () => {
    const table = explainTable(equation);
    const delays = ['300', '300', '300'];
    const record = await openPage(query(equation, delays), laptop);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForTimeline(page);
    assert.equal((await timeline(page)).max, table.length);
    await page.focus('#timeline');
    await page.keyboard.press('Home');
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, delays, 1);
    await page.waitForFunction((text) => document.getElementById('timeline').getAttribute('aria-valuetext') === text,
        `Step 1 of ${table.length - 1}, validation: ${table[0].explanation}`, { timeout: 5000 });
    for (const [key, step] of [['ArrowRight', 2], ['PageUp', 12], ['ArrowLeft', 11], ['PageDown', 1]]) {
      await page.keyboard.press(key);
      await waitForStep(page, step);
    }
    await expectMemoryScreen(page, equation, delays, 1);
    // A click at three quarters of its width, and a drag back to a quarter of it.
    const box = await page.locator('#timeline .segments').boundingBox();
    const stepAt = (share) => 1 + Math.round(share * (table.length - 1));
    await page.mouse.click(box.x + box.width * 0.75, box.y + box.height / 2);
    await waitForStep(page, stepAt(0.75));
    await expectMemoryScreen(page, equation, delays, stepAt(0.75));
    await page.mouse.move(box.x + box.width * 0.75, box.y + box.height / 2);
    await page.mouse.down();
    for (const share of [0.6, 0.45, 0.25]) await page.mouse.move(box.x + box.width * share, box.y + box.height / 2);
    await page.mouse.up();
    await waitForStep(page, stepAt(0.25));
    await expectMemoryScreen(page, equation, delays, stepAt(0.25));
    const shown = await timeline(page);
    assert.equal(shown.now, stepAt(0.25));
    assert.equal(shown.text, `Step ${shown.now} of ${table.length - 1}, ${table[shown.now - 1].stage}: ` +
        table[shown.now - 1].explanation);
    // The keys it takes go no further: the run is still paused at the same step.
    assert.equal(await page.getAttribute('body', 'data-run'), '1');
    await closePage(record);
  });

  test('the table is one Tab stop, and no key on it ends or replays the run', async () => {
    const table = explainTable(equation);
    const record = await openPage(query(equation, [0, 0, 0]), laptop);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
    const tabStops = () => page.$$eval('#steps-rows [tabindex="0"], #steps-rows button:not([tabindex="-1"])',
        (found) => found.map((element) => element.dataset.index ?? element.tagName));
    assert.deepEqual(await tabStops(), [String(table.length - 1)], 'the marked row alone');
    await page.focus(`#steps-rows [data-index="${table.length - 1}"]`);
    for (const key of ['Home', 'ArrowDown', 'End', 'PageUp', 'q', 'Escape', 'r']) await page.keyboard.press(key);
    await page.waitForFunction(() => document.activeElement.dataset?.index !== undefined);
    const focused = Number(await page.evaluate(() => document.activeElement.dataset.index));
    assert.equal(focused, table.length - 11);
    assert.deepEqual(await tabStops(), [String(focused)], 'the focused row alone');
    assert.ok(await holdsStill(page, 500), 'a key on the table moved the run');
    assert.equal(await page.getAttribute('body', 'data-state'), 'wait');
    assert.equal(await page.getAttribute('body', 'data-run'), '1');
    // Space shows the focused row's step.
    await page.keyboard.press(' ');
    await waitForStep(page, focused + 1);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], focused + 1);
    await closePage(record);
  });

  test('with keys=none, step back, a row and the timeline review the ended run; Restart plays at once', async () => {
    const table = explainTable(equation);
    const last = table.length - 1;  // the last step before the end
    const record = await openPage(query(equation, [0, 0, 0], 'none'), laptop);
    const { page } = record;
    await waitForState(page, 'ended', { run: 1 });
    await page.click('button[data-key=","]');
    await waitForStep(page, last);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], last);
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended', { run: 2 });
    await page.click('#steps-rows [data-index="3"]');
    await waitForStep(page, 4);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 4);
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended', { run: 3 });
    await waitForTimeline(page);
    await page.focus('#timeline');
    await page.keyboard.press('Home');
    await waitForStep(page, 1);
    await expectMemoryScreen(page, equation, ['0', '0', '0'], 1);
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended', { run: 4 });
    await page.click('button[data-key="r"]');
    await waitForState(page, 'wait', { run: 5 });
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
  });
});

describe('the table in view on a laptop', () => {
  // 80 characters (a valid equation has an even length).
  const equation = '(1+2)*3-' + '1+'.repeat(33) + '4/(2)=';

  // The stack and the ONP string take 24 characters before they wrap, in a box that needs no
  // scrolling across; on a phone too.
  for (const [width, height] of [[1280, 720], [1366, 768], [390, 844]]) {
    test(`${width}x${height}: the stack's and the ONP string's columns hold 24 characters`, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none'),
          { viewport: { width, height }, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'ended');
      await page.$eval('#steps-details', (details) => { details.open = true; });
      await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
      const fit = await page.evaluate(() => {
        const box = document.getElementById('steps-box');
        const row = document.querySelector('#steps-rows [aria-current]');
        const widths = ['stack', 'onp'].map((name) => {
          const cell = row.querySelector(`.${name}`);
          const style = getComputedStyle(cell);
          const probe = document.createElement('span');
          probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
          probe.textContent = '0'.repeat(24);
          cell.append(probe);
          const needed = probe.getBoundingClientRect().width;
          probe.remove();
          const room = cell.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
          return room >= needed - 0.5;
        });
        return { widths, across: box.scrollWidth <= box.clientWidth };
      });
      assert.deepEqual(fit, { widths: [true, true], across: true });
      await closePage(record);
    });
  }
  for (const [width, height] of [[1280, 720], [1366, 768]]) {
    test(`${width}x${height}: the table's box ends in the window, its marked row wholly in view at every step`, async () => {
      const table = explainTable(equation);
      const record = await openPage(query(equation, [0, 0, 0]), { viewport: { width, height }, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await page.waitForSelector('#timeline:not([hidden])', { timeout: 10000 });
      await page.focus('#timeline');
      await page.keyboard.press('Home');
      for (let k = 1; k <= table.length; ++k) {
        if (k > 1) await page.keyboard.press('ArrowRight');
        const fault = await page.waitForFunction((step) => {
          const marked = document.querySelector('#steps-rows [aria-current]');
          if (!marked || marked.children[0].textContent !== step) return false;
          const box = document.getElementById('steps-box');
          const outer = box.getBoundingClientRect();
          const head = box.querySelector('.head').getBoundingClientRect();
          const at = marked.getBoundingClientRect();
          if (outer.bottom > window.innerHeight + 1) return `the box ends at ${outer.bottom}`;
          const bottom = outer.top + box.clientTop + box.clientHeight;
          return at.top >= head.bottom - 1 && at.bottom <= bottom + 1 ? 'in view'
            : `the marked row at ${at.top}-${at.bottom}, the box's rows at ${head.bottom}-${bottom}`;
        }, k === table.length ? 'end' : String(k), { timeout: 10000 });
        assert.equal(await fault.jsonValue(), 'in view', `step ${k}`);
      }
      await closePage(record);
    });
  }
});

describe('the panel in view on a phone', () => {
  test('390 px: at every paused conversion step the panel\'s columns stand in the box, the rest scrolled', async () => {
    const equation = '(1+2)*3-' + '4/2+'.repeat(8) + '5=';
    const delays = ['0', '-1', '0'];
    const table = explainTable(equation);
    const steps = table.flatMap((row, i) => (row.stage === 'conversion' ? [i + 1] : [])).slice(0, -2);
    const record = await openPage(query(equation, delays, 'none'),
        { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    const { page } = record;
    let scrolled = false;
    for (const k of steps) {
      await waitForStep(page, k);
      const seen = await page.evaluate(() => {
        const screen = document.getElementById('screen');
        const box = screen.getBoundingClientRect();
        const left = box.left + screen.clientLeft;
        const panels = [...screen.querySelectorAll('.panel')].filter((panel) => panel.textContent.length === 15);
        const out = panels.filter((panel) => {
          const at = panel.getBoundingClientRect();
          return at.left < left - 1 || at.right > left + screen.clientWidth + 1;
        });
        return { scrolled: screen.scrollLeft > 0, panels: panels.length, out: out.length };
      });
      assert.ok(seen.panels > 0 && seen.out === 0, `step ${k}: ${seen.out} of ${seen.panels} panel rows out of view`);
      scrolled ||= seen.scrolled;
      await expectMemoryScreen(page, equation, delays, k);
      await page.keyboard.press('ArrowRight');
    }
    assert.ok(scrolled, 'the screen never scrolled: the equation is too short to show anything');
    await closePage(record);
  });

  // At the end of a run the view holds the faulty character, beside the panel; or, when the
  // run succeeds, the result's row from its label column on.
  const kEnds = [
    ['a fault in the validation', '2++3=', 1, 51 + 2],
    ['a fault far to the right in the validation', '1' + '+1'.repeat(20) + '++1=', 1, 51 + 42],
    ['a division by zero far to the right', '1+'.repeat(20) + '8/(2-2)=', 3, 42 + 25],
    ['a result', '1+'.repeat(30) + '1=', 5, 15],
  ];
  for (const [name, equation, row, column] of kEnds) {
    test(`390 px: at the end of ${name} the view holds its place (row ${row}, column ${column})`, async () => {
      const record = await openPage(query(equation, [0, 0, 0]),
          { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
      const text = model.rows[row].map(([ch]) => String.fromCharCode(ch)).join('');
      assert.notEqual(text[column], ' ', `row ${row}: ${text}`);
      // Model column x wholly in the box, right of the panel's 15 columns.
      const inView = () => page.evaluate((x) => {
        const screen = document.getElementById('screen');
        const probe = document.createElement('span');
        probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
        probe.textContent = '0'.repeat(1000);
        screen.append(probe);
        const cell = probe.getBoundingClientRect().width / 1000;
        probe.remove();
        const left = parseFloat(getComputedStyle(screen).paddingLeft) + x * cell - screen.scrollLeft;
        return left >= 15 * cell - 1 && left + cell <= screen.clientWidth + 1;
      }, column);
      let seen = await inView();
      for (const end = Date.now() + 5000; !seen && Date.now() < end; seen = await inView()) {
        await page.evaluate(() => new Promise(requestAnimationFrame));
      }
      assert.ok(seen, `column ${column} of row ${row} is out of view`);
      await closePage(record);
    });
  }
});


describe('the page in Polish', () => {
  const laptop = { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' };

  // The page's texts a reader meets before a run: the title, the status line, each text of the
  // markup marked for translation and each aria-label.
  function pageTexts(page) {
    return page.evaluate(() => [document.title, document.getElementById('status').textContent,
      ...[...document.querySelectorAll('[data-tr]')].map((element) => element.textContent.replace(/\s+/g, ' ').trim()),
      ...[...document.querySelectorAll('[aria-label]')].map((element) => element.getAttribute('aria-label'))]);
  }

  // lang= in the link is chosen as --lang is, else the browser's languages as LANGUAGE is.
  const kChoices = [
    ['lang=pl in an English browser', '?lang=pl', 'en-US', 'pl'],
    ['a Polish browser', '', 'pl-PL', 'pl'],
    ['lang=en in a Polish browser', '?lang=en', 'pl-PL', 'en'],
    ['a language without a catalog in the link', '?lang=de', 'pl-PL', 'en'],
    ['a browser of a language without a catalog', '', 'de-DE', 'en'],
  ];
  test('the link\'s lang=, else the browser\'s language, chooses the page\'s; the markup is translated whole', async () => {
    const english = await openPage('');
    await waitForState(english.page, 'ready');
    const englishTexts = await pageTexts(english.page);
    await closePage(english);
    for (const [name, search, locale, language] of kChoices) {
      const record = await openPage(search, { locale });
      const { page } = record;
      await waitForState(page, 'ready');
      assert.equal(await page.getAttribute('html', 'lang'), language, name);
      const texts = await pageTexts(page);
      if (language === 'en') {
        assert.deepEqual(texts, englishTexts, name);
      } else {
        assert.equal(texts[1], 'Gotowe: naciśnij Start.');
        // Every text differs from its English but the words that are Polish as well.
        const same = texts.filter((text, i) => text === englishTexts[i]);
        assert.deepEqual([...new Set(same)].sort(), ['ONP', 'Start'], name);
        assert.equal(await page.textContent('#run label span'), 'Równanie');
        assert.match(await page.textContent('.intro p'), /^Jak komputer .* Pojedyncze cyfry, \+ - \* \/, nawiasy .* znak =\.$/);
      }
      await closePage(record);
    }
  });

  test('a run in Polish: status line, table, live region and timeline in Polish, the drawing the English run\'s', async () => {
    const equation = '(2+3)*4=';
    const delays = ['0', '0', '0'];
    const record = await openPage(query(equation, delays, 'none') + '&lang=pl', { ...laptop, init: listen });
    const { page } = record;
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, equation, delays);
    await waitForStatus(page, /^Zakończono w \d+,\d\d s\.$/);
    // The table is the native program's in Polish, its stages named as --explain names them.
    const stages = { validation: 'sprawdzanie', conversion: 'zamiana', evaluation: 'obliczanie' };
    const table = explainTable(equation, 'pl');
    const expected = table.map((row) => {
      const cells = tableCells(row);
      return [row.step === null ? 'koniec' : cells[0], stages[row.stage], ...cells.slice(2)];
    });
    await page.waitForFunction((count) => document.querySelectorAll('#steps-rows .step').length === count,
        table.length, { timeout: 10000 });
    const shown = await page.$$eval('#steps-rows .step', (rows) =>
      rows.map((row) => [...row.children].map((cell) => cell.textContent)));
    assert.deepEqual(shown, expected);
    assert.match(await page.textContent('#steps-caption'), /^Kroki równania \(2\+3\)\*4=: 23 kroki i koniec\. /);
    const last = table.at(-1);
    assert.equal(last.explanation, 'wynik 20: jedyna wartość na stosie');
    await page.waitForFunction((wanted) => (window.said.at(-1) ?? '').includes(wanted),
        `Obliczanie: ${last.explanation}.`, { timeout: 10000 })
        .catch(async () => assert.fail(`said "${await page.evaluate(() => window.said.at(-1))}"`));
    const conversion = table.findLast((row) => row.stage === 'conversion');
    const said = await page.evaluate(() => window.said.join(' | '));
    assert.ok(said.includes(`Zamiana: ${conversion.explanation}: 2 3 + 4 *.`), said);
    assert.equal(await page.getAttribute('#timeline', 'aria-valuetext'), `Koniec, obliczanie: ${last.explanation}`);
    assert.match(await page.getAttribute('#link', 'href'), /&lang=pl$/);
    await closePage(record);
  });

  // axe-core on the Polish page, beside the table on a laptop and on a phone, paused.
  for (const [name, viewport] of [['laptop', laptop.viewport], ['phone', { width: 390, height: 844 }]]) {
    test(`axe-core finds nothing on the Polish page, paused: ${name}`, async () => {
      const record = await openPage(query('(2+3)*4=', [0, -1, 0], 'none') + '&lang=pl', { viewport });
      const { page } = record;
      await page.$eval('#steps-details', (details) => { details.open = true; });
      await page.waitForFunction(() => /^pauza/.test(document.getElementById('status').textContent),
          null, { timeout: 30000 });
      await page.waitForSelector('#steps-rows [aria-current]', { state: 'attached', timeout: 10000 });
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () =>
        (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => v.id));
      assert.deepEqual(violations, []);
      // The stage's name fits its column: the cell needs no more width than it has.
      const overflow = await page.$$eval('#steps .stage', (cells) => cells.filter((cell) => cell.scrollWidth > cell.clientWidth).length);
      assert.equal(overflow, 0);
      await closePage(record);
    });
  }
});

describe('touch screens, the first wait, forced colours', () => {
  const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

  // In each language the program's "press any key" becomes the page's "tap the screen".
  const kTapLines = [
    ['en', '', /^tap the screen to start/, 'Tap the screen to start.', /^tap the screen to end/],
    ['pl', '&lang=pl', /^dotknij ekranu, aby zacząć/, 'Dotknij ekranu, aby zacząć.', /^dotknij ekranu, aby zakończyć/],
  ];
  for (const [language, search, startLine, hint, endLine] of kTapLines) {
    test(`a touch screen is told to tap (${language}), and its controls are 44 px high`, async () => {
      const record = await openPage(query('2+3=', [0, 0, 0]) + search, phone);
      const { page } = record;
      await waitForState(page, 'start');
      await waitForStatus(page, startLine);
      assert.equal(await page.getAttribute('#screen', 'data-hint'), hint);
      const heights = await page.$$eval('.controls button, #run button, #run input, #run select',
          (found) => found.map((element) => element.getBoundingClientRect().height));
      assert.ok(heights.every((height) => height >= 44), `heights ${heights}`);
      await page.tap('#screen');
      await waitForState(page, 'wait');
      await waitForStatus(page, endLine);
      await closePage(record);
    });
  }

  test('the first wait says what to do on the screen, which is empty no more once it starts', async () => {
    const record = await openPage(query('2+3=', [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    assert.equal(await page.getAttribute('#screen', 'data-hint'), 'Press a key or click the screen to start.');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    assert.equal(await page.getAttribute('#screen', 'data-hint'), null);
    await closePage(record);
  });

  test('in forced colours the marked row keeps a mark', async () => {
    const record = await openPage(query('2+3=', [0, 0, 0], 'none'),
        { viewport: { width: 1366, height: 768 }, forcedColors: 'active' });
    const { page } = record;
    await waitForState(page, 'ended');
    await page.waitForSelector('#steps-rows [aria-current]', { timeout: 10000 });
    const [marked, other] = await page.evaluate(() => [
      getComputedStyle(document.querySelector('#steps-rows [aria-current]')).backgroundColor,
      getComputedStyle(document.querySelector('#steps-rows .step:not([aria-current])')).backgroundColor]);
    assert.notEqual(marked, other);
    await closePage(record);
  });
});

describe('accessibility (axe-core)', { concurrency: 4 }, () => {
  // The moments of a run a reader stops at: before it, paused in each stage (step mode), at the
  // end of a valid run and of a failing one.
  const kMoments = [
    ['before a run', '', null],
    ['paused in the validation', query('(2+3)*4=', [-1, 0, 0]), 'paused'],
    ['paused in the conversion', query('(2+3)*4=', [0, -1, 0]), 'paused'],
    ['paused in the evaluation', query('(2+3)*4=', [0, 0, -1]), 'paused'],
    ['at the end of a valid run', query('(2+3)*4=', [0, 0, 0]), 'wait'],
    ['at the end of a failing run', query('8/(2-2)=', [0, 0, 0]), 'wait'],
    ['embedded, at the end', query('2++3=', [0, 0, 0], 'none') + '&embed=1', 'ended'],
  ];
  // On the laptop the table stands beside the screen, open; on the narrower windows below the
  // stage, opened for the check. A moment with a run waits for the table's marked row.
  const kWidths = [
    ['laptop', { width: 1366, height: 768 }, 1, kMoments],
    ['laptop at 200%', { width: 683, height: 384 }, 2, [kMoments[2]]],
    ['tablet', { width: 768, height: 1024 }, 1, [kMoments[5]]],
    ['phone', { width: 390, height: 844 }, 1, [kMoments[2], kMoments[4]]],
  ];
  for (const colorScheme of ['dark', 'light']) {
    for (const [width, viewport, deviceScaleFactor, moments] of kWidths) for (const [name, search, moment] of moments) {
      test(`${colorScheme}, ${width}: ${name}`, async () => {
        const record = await openPage(search, { colorScheme, viewport, deviceScaleFactor });
        const { page } = record;
        await page.$eval('#steps-details', (details) => { details.open = true; });
        if (moment === null) {
          await waitForState(page, 'ready');
        } else {
          if (!search.includes('keys=none')) {
            await waitForState(page, 'start');
            await page.keyboard.press('Enter');
          }
          if (moment === 'paused') {
            await waitForStep(page, 0);
          } else {
            await waitForState(page, moment);
          }
          await page.waitForSelector('#steps-rows [aria-current]', { state: 'attached', timeout: 10000 });
        }
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () => {
          const results = await axe.run(document, { resultTypes: ['violations'] });
          return results.violations.map((v) => `${v.id} (${v.impact}): ` +
              v.nodes.slice(0, 3).map((node) => node.target.join(' ') + ' ' + node.failureSummary).join('; '));
        });
        assert.deepEqual(violations, []);
        await closePage(record);
      });
    }
  }

  test('the page follows the colour scheme, the screen keeps its black ground', async () => {
    const colours = {};
    for (const colorScheme of ['dark', 'light']) {
      const record = await openPage('', { colorScheme });
      colours[colorScheme] = await record.page.evaluate(() => [document.body, document.getElementById('screen')]
          .map((element) => getComputedStyle(element).backgroundColor));
      await closePage(record);
    }
    assert.equal(colours.dark[1], 'rgb(0, 0, 0)');
    assert.equal(colours.light[1], 'rgb(0, 0, 0)');
    assert.ok(contrast(colours.light[0], 'rgb(0, 0, 0)') > 15, `light page ${colours.light[0]}`);
    assert.ok(contrast(colours.dark[0], 'rgb(255, 255, 255)') > 15, `dark page ${colours.dark[0]}`);
  });

  test('with reduced motion nothing scrolls smoothly', async () => {
    for (const [reducedMotion, behaviour] of [['reduce', 'auto'], ['no-preference', 'smooth']]) {
      const record = await openPage('', { reducedMotion });
      const found = await record.page.evaluate(() => [document.documentElement, document.getElementById('screen')]
          .map((element) => getComputedStyle(element).scrollBehavior));
      assert.deepEqual(found, [behaviour, behaviour], reducedMotion);
      await closePage(record);
    }
  });
});

describe('embedding', () => {
  test('embed=1: the screen, the controls and the two lines, no heading or form', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0], 'none') + '&embed=1');
    const { page } = record;
    await waitForState(page, 'ended');
    assert.equal(await page.isVisible('#run'), false, 'the form');
    // The heading is there for a screen reader only.
    assert.ok((await page.locator('h1').boundingBox()).width <= 1, 'the heading');
    for (const selector of ['.controls', '#screen', '#status']) assert.ok(await page.isVisible(selector), selector);
    // The explanation line shows the end's explanation.
    await page.waitForFunction((text) => document.getElementById('explanation').textContent === text,
        explainTable('(2+3)*4=').at(-1).explanation, { timeout: 10000 });
    assert.ok(await page.isVisible('#explanation'), 'the explanation line');
    await expectMemoryScreen(page, '(2+3)*4=', ['0', '0', '0']);
    // Restart after the end plays it again without waiting for a key, and waits at its end.
    await page.click('button[data-key="r"]');
    await waitForState(page, 'wait', { run: 2 });
    await expectMemoryScreen(page, '(2+3)*4=', ['0', '0', '0']);
    await closePage(record);
  });

  test('the guide\'s <iframe> line shows the run inside its frame', async () => {
    const readme = fs.readFileSync(path.join(root, 'doc', 'guide.md'), 'utf8');
    const iframe = /<iframe src="onp\.html\?[^"]*embed=1[^"]*"[^>]*><\/iframe>/.exec(readme);
    assert.ok(iframe, 'the guide has an <iframe> line');
    const host = path.join(path.dirname(pageFile), 'embed-check.html');
    fs.writeFileSync(host, `<!doctype html><html lang="en"><title>embed</title><p>A course page.</p>\n${iframe[0]}\n`);
    const record = await openPage('', { url: pathToFileURL(host).href, viewport: { width: 1100, height: 900 } });
    const frame = record.page.frameLocator('iframe');
    await frame.locator('body[data-state="start"]').waitFor({ state: 'attached', timeout: 30000 });
    const frameBox = await record.page.locator('iframe').boundingBox();
    const statusBox = await frame.locator('#status').boundingBox();
    assert.ok(statusBox.y >= frameBox.y && statusBox.y + statusBox.height <= frameBox.y + frameBox.height,
        'the status line is inside the frame');
    await frame.locator('#screen').click();
    await frame.locator('body[data-state="running"]').waitFor({ state: 'attached', timeout: 30000 });
    await closePage(record);
  });
});

describe('a good guest in a host page', () => {
  test('two frames low in a long page run without scrolling it or taking the focus', async () => {
    const host = path.join(path.dirname(pageFile), 'guest-check.html');
    const frame = (equation) => `<iframe src="onp.html?embed=1&amp;eq=${encodeURIComponent(equation)}` +
        '&amp;delays=0,0,0&amp;keys=none&amp;bg=white" title="onp" width="520" height="640"></iframe>';
    // The frames begin near the window's bottom: a frame that brought its stage into view would
    // scroll the host down to it.
    fs.writeFileSync(host, '<!doctype html><html lang="en"><title>lesson</title><main>' +
        '<p style="height: 700px; margin: 0">A long lesson.</p>' + frame('(2+3)*4=') + frame('2++3=') +
        '<p style="height: 3000px">More of it.</p></main>');
    const record = await openPage('', { url: pathToFileURL(host).href, viewport: { width: 1100, height: 800 } });
    const { page } = record;
    const frames = [0, 1].map((i) => page.frameLocator('iframe').nth(i));
    for (const f of frames) await f.locator('body[data-state="ended"]').waitFor({ state: 'attached', timeout: 30000 });
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the host is not scrolled');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY', 'the host keeps the focus');
    // bg=white: the frame's background, with the text colours that stand out on it.
    assert.equal(await frames[0].locator('body').evaluate((b) => getComputedStyle(b).backgroundColor), 'rgb(255, 255, 255)');
    assert.equal(await frames[0].locator('html').evaluate((h) => h.classList.contains('on-light')), true);
    // Each frame ran its own equation.
    assert.match(await frames[0].locator('#screen').textContent(), /RESULT: 20/);
    assert.match(await frames[1].locator('#screen').textContent(), /\(failure\)/);
    await closePage(record);
  });

  test('a delay with a comma comes back from the link as it was given', async () => {
    const record = await openPage('');
    const { page } = record;
    await waitForState(page, 'ready');
    await page.fill('#vdelay', '1,2');
    await page.fill('#cdelay', '3');
    await page.fill('#edelay', '4');
    const href = await page.getAttribute('#link', 'href');
    await closePage(record);
    const again = await openPage(href.replace(/^\?eq=[^&]*/, '?'));
    assert.deepEqual(await Promise.all(['#vdelay', '#cdelay', '#edelay'].map((id) => again.page.inputValue(id))),
        ['1,2', '3', '4']);
    await closePage(again);
  });
});

describe('the page', () => {
  test('Start during a run ends it and runs the fields', async () => {
    const record = await openPage(query('(2+3)*4=', [300, 300, 300], 'none'));
    const { page } = record;
    await waitForState(page, 'running');
    await page.fill('#equation', '8/(2-2)=');
    for (const id of ['#vdelay', '#cdelay', '#edelay']) await page.fill(id, '0');
    await page.click('#start');
    await waitForState(page, 'start', { run: 2 });
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { run: 2 });
    await expectMemoryScreen(page, '8/(2-2)=', ['0', '0', '0']);
    await closePage(record);
  });

  test('Start while the run waits for its first key ends it and runs the fields', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start', { run: 1 });
    await page.fill('#equation', '2++3=');
    await page.click('#start');
    // The first run ends without a key; the new one waits for its own.
    await waitForState(page, 'start', { run: 2 });
    assert.equal(await page.textContent('#screen'), '');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait', { run: 2 });
    await expectMemoryScreen(page, '2++3=', ['0', '0', '0']);
    await closePage(record);
  });

  // As wide as it is long, and 24999 brackets deep: both screens are 100000 columns wide, and
  // the deep one is 50000 rows high.
  const kLong = [
    ['wide', '(1+2)*3-4/2+'.repeat(8333) + '1+2='],
    ['deep', '1+('.repeat(24999) + '1+1' + ')'.repeat(24999) + '='],
  ];
  const longestGaps = {};  // for the figures
  const longestTasks = {};
  const tableTimes = {};
  for (const [shape, equation] of kLong) test(`a 100000-character equation (${shape}) never holds the page up`, async () => {
    assert.equal(equation.length, 100000);
    const record = await openPage();
    const { page } = record;
    await waitForState(page, 'ready');
    await page.$eval('#equation', (input, value) => { input.value = value; }, equation);
    for (const id of ['#vdelay', '#cdelay', '#edelay']) await page.fill(id, '0');
    // The longest time the page's event loop was kept from a 10 ms timer during the run.
    await page.evaluate(() => {
      window.longestGap = 0;
      let last = performance.now();
      window.gapTimer = setInterval(() => {
        const now = performance.now();
        window.longestGap = Math.max(window.longestGap, now - last);
        last = now;
      }, 10);
      // The longest task, of those the browser reports (50 ms and longer).
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
      }).observe({ type: 'longtask' });
    });
    // The table open, below the stage: its rows are listed as they come.
    await page.$eval('#steps-details', (details) => { details.open = true; });
    await page.click('#start');
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    const started = Date.now();
    await waitForState(page, 'wait', { timeout: 120000 });
    // The end's row, marked and in the explanation line, once the table has come.
    // The native table of so long an equation is too large to read whole (each row holds the
    // ONP string so far): its end row's sentence comes from the text screen's result.
    const screen = execFileSync(onpProgram, ['--', equation, '0', '0', '0'], { maxBuffer: 1 << 28 }).toString();
    const end = { explanation: `result ${/RESULT: (-?\d+)/.exec(screen)[1]}: the one value on the stack` };
    await page.waitForFunction((text) => {
      const marked = document.querySelector('#steps-rows [aria-current]');
      // Said once: on the explanation line, or on the status line at the final wait.
      const line = document.getElementById('explanation').textContent;
      return marked && marked.children[0].textContent === 'end' && marked.children[3].textContent === text &&
          (line === text || (line === '' && document.getElementById('status').textContent.includes(text)));
    }, end.explanation, { timeout: 60000 });
    tableTimes[shape] = Date.now() - started;
    const longestGap = await page.evaluate(() => window.longestGap);
    longestGaps[shape] = Math.round(longestGap);
    assert.ok(longestGap < 250, `the page was held up for ${longestGap} ms`);
    // No task is to pass 50 ms; the bound leaves room for a machine that is busy.
    const longestTask = await page.evaluate(() => window.longestTask);
    longestTasks[shape] = Math.round(longestTask);
    assert.ok(longestTask < 150, `a task held the page up for ${longestTask} ms`);
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    // Scrolled to its far end and its bottom, the screen draws the cells there.
    await page.$eval('#screen', (screen) => screen.scrollTo(screen.scrollWidth, screen.scrollHeight));
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
  });

  test('cells in view are selected and copied as shown, whole rows where a row is drawn in part', async () => {
    const equation = wide(2501);
    const record = await openPage(query(equation, [0, 0, 0], 'none'),
        { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' });
    const { page, context } = record;
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await waitForState(page, 'ended');
    // The far right of the rows, which the page draws only around the view.
    await page.$eval('#screen', (screen) => { screen.scrollLeft = screen.scrollWidth; });
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const text = (y) => model.rows[y].map(([ch]) => String.fromCharCode(ch)).join('');
    const end = equation.length + 50;  // the equation's last column on row 1
    // The middle of a cell's left or right edge, on the screen.
    const cellEdge = (y, x, side) => page.evaluate(([y, x, side]) => {
      const line = document.querySelector(`#screen > [data-row="${y}"]`);
      const lead = Number(line.dataset.lead);
      let offset = x < lead ? x : lead + x - Number(line.dataset.column);
      const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
      let node;
      while ((node = walker.nextNode()) && offset >= node.length) offset -= node.length;
      const range = document.createRange();
      range.setStart(node, offset);
      range.setEnd(node, offset + 1);
      const box = range.getBoundingClientRect();
      return { x: side === 'left' ? box.left + 1 : box.right - 1, y: (box.top + box.bottom) / 2 };
    }, [y, x, side]);
    const drag = async (from, to) => {
      const a = await cellEdge(...from, 'left');
      const b = await cellEdge(...to, 'right');
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(b.x, b.y, { steps: 4 });
      await page.mouse.up();
    };
    const copied = async () => {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      await page.keyboard.press('Control+C');
      return page.evaluate(() => navigator.clipboard.readText());
    };

    // Thirty cells of the equation: the selection shows them, and a copy gives them.
    await drag([1, end - 29], [1, end]);
    const cells = text(1).slice(end - 29, end + 1);
    assert.equal(await page.evaluate(() => getSelection().toString()), cells);
    assert.equal(await copied(), cells);

    // From row 1 to row 3 (a new selection: a drag from inside one would move its text): row
    // 2, drawn in part, is copied whole, as are the ends of the two.
    await page.evaluate(() => getSelection().removeAllRanges());
    await drag([1, end - 5], [3, end - 20]);
    const rowsCopied = [text(1).slice(end - 5), text(2), text(3).slice(0, end - 19)].join('\n');
    assertSameText(await copied(), rowsCopied, 'the copy of three rows');
    // Scrolled back to the start, the page draws the columns there and keeps the selection.
    await page.$eval('#screen', (screen) => { screen.scrollLeft = 0; });
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    assertSameText(await copied(), rowsCopied, 'the copy after scrolling');
    await closePage(record);
  });

  // The pictures of the guide: the final wait of (2+3)*4= on a laptop in the dark scheme and
  // on a phone in the light one. A picture of the whole page would show the status line, which
  // stays at the window's bottom edge, over the screen.
  const kPictures = [
    ['onp-web.png', { width: 1366, height: 768 }, 'dark'],
    ['onp-web-phone.png', { width: 390, height: 844 }, 'light'],
  ];
  for (const [file, viewport, colorScheme] of kPictures) {
    test(`the picture ${file}`, async () => {
      const record = await openPage(query('(2+3)*4=', [0, 0, 0]), { viewport, colorScheme, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await waitForStatus(page, /^press any key to end/);
      await page.$eval('#screen', (screen) => screen.blur());
      // The window as its reader sees it: on a phone scrolled to the stage, as Start does.
      if (viewport.width < 600) await page.$eval('#stage', (stage) => stage.scrollIntoView({ behavior: 'instant' }));
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const picture = path.join(pictureFolder, file);
      await page.screenshot({ path: picture });
      assert.ok(fs.statSync(picture).size > 1000);
      await closePage(record);
    });
  }

  // Played to the end again from the step log, at zero delays: r at the final wait; and the
  // whole run again after a step back: r, Space (the replay, which passes the validation within
  // a frame, pauses at step k), Home (step 1), Right (step 2), Left (step 1) and Space. Each time
  // is from its key to the final wait, on the page's clock; the first play's is from the key
  // that starts the run.
  async function replayFigures(characters) {
    const blocks = Math.floor((characters - 2) / 12);
    const rest = characters - 12 * blocks;  // an even 2 to 12: '1=', '1+1=', ...
    const equation = '(1+2)*3-4/2+'.repeat(blocks) + '1' + '+1'.repeat(rest / 2 - 1) + '=';
    assert.equal(equation.length, characters);
    const record = await openPage(query(equation, [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    await page.evaluate(() => {
      window.moments = [];
      const note = (what) => window.moments.push({ what, at: performance.now() });
      window.addEventListener('keydown', (event) => note('key ' + event.key), true);
      new MutationObserver(() => note(document.body.dataset.state))
          .observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    // From the last key pressed to the final wait after it.
    const played = async () => {
      await page.waitForFunction(() => {
        const key = window.moments.findLastIndex((m) => m.what.startsWith('key '));
        return window.moments.slice(key).some((m) => m.what === 'wait');
      }, null, { timeout: 60000 });
      await waitForStatus(page, /^press any key to end/);
      return page.evaluate(() => {
        const key = window.moments.findLastIndex((m) => m.what.startsWith('key '));
        const end = window.moments.slice(key).find((m) => m.what === 'wait');
        return Math.round(end.at - window.moments[key].at);
      });
    };
    await page.keyboard.press('Enter');
    const first = await played();
    await page.keyboard.press('r');
    const again = await played();
    await page.keyboard.press('r');
    await waitForState(page, 'running');
    await page.keyboard.press(' ');
    const k = await waitForStep(page, 0);
    const steps = Number(/ of (\d+)/.exec(await page.textContent('#status'))[1]);
    for (const [key, step] of [['Home', 1], ['ArrowRight', 2], ['ArrowLeft', 1]]) {
      await page.keyboard.press(key);
      await waitForStep(page, step);
    }
    await page.keyboard.press(' ');
    const back = await played();
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
    const times = (ms) => `${ms} ms (x${(ms / first).toFixed(3)} the first play)`;
    return [
      `${equation.length}-character equation at zero delays, first play: ${first} ms`,
      `${equation.length}-character equation, r at the final wait, played to the end: ${times(again)}`,
      `${equation.length}-character equation, r at the final wait, Space (paused at step ${k} of ` +
          `${steps}), Home, Right, Left (step 1), Space, played to the end: ${times(back)}`,
    ];
  }

  test('onp.html is at most 275,000 bytes, 90,000 gzipped', () => {
    const bytes = fs.readFileSync(pageFile);
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    assert.ok(bytes.length <= 275000, `onp.html is ${bytes.length} bytes`);
    assert.ok(gzipped <= 90000, `onp.html is ${gzipped} bytes gzipped`);
  });

  test('figures: a 10000-character equation at zero delays, the size of onp.html, playing again', async () => {
    const equation = '(1+2)*3-4/2+'.repeat(833) + '1=';
    const record = await openPage(query(equation, [0, 0, 0], 'none'));
    const { page } = record;
    await waitForState(page, 'ended', { timeout: 60000 });
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const runMs = Number(await page.getAttribute('body', 'data-run-ms'));
    await closePage(record);
    const figures = [
      `onp.html: ${fs.statSync(pageFile).size} bytes, ${zlib.gzipSync(fs.readFileSync(pageFile), { level: 9 }).length} gzipped`,
      `${equation.length}-character equation at zero delays: ${runMs} ms in all, of which ` +
          `${model.waited} ms are the fixed pauses of the run: ${runMs - model.waited} ms of work`,
      ...await replayFigures(3000),
      ...await replayFigures(10000),
      ...Object.entries(longestGaps).map(([shape, ms]) =>
        `100000-character equation (${shape}) at zero delays, the table open: the page kept from a 10 ms timer for ${ms} ms at most`),
      ...Object.entries(longestTasks).map(([shape, ms]) =>
        `100000-character equation (${shape}) at zero delays, the table open: the longest task ` +
          (ms ? `${ms} ms` : 'under 50 ms (none reported)')),
      ...Object.entries(tableTimes).map(([shape, ms]) =>
        `100000-character equation (${shape}) at zero delays: its table's end row marked ${ms} ms after the key that starts the run`),
    ].join('\n') + '\n';
    fs.writeFileSync(figuresFile, figures);
  });
});

describe('practice', () => {
  // Level 2 from seed 7 is (5*5)-0+0= on every build: the learner's answers, in order.
  const kEquation = '(5*5)-0+0=';
  const kAnswers = ['y', '', '5', '', '5', '*', '', '0', '-', '0', '+', '25', '25', '25', '25'];

  test('a practice run from the link, answered by typing and by clicks', async () => {
    const record = await openPage('?practice=1&level=2&seed=7&delays=0,0,0');
    const { page } = record;
    await waitForState(page, 'start');
    // The same equation as the native program makes from the seed.
    assert.equal(await page.inputValue('#equation'), kEquation);
    assert.equal(await page.isHidden('#steps'), true, 'the table of every step is hidden');
    await page.keyboard.press('Enter');
    const questions = [];
    for (let i = 0; i < kAnswers.length; ++i) {
      await page.waitForSelector('#answer:not([hidden])');
      const question = await page.textContent('#question');
      questions.push(question);
      // The question is said in the live region.
      await page.waitForFunction((q) => document.getElementById('spoken').textContent
          .startsWith(q.split(' \u2014 ')[0]), question);
      if (i === 4) {
        await page.click('#answer button[data-answer="h"]');  // a hint, then the question again
        await page.waitForFunction(() => document.getElementById('question').textContent.includes('a digit goes'));
      }
      if (i === 6) {
        await page.click('#answer button[data-answer="s"]');  // shown without an answer
        await waitForStatus(page, /^shown: nothing goes to ONP/);
        await page.click('button[data-key=" "]');
        await page.waitForFunction((q) => !document.getElementById('answer').hidden &&
            document.getElementById('question').textContent !== q, question);
        continue;
      }
      await page.fill('#answer-field', kAnswers[i]);
      await page.press('#answer-field', 'Enter');
      await page.waitForFunction((q) => document.getElementById('answer').hidden ||
          document.getElementById('question').textContent !== q, question);
    }
    assert.match(questions[0], /^is \(5\*5\)-0\+0= valid\? y, or the position of its first fault/);
    assert.match(questions[1], /^conversion 1: \(  what goes to ONP now\?/);
    assert.match(questions[2], /right: nothing goes to ONP$/);
    await waitForState(page, 'wait');
    await waitForStatus(page, /^validation right, conversion 9 of 10, evaluation 3 of 3, result right/);
    assert.equal(await page.isHidden('#steps'), false, 'the table comes at the end');
    assert.equal(await page.isHidden('#answer'), true);
    await expectMemoryScreen(page, kEquation, ['0', '0', '0']);
    // The link names the practice, not the equation.
    assert.match(await page.getAttribute('#link', 'href'), /^\?practice=1&level=2&seed=7&delays=0,0,0$/);
    await page.evaluate(axeSource);
    const violations = await page.evaluate(async () =>
      (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => v.id));
    assert.deepEqual(violations, []);
    // Ended, a step back reviews the run without its questions; Restart practises again.
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended');
    await page.click('button[data-key=","]');
    await waitForStep(page, 0);
    assert.equal(await page.isHidden('#answer'), true, 'a review asks nothing');
    await page.click('button[data-key="q"]');
    await waitForState(page, 'ended');
    await page.click('button[data-key="r"]');
    await page.waitForSelector('#answer:not([hidden])', { timeout: 10000 });
    await closePage(record);
  });

  test('a question is checked by axe-core and takes no focus the page does not have', async () => {
    const record = await openPage(`?practice=1&eq=${encodeURIComponent('2+3=')}&delays=0,0,0`);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#answer:not([hidden])');
    assert.equal(await page.textContent('#question'), 'is 2+3= valid? y, or the position of its first fault');
    await page.evaluate(axeSource);
    const violations = await page.evaluate(async () =>
      (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => v.id));
    assert.deepEqual(violations, []);
    await closePage(record);
  });
});
