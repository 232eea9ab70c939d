// The web edition, build-web/onp.html, opened from disk in headless Chromium: what the page
// shows must be the memory device's screen of the same run (memory_screen_dump), cell by cell,
// and the page must load nothing but itself.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageFile = process.env.ONP_WEB_PAGE ?? path.join(root, 'build-web/onp.html');
const dumpProgram = process.env.ONP_MEMORY_SCREEN_DUMP ??
    path.join(root, 'build-test-plain/tests/memory_screen_dump');
const figuresFile = process.env.ONP_WEB_FIGURES ?? path.join(root, 'build-web/web-figures.txt');
// The picture goes to build-web/; ONP_UPDATE_PICTURES=1 puts it in doc/ for the README.
const screenshotFile = path.join(root, process.env.ONP_UPDATE_PICTURES === '1' ? 'doc' : 'build-web', 'onp-web.png');
const pageUrl = pathToFileURL(pageFile).href;

// The classic console's colours, by console index.
const kPalette = ['#000000', '#000080', '#008000', '#008080', '#800000', '#800080', '#808000',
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

// The screen as the page renders it: each row's <span> in the <pre>, read run by run, the
// attribute from the colour classes (plain text is a cell never written); the <pre>'s text;
// the computed colours of each class pair shown.
function readScreen(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const colours = {};
    const rows = [...screen.children].map((line) => {
      const cells = [];
      for (const node of line.childNodes) {
        let at = -1;
        if (node.nodeType === Node.ELEMENT_NODE) {
          const f = /(?:^| )f(\d+)(?: |$)/.exec(node.className);
          const b = /(?:^| )b(\d+)(?: |$)/.exec(node.className);
          at = f && b ? Number(f[1]) + 16 * Number(b[1]) : -2;
          if (!(node.className in colours)) {
            const style = getComputedStyle(node);
            colours[node.className] = [style.color, style.backgroundColor];
          }
        }
        for (const ch of node.textContent) cells.push([ch.codePointAt(0), at]);
      }
      return cells;
    });
    return { rows, text: screen.textContent, colours };
  });
}

function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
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
async function openPage(search = '', viewport = { width: 1100, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const record = { page, context, requests: [], errors: [] };
  page.on('request', (request) => record.requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') record.errors.push(message.text());
  });
  page.on('pageerror', (error) => record.errors.push(String(error)));
  await page.goto(pageUrl + search);
  return record;
}

// Nothing but the page itself was requested, and nothing went wrong on it.
async function closePage(record) {
  await record.context.close();
  assert.deepEqual(record.errors, []);
  for (const url of record.requests) {
    const requested = new URL(url);
    assert.equal(requested.protocol + requested.pathname, new URL(pageUrl).protocol +
        new URL(pageUrl).pathname, `request to ${url}`);
  }
}

function waitForState(page, state, timeout = 30000) {
  return page.waitForSelector(`body[data-state="${state}"]`, { state: 'attached', timeout });
}

async function expectMemoryScreen(page, equation, delays, step = 0) {
  const shown = await readScreen(page);
  const model = memoryScreen(equation, delays, step);
  const found = differences(shown.rows, model.rows);
  assert.equal(found.length, 0, found.slice(0, 10).join('\n'));
  // The <pre>'s text is the screen, row by row.
  const rowText = (row) => row.map((cell) => String.fromCodePoint(cell[0])).join('');
  assert.equal(shown.text, shown.rows.map((row) => rowText(row) + '\n').join(''));
  // Each colour class shows the classic console's colour.
  for (const [className, [fg, bg]] of Object.entries(shown.colours)) {
    const [, f, b] = /f(\d+) b(\d+)/.exec(className);
    assert.equal(fg, rgb(kPalette[f]), `foreground of ${className}`);
    assert.equal(bg, rgb(kPalette[b]), `background of ${className}`);
  }
  return model;
}

describe('the page shows the memory screen of the same run', () => {
  for (const [name, equation] of kRuns) {
    test(name, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none'));
      await waitForState(record.page, 'ended');
      await expectMemoryScreen(record.page, equation, ['0', '0', '0']);
      await closePage(record);
    });
  }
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
    await page.click('#vdelay');
    await page.keyboard.type('5 q.');
    await page.waitForTimeout(200);
    assert.equal(await page.getAttribute('body', 'data-state'), 'start');
    await page.click('button[data-key="."]');
    await waitForState(page, 'wait');
    await closePage(record);
  });

});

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

describe('the viewer\'s controls, as keys and as buttons', () => {
  const equation = '(2+3)*4=';
  const delays = ['300', '300', '300'];

  test('pause, step forward, step back, speed, restart and end', async () => {
    const record = await openPage(query(equation, delays));
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'running');
    await page.waitForTimeout(700);
    await page.keyboard.press(' ');  // pause
    const k = await waitForStep(page, 0);
    await expectMemoryScreen(page, equation, delays, k);
    await page.waitForTimeout(700);  // more than two steps' time: the screen holds still
    assert.equal(await shownStep(page), k);
    await expectMemoryScreen(page, equation, delays, k);

    await page.keyboard.press('ArrowRight');
    await waitForStep(page, k + 1);
    await expectMemoryScreen(page, equation, delays, k + 1);
    await page.click('button[data-key=","]');
    await page.keyboard.press(',');
    await waitForStep(page, k - 1);
    await expectMemoryScreen(page, equation, delays, k - 1);

    await page.click('button[data-key="+"]');
    await page.waitForFunction(() => / x2 /.test(document.getElementById('status').textContent));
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
    await page.waitForFunction(() => /^Space pause/.test(document.getElementById('status').textContent));
    await page.focus('#screen');  // Enter on the button would press it again
    await page.keyboard.press('Enter');
    await waitForState(page, 'ended');
    await closePage(record);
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
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, '8/(2-2)=', ['0', '0', '0']);
    await closePage(record);
  });

  test('Start while the run waits for its first key ends it and runs the fields', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0]));
    const { page } = record;
    await waitForState(page, 'start');
    await page.fill('#equation', '2++3=');
    await page.click('#start');
    // The first run ends without a key; the new one waits for its own.
    await page.waitForTimeout(300);
    assert.equal(await page.getAttribute('body', 'data-state'), 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await expectMemoryScreen(page, '2++3=', ['0', '0', '0']);
    await closePage(record);
  });

  test('a 100000-character equation never holds the page up', async () => {
    const equation = '(1+2)*3-4/2+'.repeat(8333) + '1+2=';
    assert.equal(equation.length, 100000);
    const record = await openPage('?keys=none');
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
    });
    await page.click('#start');
    await waitForState(page, 'ended', 120000);
    const longestGap = await page.evaluate(() => window.longestGap);
    assert.ok(longestGap < 250, `the page was held up for ${longestGap} ms`);
    await expectMemoryScreen(page, equation, ['0', '0', '0']);
    await closePage(record);
  });

  test('the final screen of (2+3)*4= as a picture', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0], 'none'), { width: 1000, height: 860 });
    const { page } = record;
    await waitForState(page, 'ended');
    await page.$eval('#screen', (screen) => screen.blur());
    await page.screenshot({ path: screenshotFile, fullPage: true });
    assert.ok(fs.statSync(screenshotFile).size > 1000);
    await closePage(record);
  });

  test('figures: a 10000-character equation at zero delays, and the size of onp.html', async () => {
    const equation = '(1+2)*3-4/2+'.repeat(833) + '1=';
    const record = await openPage(query(equation, [0, 0, 0], 'none'));
    const { page } = record;
    await waitForState(page, 'ended', 60000);
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const runMs = Number(await page.getAttribute('body', 'data-run-ms'));
    const figures = [
      `onp.html: ${fs.statSync(pageFile).size} bytes`,
      `${equation.length}-character equation at zero delays: ${runMs} ms in all, of which ` +
          `${model.waited} ms are the fixed pauses of the run: ${runMs - model.waited} ms of work`,
    ].join('\n') + '\n';
    fs.writeFileSync(figuresFile, figures);
    await closePage(record);
  });
});
