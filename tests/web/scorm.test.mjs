// The SCORM packages (packaging/scorm/make-packages.sh): their manifests against the files of
// their zips, and each package launched by a platform whose run-time is scorm-again, 1.2 and
// 2004, in headless Chromium.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { closeBrowser, launchBrowser, openPage, pageFile } from './helpers.mjs';
import { answerAll, answerPractice, kAnswers, keepLines, kPractice, reportLine, root, serve } from './xapi-fixture.mjs';

const kPlatform = 'http://platform.invalid';
const scormAgain = fs.readFileSync(createRequire(import.meta.url).resolve('scorm-again'), 'utf8');
const kLaunch = kPractice.link;
let folder;

// Each package made by the packaging script from the page under test, unpacked.
before(async () => {
  await launchBrowser();
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'onp-scorm-'));
  execFileSync(path.join(root, 'packaging/scorm/make-packages.sh'), [pageFile, folder, kLaunch], { stdio: 'pipe' });
  for (const edition of ['12', '2004']) {
    fs.mkdirSync(path.join(folder, edition));
    execFileSync('unzip', ['-q', path.join(folder, `onp-scorm${edition}.zip`), '-d', path.join(folder, edition)]);
  }
});
after(async () => {
  await closeBrowser();
  fs.rmSync(folder, { recursive: true, force: true });
});

// The values of the XPath `expression` (attributes) in a package's manifest, by xmllint.
function manifestValues(edition, expression) {
  const manifest = path.join(folder, edition, 'imsmanifest.xml');
  const out = execFileSync('xmllint', ['--xpath', expression, manifest], { encoding: 'utf8' });
  return [...out.matchAll(/="([^"]*)"/g)].map((m) => m[1].replaceAll('&amp;', '&'));
}

const resourceHref = (edition) => manifestValues(edition, '//*[local-name()="resource"]/@href')[0];
// The launch file with its parameters: 1.2 names them in the resource's href, 2004 in the item's.
const launchOf = (edition) => resourceHref(edition) +
    (edition === '2004' ? manifestValues(edition, '//*[local-name()="item"]/@parameters')[0] : '');

describe('SCORM packages', () => {
  test('each manifest is well-formed, lists every file of its zip, and each is there', () => {
    for (const edition of ['12', '2004']) {
      const zip = path.join(folder, `onp-scorm${edition}.zip`);
      execFileSync('xmllint', ['--noout', path.join(folder, edition, 'imsmanifest.xml')]);
      const inZip = execFileSync('unzip', ['-Z1', zip], { encoding: 'utf8' }).trim().split('\n').sort();
      const listed = manifestValues(edition, '//*[local-name()="file"]/@href').sort();
      assert.deepEqual(inZip, ['imsmanifest.xml', ...listed].sort(), `onp-scorm${edition}.zip`);
      assert.ok(listed.includes(resourceHref(edition).split('?')[0]), 'the launch file is listed');
      assert.equal(launchOf(edition), `onp.html?${kLaunch}`);
      assert.deepEqual(fs.readFileSync(path.join(folder, edition, 'onp.html')), fs.readFileSync(pageFile));
    }
    assert.deepEqual(manifestValues('12', '//*[local-name()="manifest"]/@identifier'), ['onp-scorm12']);
  });

  // The platform's page: scorm-again's API for the edition, preloaded with `data`, and the
  // package's launch file in a frame, `more` added to its parameters.
  const platformPage = (edition, data, more) => `<!doctype html><html lang="en"><meta charset="utf-8">
<title>platform</title><script>${scormAgain}</script><script>
window.${edition === '2004' ? 'API_1484_11 = new Scorm2004API' : 'API = new Scorm12API'}({ logLevel: 5 });
(window.API_1484_11 || window.API).loadFromJSON(${JSON.stringify(data)});
</script><iframe title="onp" src="${launchOf(edition)}${more}"></iframe></html>`;

  // The package launched by the platform: the page's frame, and the platform's data as
  // scorm-again keeps it (`cmi()`), with the state of its API (1 running, 2 terminated).
  async function launch(edition, data, more = '') {
    const record = await openPage('', { url: 'about:blank' });
    const { page, context } = record;
    const files = {
      '/platform.html': { text: platformPage(edition, data, more) },
      '/onp.html': { path: path.join(folder, edition, 'onp.html') },
    };
    await serve(context, kPlatform, files);
    await page.goto(`${kPlatform}/platform.html`);
    const frame = page.frame({ url: /onp\.html/ });
    await frame.waitForSelector('body[data-state="start"]', { state: 'attached', timeout: 30000 });
    const api = edition === '2004' ? 'API_1484_11' : 'API';
    const cmi = () => page.evaluate((name) => ({ ...JSON.parse(JSON.stringify(window[name].cmi)),
      state: window[name].currentState }), api);
    // Nothing went wrong, and nothing was requested but the platform's page and the package's.
    const close = async () => {
      await context.close();
      assert.deepEqual(record.errors, []);
      for (const url of record.requests.filter((u) => !u.startsWith('blob:'))) {
        assert.ok(Object.keys(files).some((file) => url.startsWith(kPlatform + file)), `request to ${url}`);
      }
    };
    return { frame, cmi, close };
  }

  // The lines of an equation handed to the page's script as the program hands them over.
  async function report(frame, line) {
    const partial = JSON.stringify({ ...line, finished: false });
    for (const index of [0, 1, 2]) {
      await frame.evaluate(([json, i]) => Module.onpPage.result('answered', json, i), [partial, index]);
    }
    await frame.evaluate((json) => Module.onpPage.result('completed', json, -1), JSON.stringify(line));
  }

  test('a practice answered on the page, under a SCORM 1.2 and a 2004 platform', async () => {
    for (const edition of ['12', '2004']) {
      const { frame, cmi, close } = await launch(edition, {});
      const handed = await answerPractice(frame);
      const data = await cmi();
      await close();
      const [event, line] = handed.at(-1);
      assert.equal(event, 'completed');
      const { raw, max, scaled } = line.totals.score;
      assert.equal(raw, 14, 'every answer right but the step shown');
      assert.equal(data.state, 2, 'terminated');
      // Each answer typed is an interaction, in order, right but the step shown.
      const expected = kAnswers.map((answer, i) => [answer === 's' ? '' : answer,
        answer === 's' ? 'wrong' : 'correct', line.questions[i].expected]);
      if (edition === '12') {
        assert.deepEqual(data.core.score, { raw: String(Math.round(scaled * 10000) / 100), min: '0', max: '100' });
        assert.equal(data.core.lesson_status, 'passed');
        assert.match(data.core.session_time, /^\d{2,4}:\d\d:\d\d(\.\d{1,2})?$/);
        const interactions = Object.values(data.interactions);
        assert.deepEqual(interactions.map((i) => [i.student_response, i.result, i.correct_responses[0].pattern]), expected);
        assert.deepEqual(interactions.map((i) => [i.id, i.type]), kAnswers.map((a, i) => [`e1q${i + 1}`, 'fill-in']));
        assert.ok(interactions.every((i) => /^\d\d:\d\d:\d\d(\.\d{1,2})?$/.test(i.latency)));
      } else {
        // The share as raw / max, the report's to its 15 digits.
        assert.deepEqual(data.score, { scaled: String(raw / max), raw: String(raw), min: '0', max: String(max) });
        assert.ok(Math.abs(raw / max - scaled) < 1e-12);
        assert.deepEqual([data.completion_status, data.success_status], ['completed', 'passed']);
        assert.match(data.session_time, /^PT\d+(\.\d+)?S$/);
        const interactions = Object.values(data.interactions);
        assert.deepEqual(interactions.map((i) => [i.learner_response, i.result === 'incorrect' ? 'wrong' : i.result,
          i.correct_responses[0].pattern]), expected);
        assert.deepEqual(interactions.map((i) => [i.id, i.latency]),
            line.questions.map((q, i) => [`urn:onp:level:2:seed:190:equation:(5-3)*6-0%3D:question:${i + 1}`,
              `PT${Math.round(q.ms / 10) / 100}S`]));
      }
    }
  });

  test('the platform\'s pass mark and a right answer on a retry, 1.2 and 2004', async () => {
    const cases = [
      // edition, the platform's data, the status
      ['12', {}, 'failed'],
      ['12', { student_data: { mastery_score: '30' } }, 'passed'],
      ['2004', {}, 'failed'],
      ['2004', { scaled_passing_score: '0.3' }, 'passed'],
    ];
    for (const [edition, data, status] of cases) {
      const { frame, cmi, close } = await launch(edition, data);
      await report(frame, reportLine());
      const kept = await cmi();
      await close();
      const interactions = Object.values(kept.interactions);
      assert.deepEqual(interactions.map((i) => i.result), ['correct', 'correct', edition === '12' ? 'wrong' : 'incorrect']);
      if (edition === '12') {
        assert.deepEqual(kept.core.score, { raw: '37.5', min: '0', max: '100' });
        assert.equal(kept.core.lesson_status, status);
        assert.deepEqual(interactions.map((i) => i.latency), ['00:00:05.12', '00:00:09', '00:00:00.8']);
      } else {
        assert.deepEqual(kept.score, { scaled: '0.375', raw: '1.5', min: '0', max: '4' });
        assert.deepEqual([kept.completion_status, kept.success_status], ['completed', status]);
        assert.deepEqual(interactions.map((i) => i.latency), ['PT5.12S', 'PT9S', 'PT0.8S']);
      }
    }
  });

  test('a test of two equations on the page under a SCORM 2004 platform, ended or left', async () => {
    const cases = [
      // the key at the end of the first equation, the status at the end
      ['n', 'completed'],
      ['Enter', 'incomplete'],
    ];
    for (const [key, status] of cases) {
      const { frame, cmi, close } = await launch('2004', {}, '&test=2');
      await frame.waitForSelector('body[data-state="start"]', { state: 'attached', timeout: 30000 });
      await keepLines(frame);
      await frame.press('#screen', 'Enter');
      await answerAll(frame);
      // The key at the final wait ends the equation.
      await frame.press('#screen', key);
      await frame.waitForFunction(() => window.handed.some(([event]) => event === 'completed'), null, { timeout: 30000 });
      if (key === 'n') {
        await frame.waitForSelector('body[data-state="start"]', { state: 'attached', timeout: 30000 });
        const during = await cmi();
        assert.deepEqual([during.state, during.completion_status], [1, 'incomplete'], 'the test goes on');
        await frame.press('#screen', 'Enter');
        await answerAll(frame);
        await frame.press('#screen', 'Enter');
      }
      await frame.waitForSelector('body[data-state="ended"]', { state: 'attached', timeout: 30000 });
      const lines = (await frame.evaluate(() => window.handed)).filter(([event]) => event === 'completed').map(([, l]) => l);
      const ended = await cmi();
      await close();
      assert.deepEqual(lines.map((l) => [l.mode, l.number, l.finished]),
          [['test', 1, true], ...(key === 'n' ? [['test', 2, true]] : [])]);
      const raw = lines.reduce((sum, l) => sum + l.totals.score.raw, 0);
      const max = lines.reduce((sum, l) => sum + l.totals.score.max, 0);
      assert.equal(ended.state, 2, 'terminated');
      assert.deepEqual(ended.score, { scaled: String(raw / max), raw: String(raw), min: '0', max: String(max) });
      assert.equal(ended.completion_status, status);
      const questions = lines.flatMap((l) => l.questions.map((q, i) => `${l.equation}:question:${i + 1}`));
      assert.deepEqual(Object.values(ended.interactions).map((i) => decodeURIComponent(i.id.replace(/^urn:onp:level:2:seed:190:equation:/, ''))),
          questions);
    }
  });
});
