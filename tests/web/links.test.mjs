// A link starts a run; the key waits are passed by keys and clicks, or by keys=none.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fast, query, openPage, closePage, waitForState, waitForStatus, expectMemoryScreen, waitForStep,
  holdsStill, waitForScanned, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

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
    const record = await openPage('?eq=(2+3)*4=&delays=0,0,0&keys=none' + fast);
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
    const record = await openPage(query('(2+3)*4=', [0, 0, 0]) + fast);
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
    const record = await openPage(query('2+=', [0, 0, 0]) + fast);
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
    const record = await openPage(query('2+=', [0, 0, 0]) + fast);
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
