// The helpers of the web edition's checks (tests/web/*.test.mjs), each file run in a process
// and a browser of its own: where the page and the native programs are, the browser, opening
// and closing a page (which must request nothing but itself and log no error), and the common
// steps and comparisons. Every step that waits for the page polls for what it expects, with a
// time limit.
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFile = process.env.ONP_WEB_PAGE ?? path.join(root, 'build-web/onp.html');
export const dumpProgram = process.env.ONP_MEMORY_SCREEN_DUMP ??
    path.join(root, 'build-test-plain/tests/memory_screen_dump');
export const onpProgram = process.env.ONP_PROGRAM ?? path.join(root, 'build-test-plain/onp');
export const figuresFile = process.env.ONP_WEB_FIGURES ?? path.join(root, 'build-web/web-figures.txt');
// The pictures go to build-web/; ONP_UPDATE_PICTURES=1 puts them in doc/ for the guide.
export const pictureFolder = path.join(root, process.env.ONP_UPDATE_PICTURES === '1' ? 'doc' : 'build-web');
export const pageUrl = pathToFileURL(pageFile).href;
export const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The classic console's colours, by console index.
export const kClassic = ['#000000', '#000080', '#008000', '#008080', '#800000', '#800080', '#808000',
  '#c0c0c0', '#808080', '#0000ff', '#00ff00', '#00ffff', '#ff0000', '#ff00ff', '#ffff00',
  '#ffffff'];

export function nested(depth) {
  return '1+('.repeat(depth) + '1' + ')'.repeat(depth) + '=';
}
export function wide(terms) {
  return '1' + '+1'.repeat(terms - 1) + '=';
}

export function memoryScreen(equation, delays = ['0', '0', '0'], step = 0) {
  const stepArguments = step > 0 ? ['--step', String(step)] : [];
  return JSON.parse(execFileSync(dumpProgram, [...stepArguments, equation, ...delays],
      { maxBuffer: 1 << 28 }));
}

// Every step's memory screen of a run, then its final one.
export async function allMemoryScreens(equation) {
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
export const listen = () => document.addEventListener('DOMContentLoaded', () => {
  window.said = [];
  const spoken = document.getElementById('spoken');
  new MutationObserver(() => window.said.push(spoken.textContent))
      .observe(spoken, { childList: true, characterData: true, subtree: true });
});

// The native program's table of the run, `onp --explain=json`: a row for each step, then the
// end's, each with its whole stack and ONP string rebuilt from what the steps changed.
export function explainTable(equation, language = 'en') {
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
export function tableCells(row) {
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

export function escaped(text) {
  return text.replace(/[.*+?^${}()|[\]\\-]/g, '\\$&');
}

// Added to a link: its run plays at x64 from the start, the pauses that the test does not
// measure cut short. A test keeps the run's own speed when it times a pause, takes a figure or
// a picture, acts while the run plays, reads the live region text by text (at x64 a stage's
// outcomes come in one text) or checks the link "Link to this run" makes whole.
export const fast = '&speed=64';

export function query(equation, delays, keys) {
  let q = '?eq=' + encodeURIComponent(equation) + '&delays=' + delays.join(',');
  if (keys) q += '&keys=' + keys;
  return q;
}

// Rows without their trailing never-written cells, and without trailing empty rows.
export function trimmed(rows) {
  const out = rows.map((row) => {
    let end = row.length;
    while (end > 0 && row[end - 1][0] === 32 && row[end - 1][1] === -1) --end;
    return row.slice(0, end);
  });
  while (out.length > 0 && out[out.length - 1].length === 0) out.pop();
  return out;
}

export function differences(shown, model) {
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
export function drawingFaults() {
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
export async function readScreen(page) {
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
export function assertSameText(actual, expected, what) {
  if (actual === expected) return;
  let i = 0;
  while (i < actual.length && actual[i] === expected[i]) ++i;
  assert.fail(`${what}: ${actual.length} characters for ${expected.length}, the first difference at ` +
      `${i}: ${JSON.stringify(actual.slice(i, i + 40))} for ${JSON.stringify(expected.slice(i, i + 40))}`);
}

export function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
}

// WCAG's contrast ratio of two computed colours, "rgb(r, g, b)".
export function contrast(a, b) {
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
export function checkClearColours(colours) {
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

// Each test file launches its own browser: before(launchBrowser) and after(closeBrowser).
export async function launchBrowser() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args });
}

export async function closeBrowser() {
  await browser?.close();
}

// A page of its own, which records every request, console error and uncaught error. `routes`:
// pages served at made-up addresses (a host page and the page at another origin), by URL.
export async function openPage(search = '', options = {}) {
  const { url = pageUrl + search, viewport = { width: 1100, height: 900 }, init, routes = {}, ...media } = options;
  const context = await browser.newContext({ viewport, ...media });
  if (init) await context.addInitScript(init);
  for (const [address, body] of Object.entries(routes)) {
    await context.route(address + '*', (route) => route.fulfill({ body, contentType: 'text/html' }));
  }
  const page = await context.newPage();
  const record = { page, context, requests: [], errors: [], url, routed: Object.keys(routes) };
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
export async function closePage(record) {
  await record.context.close();
  assert.deepEqual(record.errors, []);
  const allowed = new Set([pageUrl, record.url, ...record.routed].map((url) => {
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
export function waitForState(page, state, { run = 0, timeout = 30000 } = {}) {
  const runPart = run ? `[data-run="${run}"]` : '';
  return page.waitForSelector(`body[data-state="${state}"]${runPart}`, { state: 'attached', timeout });
}

export function waitForStatus(page, pattern, timeout = 30000) {
  return page.waitForFunction(([source, flags]) =>
    new RegExp(source, flags).test(document.getElementById('status').textContent),
  [pattern.source, pattern.flags], { timeout });
}

export async function expectMemoryScreen(page, equation, delays, step = 0, palette = 'clear') {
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
export async function shownStep(page) {
  const found = /^paused .* step (\d+) of/.exec(await page.textContent('#status'));
  return found ? Number(found[1]) : 0;
}

export async function waitForStep(page, step) {
  await page.waitForFunction((wanted) => {
    const found = /^paused .* step (\d+) of/.exec(document.getElementById('status').textContent);
    return found && (wanted === 0 || Number(found[1]) === wanted);
  }, step, { timeout: 30000 });
  return shownStep(page);
}

// Looks at the screen and the status line for `milliseconds`: true when neither changed.
export function holdsStill(page, milliseconds) {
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
export function waitForScanned(page, count) {
  return page.waitForFunction((count) => {
    const row = document.querySelector('#screen > [data-row="1"]');
    const scanned = row ? [...row.querySelectorAll('.f10')].map((span) => span.textContent).join('') : '';
    return scanned.length >= count;
  }, count, { timeout: 30000 });
}
