// syntax=full in the link: the page's runs, table and practice read the full syntax.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  onpProgram, fast, openPage, closePage, waitForState, expectMemoryScreen, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

const kEquation = '-2^2+3*(10-4)^2=';
const kLink = '?eq=' + encodeURIComponent(kEquation) + '&delays=0,0,0';

describe('syntax=full in the link', () => {
  test('the run is the memory screen of onp --syntax=full, and the link keeps it', async () => {
    const record = await openPage(kLink + '&keys=none&syntax=full' + fast);
    const { page } = record;
    await waitForState(page, 'ended');
    const model = await expectMemoryScreen(page, '--syntax=full', [kEquation, '0', '0', '0']);
    assert.match(model.rows[5].map(([c]) => String.fromCharCode(c)).join(''), /RESULT: 104/);
    // The table's rows are the full syntax's too: its end row has the whole ONP string.
    await page.click('#steps-title');
    await page.waitForFunction(() => /2 2 \^ ~ 3 10 4 - 2 \^ \* \+/.test(
        document.getElementById('steps-rows')?.textContent ?? ''), null, { timeout: 10000 });
    assert.match(await page.getAttribute('#link', 'href'), /&syntax=full/);
    await closePage(record);
  });

  test('practice=1&level=5 makes the equation onp --level=5 makes from the seed', async () => {
    const sheet = execFileSync(onpProgram, ['--syntax=full', '--worksheet=1', '--level=5', '--seed=7'],
        { encoding: 'utf8' });
    const made = /^1\. (\S+)$/m.exec(sheet)[1];
    const record = await openPage('?practice=1&level=5&seed=7&delays=0,0,0&syntax=full');
    const { page } = record;
    await waitForState(page, 'start');
    assert.equal(await page.inputValue('#equation'), made);
    assert.match(await page.getAttribute('#link', 'href'), /^\?practice=1&level=5&seed=7&.*&syntax=full$/);
    await closePage(record);
  });

  test('without it the same equation is the digits syntax\'s fault', async () => {
    const record = await openPage(kLink + '&keys=none' + fast);
    const { page } = record;
    await waitForState(page, 'ended');
    await expectMemoryScreen(page, kEquation, ['0', '0', '0']);
    assert.doesNotMatch(await page.getAttribute('#link', 'href'), /syntax/);
    await closePage(record);
  });
});
