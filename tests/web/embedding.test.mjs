// The page embedded: embed=1, the guide's <iframe> line, and a good guest in a host page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  fast, root, pageFile, explainTable, query, rgb, openPage, closePage, waitForState,
  expectMemoryScreen, launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('embedding', () => {
  test('embed=1: the screen, the controls and the two lines, no heading or form', async () => {
    const record = await openPage(query('(2+3)*4=', [0, 0, 0], 'none') + '&embed=1' + fast);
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
        '&amp;delays=0,0,0&amp;keys=none&amp;bg=white&amp;speed=64" title="onp" width="520" height="640"></iframe>';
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
    // The link follows the fields as they change: waited for, not read at once.
    await page.waitForFunction(() => /delays=1%2C2,3,4/.test(document.getElementById('link').getAttribute('href')) ||
        /delays=1,2,3,4/.test(document.getElementById('link').getAttribute('href')), null, { timeout: 10000 });
    const href = await page.getAttribute('#link', 'href');
    await closePage(record);
    const again = await openPage(href.replace(/^\?eq=[^&]*/, '?'));
    assert.deepEqual(await Promise.all(['#vdelay', '#cdelay', '#edelay'].map((id) => again.page.inputValue(id))),
        ['1,2', '3', '4']);
    await closePage(again);
  });
});
