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
import { reportLine, root, serve } from './xapi-fixture.mjs';

const kPlatform = 'http://platform.invalid';
const scormAgain = fs.readFileSync(createRequire(import.meta.url).resolve('scorm-again'), 'utf8');
const kLaunch = 'practice=1&level=2&seed=7&delays=0,0,0';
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

  // Launched by a platform, the page reports a practice; the platform's data.
  async function platformData(edition, data) {
    const { frame, cmi, close } = await launch(edition, data);
    const line = reportLine();
    await report(frame, line);
    const kept = await cmi();
    await close();
    return { cmi: kept, line };
  }

  test('a practice reported to a SCORM 1.2 platform', async () => {
    const cases = [
      // the platform's mastery score, the status
      [{}, 'failed'],
      [{ student_data: { mastery_score: '30' } }, 'passed'],
    ];
    for (const [data, status] of cases) {
      const { cmi, line } = await platformData('12', data);
      assert.equal(cmi.state, 2, 'terminated');
      assert.deepEqual(cmi.core.score, { raw: '37.5', min: '0', max: '100' });
      assert.equal(cmi.core.lesson_status, status);
      assert.match(cmi.core.session_time, /^\d{2,4}:\d\d:\d\d(\.\d{1,2})?$/);
      const interactions = Object.values(cmi.interactions);
      assert.deepEqual(interactions.map((i) => [i.id, i.type, i.student_response, i.result, i.latency,
        i.correct_responses[0].pattern]), [
        ['e1q1', 'fill-in', 'y', 'correct', '00:00:05.12', 'y'],
        ['e1q2', 'fill-in', '+', 'correct', '00:00:09', '+'],
        ['e1q3', 'fill-in', '', 'wrong', '00:00:00.8', line.questions[2].expected],
      ]);
    }
  });

  test('a practice reported to a SCORM 2004 platform', async () => {
    const cases = [
      // the platform's passing score, the success status
      [{}, 'failed'],
      [{ scaled_passing_score: '0.3' }, 'passed'],
    ];
    for (const [data, success] of cases) {
      const { cmi } = await platformData('2004', data);
      assert.equal(cmi.state, 2, 'terminated');
      assert.deepEqual(cmi.score, { scaled: '0.375', raw: '1.5', min: '0', max: '4' });
      assert.equal(cmi.completion_status, 'completed');
      assert.equal(cmi.success_status, success);
      assert.match(cmi.session_time, /^PT\d+(\.\d+)?S$/);
      const question = 'urn:onp:level:2:seed:7:equation:(2%2B3)*4%3D:question:';
      assert.deepEqual(Object.values(cmi.interactions).map((i) => [i.id, i.type, i.learner_response, i.result,
        i.latency]), [
        [question + 1, 'fill-in', 'y', 'correct', 'PT5.12S'],
        [question + 2, 'fill-in', '+', 'correct', 'PT9S'],
        [question + 3, 'fill-in', '', 'incorrect', 'PT0.8S'],
      ]);
    }
  });

  test('a test of two equations reported to a SCORM 2004 platform', async () => {
    const { frame, cmi, close } = await launch('2004', {}, '&test=2');
    const first = { ...reportLine(), mode: 'test', number: 1 };
    await report(frame, first);
    const during = await cmi();
    assert.equal(during.state, 1, 'the test goes on');
    assert.equal(during.completion_status, 'incomplete');
    assert.deepEqual(during.score, { scaled: '0.375', raw: '1.5', min: '0', max: '4' });
    const all = { ...reportLine().totals.score, raw: 4, scaled: 1 };
    await report(frame, { ...first, number: 2, seed: 8, totals: { ...first.totals, score: all } });
    const ended = await cmi();
    assert.equal(ended.state, 2, 'terminated');
    assert.deepEqual(ended.score, { scaled: '0.6875', raw: '5.5', min: '0', max: '8' });
    assert.deepEqual([ended.completion_status, ended.success_status], ['completed', 'passed']);
    const ids = Object.values(ended.interactions).map((i) => i.id.replace(/^urn:onp:level:2:seed:(\d+):.*:question:/, '$1 '));
    assert.deepEqual(ids, ['7 1', '7 2', '7 3', '8 1', '8 2', '8 3']);
    await close();
  });
});
