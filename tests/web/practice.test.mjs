// A practice run on the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  axeSource, onpProgram, openPage, closePage, waitForState, waitForStatus, expectMemoryScreen, waitForStep,
  launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('practice', () => {
  // Level 2 from seed 190 is (5-3)*6-0= on every build: the learner's answers, in order.
  const kEquation = '(5-3)*6-0=';
  const kAnswers = ['y', '', '5', '', '3', '-', '', '6', '*', '0', '-', '2', '12', '12', '12'];

  test('a practice run from the link, answered by typing and by clicks', async () => {
    const record = await openPage('?practice=1&level=2&seed=190&delays=0,0,0');
    const { page } = record;
    await waitForState(page, 'start');
    // The same equation as the native program makes from the seed.
    assert.equal(await page.inputValue('#equation'), kEquation);
    assert.equal(await page.isHidden('#steps'), true, 'the table of every step is hidden');
    await page.keyboard.press('Enter');
    const questions = [];
    const notes = [];
    for (let i = 0; i < kAnswers.length; ++i) {
      await page.waitForSelector('#answer:not([hidden])');
      const question = await page.textContent('#question');
      const note = await page.textContent('#question-note');
      questions.push(question);
      notes.push(note);
      // The field is named by the question. The live region says what was said of the last
      // answer, then the question.
      assert.equal(await page.getByRole('textbox', { name: question, exact: true }).count(), 1, question);
      await page.waitForFunction(([q, n]) => {
        const said = document.getElementById('spoken').textContent.toLowerCase();
        const at = said.indexOf(q.split('  ')[0].toLowerCase());
        return at >= 0 && (!n || said.indexOf(n.split('  ')[0].toLowerCase()) === 0);
      }, [question, note]);
      if (i === 4) {
        await page.click('#answer button[data-answer="h"]');  // a hint, then the question again
        await page.waitForFunction(() => document.getElementById('question-note').textContent.includes('a digit goes'));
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
    assert.match(questions[0], /^is \(5-3\)\*6-0= valid\? y, or the position of its first fault/);
    assert.match(questions[1], /^conversion 1: \(  what goes to ONP now\?/);
    assert.match(notes[2], /^right: nothing goes to ONP$/);
    await waitForState(page, 'wait');
    await waitForStatus(page, /validation right, conversion 9 of 10, evaluation 3 of 3, result right/);
    assert.equal(await page.isHidden('#steps'), false, 'the table comes at the end');
    assert.equal(await page.isHidden('#answer'), true);
    await expectMemoryScreen(page, kEquation, ['0', '0', '0']);
    // The link names the practice, not the equation.
    assert.match(await page.getAttribute('#link', 'href'), /^\?practice=1&level=2&seed=190&delays=0,0,0$/);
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

  // Answers each question of the run with the next of `answers`, until the final wait.
  async function answerAll(page, answers) {
    for (const answer of answers) {
      await page.waitForSelector('#answer:not([hidden])');
      const question = await page.textContent('#question');
      await page.fill('#answer-field', answer);
      await page.press('#answer-field', 'Enter');
      await page.waitForFunction((q) => document.getElementById('answer').hidden ||
          document.getElementById('question').textContent !== q, question);
    }
    await waitForState(page, 'wait');
  }

  test('n at the end goes on with the seed\'s next equation and counts the answers so far', async () => {
    const record = await openPage('?practice=1&level=2&seed=190&delays=0,0,0&speed=64');
    const { page } = record;
    await waitForState(page, 'start');
    assert.equal(await page.isHidden('#total'), true);
    await page.keyboard.press('Enter');
    await answerAll(page, kAnswers);
    await waitForStatus(page, /n: next equation/);
    await page.keyboard.press('n');
    await waitForState(page, 'start', { run: 2 });
    // The second equation the native program draws from the seed.
    const sheet = execFileSync(onpProgram, ['--worksheet=2', '--level=2', '--seed=190'], { encoding: 'utf8' });
    const second = /^2\. (\S+)$/m.exec(sheet)[1];
    assert.equal(await page.inputValue('#equation'), second);
    assert.equal(await page.textContent('#total'), `Before this equation, in this series: ${kAnswers.length} of ${kAnswers.length} answers right.`);
    await closePage(record);
  });

  test('eqs= is a teacher\'s list: n goes through it, and its last offers no next', async () => {
    const record = await openPage('?practice=1&eqs=2%2B3%3D,4*5%3D&delays=0,0,0&speed=64');
    const { page } = record;
    await waitForState(page, 'start');
    assert.equal(await page.inputValue('#equation'), '2+3=');
    assert.equal(await page.getAttribute('#link', 'href'), '?practice=1&eqs=2%2B3%3D,4*5%3D&delays=0,0,0&speed=64');
    await page.keyboard.press('Enter');
    await answerAll(page, ['y', '2', '', '3', '+', '5', '5']);
    await waitForStatus(page, /n: next equation/);
    await page.keyboard.press('n');
    await waitForState(page, 'start', { run: 2 });
    assert.equal(await page.inputValue('#equation'), '4*5=');
    await page.keyboard.press('Enter');
    await answerAll(page, ['y', '4', '', '5', '*', '20', '20']);
    await waitForStatus(page, /^\(any key: end/);
    assert.match(await page.textContent('#total'), /: 7 of 7 answers right\.$/);
    await closePage(record);
  });
});
