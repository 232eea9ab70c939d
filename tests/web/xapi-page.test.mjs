// The page in a course page's frame posts an xAPI statement for each answered question and
// each ended equation to its host; a page of its own posts nothing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import xapiValidation from 'xapi-validation';
import { closeBrowser, closePage, launchBrowser, openPage, pageFile } from './helpers.mjs';
import { answerAll, answerPractice, kAnswers, kPractice, serve } from './xapi-fixture.mjs';

before(launchBrowser);
after(closeBrowser);

const kCourse = 'http://course.invalid';
const kLaunch = `?${kPractice.link}&student=Ann%20Kowalska`;
// The course's page, the page in its frame with `launch`: it keeps each statement posted.
const coursePage = (launch) => `<!doctype html><html lang="en"><meta charset="utf-8"><title>course</title>
<iframe id="onp" title="onp" src="onp.html${launch}"></iframe><script>
window.statements = [];
addEventListener('message', (event) => {
  if (event.source === document.getElementById('onp').contentWindow && event.data.type === 'onp:xapi') {
    window.statements.push(event.data.statement);
  }
});
</script></html>`;

describe('xAPI statements to the host page', () => {
  test('the course page receives valid statements of each answer and of the equation', async () => {
    const record = await openPage('', { url: 'about:blank' });
    const { page, context } = record;
    await serve(context, kCourse, { '/course.html': { text: coursePage(kLaunch) }, '/onp.html': { path: pageFile } });
    await page.goto(`${kCourse}/course.html`);
    const handed = await answerPractice(page.frame({ url: /onp\.html/ }));
    await page.waitForFunction((n) => window.statements.length === n, handed.length, { timeout: 10000 });
    const statements = await page.evaluate(() => window.statements);
    for (const statement of statements) assert.deepEqual(xapiValidation.default(statement), []);
    // An answered statement for each answer typed, right but the step shown; then the equation.
    const equation = 'urn:onp:level:2:seed:190:equation:(5-3)*6-0%3D';
    assert.deepEqual(statements.map((s) => [s.verb.display['en-US'], s.object.id, s.result.response, s.result.success]), [
      ...kAnswers.map((answer, i) => ['answered', `${equation}:question:${i + 1}`, answer === 's' ? '' : answer, answer !== 's']),
      ['completed', equation, undefined, true],
    ]);
    const line = handed.at(-1)[1];
    assert.deepEqual(statements.at(-1).result.score, { ...line.totals.score, scaled: line.totals.score.raw / line.totals.score.max });
    assert.deepEqual(statements.map((s) => s.result.duration).slice(0, -1),
        line.questions.map((q) => `PT${Math.round(q.ms / 10) / 100}S`));
    // The learner named in the link, with an account on the page's own address.
    assert.deepEqual(statements[0].actor, { account: { homePage: `${kCourse}/onp.html`, name: 'Ann Kowalska' } });
    await context.close();
    assert.deepEqual(record.errors, []);
    const requested = new Set(record.requests.filter((url) => !url.startsWith('blob:')));
    assert.deepEqual([...requested], [`${kCourse}/course.html`, `${kCourse}/onp.html${kLaunch}`]);
  });

  test('a test left after its first equation: the equation completed, the test exited', async () => {
    const record = await openPage('', { url: 'about:blank' });
    const { page, context } = record;
    await serve(context, kCourse, { '/course.html': { text: coursePage(`?${kPractice.link}&test=2`) }, '/onp.html': { path: pageFile } });
    await page.goto(`${kCourse}/course.html`);
    const frame = page.frame({ url: /onp\.html/ });
    await frame.waitForSelector('body[data-state="start"]', { state: 'attached', timeout: 30000 });
    await frame.press('#screen', 'Enter');
    await answerAll(frame);
    await frame.press('#screen', 'Enter');  // not n: the test ends here
    await page.waitForFunction(() => window.statements.some((s) => s.verb.display['en-US'] === 'exited'), null, { timeout: 30000 });
    const statements = await page.evaluate(() => window.statements);
    for (const statement of statements) assert.deepEqual(xapiValidation.default(statement), []);
    const kTest = 'urn:onp:test:level:2:seed:190:equations:2';
    const [equation, test] = statements.slice(-2);
    assert.deepEqual([equation.verb.display['en-US'], equation.object.id, equation.context.contextActivities.parent],
        ['completed', 'urn:onp:level:2:seed:190:equation:(5-3)*6-0%3D', [{ id: kTest }]]);
    assert.deepEqual([test.verb.display['en-US'], test.object.id, test.result.completion], ['exited', kTest, false]);
    assert.deepEqual(test.result.score, equation.result.score);
    await context.close();
    assert.deepEqual(record.errors, []);
  });

  test('a page of its own posts nothing', async () => {
    // The type of every message the page gets, in order: a statement posted to itself too.
    const init = () => {
      window.messages = [];
      addEventListener('message', (event) => window.messages.push(event.data.type));
    };
    const record = await openPage(kLaunch, { init });
    const { page } = record;
    await answerPractice(page);
    // Messages arrive in the order they were posted: the last one comes after any statement.
    await page.evaluate(() => postMessage({ type: 'last' }, '*'));
    await page.waitForFunction(() => window.messages.includes('last'), null, { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => window.messages.filter((type) => type === 'onp:xapi')), []);
    await closePage(record);
  });
});
