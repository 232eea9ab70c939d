// The page in a course page's frame posts an xAPI statement for each answered question and
// each ended equation to its host; a page of its own posts nothing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import xapiValidation from 'xapi-validation';
import { closeBrowser, closePage, launchBrowser, openPage, pageFile, waitForState } from './helpers.mjs';
import { reportLine, serve } from './xapi-fixture.mjs';

before(launchBrowser);
after(closeBrowser);

const kCourse = 'http://course.invalid';
const kLaunch = '?practice=1&level=2&seed=7&delays=0,0,0';
// The course's page: it keeps each statement its frame posts.
const coursePage = `<!doctype html><html lang="en"><meta charset="utf-8"><title>course</title>
<iframe id="onp" title="onp" src="onp.html${kLaunch}"></iframe><script>
window.statements = [];
addEventListener('message', (event) => {
  if (event.source === document.getElementById('onp').contentWindow && event.data.type === 'onp:xapi') {
    window.statements.push(event.data.statement);
  }
});
</script></html>`;

// The lines of a practice handed to the page's script as the program hands them over.
async function report(frame) {
  const line = reportLine();
  const partial = JSON.stringify({ ...line, finished: false });
  for (const index of [0, 1, 2]) {
    await frame.evaluate(([json, i]) => Module.onpPage.result('answered', json, i), [partial, index]);
  }
  await frame.evaluate((json) => Module.onpPage.result('completed', json, -1), JSON.stringify(line));
}

describe('xAPI statements to the host page', () => {
  test('the course page receives valid statements of each question and of the equation', async () => {
    const record = await openPage('', { url: 'about:blank' });
    const { page, context } = record;
    await serve(context, kCourse, { '/course.html': { text: coursePage }, '/onp.html': { path: pageFile } });
    await page.goto(`${kCourse}/course.html`);
    const frame = page.frame({ url: /onp\.html/ });
    await waitForState(frame, 'start');
    await report(frame);
    await page.waitForFunction(() => window.statements.length === 4, null, { timeout: 10000 });
    const statements = await page.evaluate(() => window.statements);
    for (const statement of statements) assert.deepEqual(xapiValidation.default(statement), []);
    const question = 'urn:onp:level:2:seed:7:equation:(2%2B3)*4%3D:question:';
    assert.deepEqual(statements.map((s) => [s.verb.display['en-US'], s.object.id, s.result.score.raw]), [
      ['answered', question + 1, 1], ['answered', question + 2, 0.5], ['answered', question + 3, 0],
      ['completed', 'urn:onp:level:2:seed:7:equation:(2%2B3)*4%3D', 1.5],
    ]);
    // The learner's account is on the page's own address.
    assert.equal(statements[0].actor.account.homePage, `${kCourse}/onp.html`);
    await context.close();
    assert.deepEqual(record.errors, []);
    const requested = new Set(record.requests.filter((url) => !url.startsWith('blob:')));
    assert.deepEqual([...requested], [`${kCourse}/course.html`, `${kCourse}/onp.html${kLaunch}`]);
  });

  test('a page of its own posts nothing', async () => {
    // The type of every message the page gets, in order: a statement posted to itself too.
    const init = () => {
      window.messages = [];
      addEventListener('message', (event) => window.messages.push(event.data.type));
    };
    const record = await openPage(kLaunch, { init });
    const { page } = record;
    await waitForState(page, 'start');
    await report(page);
    // Messages arrive in the order they were posted: the last one comes after any statement.
    await page.evaluate(() => postMessage({ type: 'last' }, '*'));
    await page.waitForFunction(() => window.messages.includes('last'), null, { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => window.messages.filter((type) => type === 'onp:xapi')), []);
    await closePage(record);
  });
});
