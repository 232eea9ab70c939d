// Every step explained: the explanation line, the table's marked row and the live region.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  fast, wide, listen, explainTable, tableCells, escaped, query, trimmed, assertSameText, openPage,
  closePage, waitForState, waitForStatus, expectMemoryScreen, waitForStep, waitForScanned,
  launchBrowser, closeBrowser
} from './helpers.mjs';

before(launchBrowser);
after(closeBrowser);

describe('every step explained', () => {
  const laptop = { viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' };

  // The rows the table marks as the step shown, as the text of their cells.
  function markedRows(page) {
    return page.$$eval('#steps-rows [aria-current]', (rows) =>
      rows.map((row) => [...row.children].map((cell) => cell.textContent)));
  }

  // The explanation line and the marked row are the native table's row of step k (its last row
  // for the end), and the marked row stands in the view of the table's box.
  // Paused, the status line carries the explanation and the explanation line is empty: it is
  // shown once.
  async function expectStepExplained(page, table, k) {
    const row = table[k - 1];
    await page.waitForFunction((text) => {
      const line = document.getElementById('explanation').textContent;
      return line === text || (line === '' && document.getElementById('status').textContent.includes(text));
    }, row.explanation, { timeout: 10000 })
        .catch(async () => assert.fail(`the explanation line says "${await page.textContent('#explanation')}" ` +
            `and the status line "${await page.textContent('#status')}" for step ${k}'s "${row.explanation}"`));
    await page.waitForFunction((step) => {
      const marked = document.querySelectorAll('#steps-rows [aria-current]');
      return marked.length === 1 && marked[0].children[0].textContent === step;
    }, tableCells(row)[0], { timeout: 10000 }).catch(() => {});
    assert.deepEqual(await markedRows(page), [tableCells(row)]);
    // The rows out of view have an estimated height until they come into it: the box may take a
    // few frames to settle.
    const placed = () => page.$eval('#steps-rows [aria-current]', (marked) => {
      const box = document.getElementById('steps-box');
      const outer = box.getBoundingClientRect();
      const head = box.querySelector('.head').getBoundingClientRect();
      const at = marked.getBoundingClientRect();
      return at.top >= head.bottom - 1 && at.bottom <= outer.top + box.clientTop + box.clientHeight + 1 ? null
        : `the marked row at ${at.top}-${at.bottom}, the box's rows at ${head.bottom}-${outer.bottom}`;
    });
    let fault = await placed();
    for (const end = Date.now() + 5000; fault && Date.now() < end; fault = await placed()) {
      await page.evaluate(() => new Promise(requestAnimationFrame));
    }
    assert.equal(fault, null);
  }

  // Paused at a step (step mode in the conversion, stepped on to the step that the table says
  // is "conversion 6: -") and at the end of a run.
  const kShown = [
    ['2+3*4-5= paused in the conversion at "conversion 6: -"', '2+3*4-5=', ['0', '-1', '0'],
      (table) => table.findIndex((row) => row.stage === 'conversion' && row.position === 6) + 1],
    ['12+34= at its end', '12+34=', ['0', '0', '0'], (table) => table.length],
  ];
  for (const [name, equation, delays, stepOf] of kShown) {
    test(`the explanation line and the marked row: ${name}`, async () => {
      const table = explainTable(equation);
      const k = stepOf(table);
      const record = await openPage(query(equation, delays, 'none') + fast, laptop);
      const { page } = record;
      if (k < table.length) {
        const first = await waitForStep(page, 0);
        for (let step = first; step < k; ++step) await page.keyboard.press('.');
        await waitForStep(page, k);
        await waitForStatus(page, new RegExp(`  step ${k} of ${table.length - 1}  conversion 6: -  `));
      } else {
        await waitForState(page, 'ended');
      }
      await expectStepExplained(page, table, k);
      await expectMemoryScreen(page, equation, delays, k < table.length ? k : 0);
      await closePage(record);
    });
  }

  // A row chosen in the table shows that step: an earlier one at once, a later one by the run
  // drawing on; the status line names it and the screen is the memory screen of that step.
  const kChosen = [
    ['a click on an earlier row at the final wait', ['0', '0', '0'], 'wait', 'click', 15],
    ['Enter on a row reached with the arrow keys at the final wait', ['0', '0', '0'], 'wait', 'arrows', 20],
    ['a click on a later row while the run plays', ['300', '300', '300'], 'running', 'click', 22],
    ['Enter on a row reached with End and Up at the first key wait', ['0', '0', '0'], 'start', 'end-up', 12],
  ];
  for (const [name, delays, moment, how, k] of kChosen) {
    test(`a row shows its step: ${name}`, async () => {
      const equation = '2+3*4-5=';
      const table = explainTable(equation);
      const record = await openPage(query(equation, delays) + (moment === 'running' ? '' : fast), laptop);
      const { page } = record;
      await waitForState(page, 'start');
      if (moment !== 'start') await page.keyboard.press('Enter');
      if (moment === 'running') await waitForScanned(page, 1);
      await waitForState(page, moment);
      await page.waitForSelector('#steps-rows [data-index="25"]', { state: 'attached', timeout: 10000 });
      const rowOf = (step) => `#steps-rows [data-index="${step - 1}"]`;
      if (how === 'click') {
        await page.click(rowOf(k));
      } else {
        await page.focus(rowOf(1));
        if (how === 'end-up') {
          await page.keyboard.press('End');
          for (let step = table.length; step > k; --step) await page.keyboard.press('ArrowUp');
        } else {
          for (let step = 1; step < k; ++step) await page.keyboard.press('ArrowDown');
        }
        assert.equal(await page.evaluate(() => document.activeElement.dataset.index), String(k - 1),
            `the focus after ${k - 1} presses of ${how}`);
        await page.keyboard.press('Enter');
      }
      await waitForStep(page, k);
      const row = table[k - 1];
      await waitForStatus(page, new RegExp(`^paused .* step ${k} of ${table.length - 1}  ` +
          escaped(`${row.stage} ${row.position}: ${row.character}  `)));
      await expectStepExplained(page, table, k);
      await expectMemoryScreen(page, equation, delays, k);
      await closePage(record);
    });
  }

  // On a phone the table stands below the stage, out of the window: as the marked row moves down
  // its box scrolls to it, and the page stands where it stands without the table.
  test('following the step shown scrolls the table\'s box, never the page', async () => {
    const equation = '2+3*4-5=';
    const stood = {};
    for (const open of [true, false]) {
      const record = await openPage(query(equation, [0, 0, 0]) + fast,
          { viewport: { width: 390, height: 844 }, reducedMotion: 'reduce' });
      const { page } = record;
      await waitForState(page, 'start');
      await page.$eval('#steps-details', (details, open) => { details.open = open; }, open);
      await page.keyboard.press('Enter');
      await waitForState(page, 'wait');
      await waitForStatus(page, /^press any key to end/);
      if (open) await expectStepExplained(page, explainTable(equation), 26);
      stood[open] = await page.evaluate(() => [scrollY, document.getElementById('steps-box').scrollTop]);
      await closePage(record);
    }
    assert.equal(stood[true][0], stood[false][0], 'the page\'s scroll with the table and without it');
    assert.ok(stood[true][1] > 0, 'the table\'s box scrolled to the end\'s row');
  });

  test('a long table lists the rows around the step shown; the arrows and its buttons list the others', async () => {
    const equation = wide(300);
    const table = explainTable(equation);
    const record = await openPage(query(equation, [0, 0, 0]) + fast, laptop);
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await waitForState(page, 'wait');
    await expectStepExplained(page, table, table.length);
    const listed = () => page.$$eval('#steps-rows [data-index]', (rows) => rows.map((row) => Number(row.dataset.index)));
    const focused = () => page.evaluate(() => Number(document.activeElement.dataset.index));
    let rows = await listed();
    assert.ok(rows.length <= 200 && rows.at(-1) === table.length - 1, `rows ${rows[0]} to ${rows.at(-1)}`);
    // Up from the first row listed: the row before it, listed now and focused.
    const first = rows[0];
    await page.focus(`#steps-rows [data-index="${first}"]`);
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction((i) => document.activeElement.dataset?.index === String(i), first - 1, { timeout: 10000 });
    rows = await listed();
    assert.ok(rows.length <= 200 && rows.includes(first - 1), `rows ${rows[0]} to ${rows.at(-1)}`);
    // The button above the rows lists those before them, the last of them focused.
    const before = rows[0];
    await page.click('#steps-rows button');
    await page.waitForFunction((i) => document.activeElement.dataset?.index === String(i), before - 1, { timeout: 10000 });
    assert.equal(await focused(), before - 1);
    assert.deepEqual(await page.$eval(`#steps-rows [data-index="${before - 1}"]`,
        (row) => [...row.children].map((cell) => cell.textContent)), tableCells(table[before - 1]));
    // Enter on it shows that step.
    await page.keyboard.press('Enter');
    await waitForStep(page, before);
    await expectStepExplained(page, table, before);
    await closePage(record);
  });

  // What the live region says, each text as it comes: how each stage came out, in order, and
  // while the run plays nothing else but the status line's own messages.
  const kSaid = [
    ['a valid run', '(2+3)*4=', [
      'Validation: valid: every character passed and the last one is =.',
      'Conversion: ONP string complete: 2 3 + 4 *.',
      'Evaluation: result 20: the one value on the stack.']],
    ['a fault', '2++3=', [
      "Validation: + may not come after +: + is an operator; Invalid character '+' at position 3 " +
          '(cannot use operator as element).']],
    ['a failure', '8/(2-2)=', [
      'Validation: valid: every character passed and the last one is =.',
      'Conversion: ONP string complete: 8 2 2 - /.',
      'Evaluation: 8 / 0: division by zero; the / at position 5 of the ONP string is character 2 ' +
          'of the equation.']],
  ];
  for (const [name, equation, outcomes] of kSaid) {
    test(`the live region says how each stage came out: ${name}`, async () => {
      const record = await openPage(query(equation, [0, 0, 0], 'none'), { init: listen });
      const { page } = record;
      await waitForState(page, 'ended');
      await page.waitForFunction(() => /Finished in/.test(window.said.at(-1) ?? ''), null, { timeout: 5000 });
      const said = await page.evaluate(() => window.said);
      assert.equal(await page.getAttribute('#spoken', 'aria-live'), 'polite');
      // Each outcome once, in order; beside them only the status line's messages.
      const found = outcomes.map((outcome) => said.findIndex((text) => text.includes(outcome)));
      assert.ok(found.every((at, i) => at >= 0 && (i === 0 || at > found[i - 1])),
          `outcomes at ${found} of ${JSON.stringify(said)}`);
      const kStatus = /^(press any key to start|Running\.|press any key to end {2}\(Left: step back, r: again, \? keys\)( {2}.+)?|Finished in [\d.]+ s\.)$/;
      for (const text of said) {
        const rest = outcomes.reduce((left, outcome) => left.replace(outcome, ''), text).trim();
        assert.ok(rest === '' || rest.split(/(?<=\.) (?=[A-Zp])/).every((part) => kStatus.test(part)),
            `"${text}" says more than the outcomes and the status line`);
      }
      assert.equal(said.join('\n').split(outcomes[0]).length, 2, 'the first outcome said once');
      await closePage(record);
    });
  }

  // Step mode in the conversion pauses at each of its steps but the two at the '=', fixed waits,
  // which play on: the stage's outcome is said as the run passes its last step.
  test('the live region says the explanation of each step shown paused, then the stage\'s outcome', async () => {
    const equation = '(2+3)*4=';
    const table = explainTable(equation);
    const record = await openPage(query(equation, [0, -1, 0], 'none') + fast, { init: listen });
    const { page } = record;
    const first = await waitForStep(page, 0);
    const last = table.findLastIndex((row) => row.stage === 'conversion' && row.character !== '=') + 1;
    const expectSaid = (what, wanted) => page.waitForFunction(
        (wanted) => wanted.every((part) => (window.said.at(-1) ?? '').includes(part)), wanted, { timeout: 10000 })
        .catch(async () => assert.fail(`${what}: "${await page.evaluate(() => window.said.at(-1))}"`));
    for (let k = first; k <= last; ++k) {
      if (k > first) await page.keyboard.press('.');
      await expectSaid(`step ${k}`, [`Step ${k} of ${table.length - 1}`, table[k - 1].explanation.replace(/\.$/, '')]);
    }
    await page.keyboard.press('.');
    await expectSaid('the conversion\'s outcome', ['Conversion: ONP string complete: 2 3 + 4 *.']);
    await closePage(record);
  });

  test('thirty quick steps are said once, the last, without the keys or the speed', async () => {
    const equation = '1+2+3+4+5+6+7+8+9+1+2+3+4+5+6+7+8+9=';
    const record = await openPage(query(equation, [-1, -1, -1]), { init: listen });
    const { page } = record;
    await waitForState(page, 'start');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => (window.said.at(-1) ?? '').includes('Step 1 of'), null, { timeout: 10000 });
    const before = await page.evaluate(() => window.said.length);
    for (let i = 0; i < 30; ++i) await page.keyboard.press('.', { delay: 0 });
    await page.waitForFunction(() => (window.said.at(-1) ?? '').includes('Step 31 of'), null, { timeout: 10000 });
    const burst = await page.evaluate((n) => window.said.slice(n), before);
    assert.equal(burst.length, 1, JSON.stringify(burst));
    assert.ok(!burst[0].includes('(? keys)') && !/  x1  /.test(burst[0]), burst[0]);
    await closePage(record);
  });

  test('the frame\'s solid cells are hidden from assistive technology, and drawn and copied as before', async () => {
    const equation = '(2+3)*4=';
    const record = await openPage(query(equation, [0, 0, 0], 'none') + fast, laptop);
    const { page, context } = record;
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await waitForState(page, 'ended');
    const model = await expectMemoryScreen(page, equation, ['0', '0', '0']);
    const wrong = await page.$$eval('#screen span[class^="f"]', (spans) => spans.filter((span) => {
      const [, f, b] = /f(\d+) b(\d+)/.exec(span.className);
      return (f === b) !== (span.getAttribute('aria-hidden') === 'true');
    }).map((span) => span.className));
    assert.deepEqual(wrong, []);
    assert.ok(await page.locator('#screen span[aria-hidden="true"]').count() > 0, 'the frame is drawn');
    const heard = await page.locator('#screen').ariaSnapshot();
    assert.ok(!heard.includes('#') && heard.includes('RESULT: 20'), heard);
    // A copy of the whole screen still holds the frame's cells, as the text output writes them:
    // '#' for a solid cell, a blank for black on black.
    await page.evaluate(() => getSelection().selectAllChildren(document.getElementById('screen')));
    await page.keyboard.press('Control+C');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const glyph = ([ch, at]) => (at >= 0 && (at & 15) === ((at >> 4) & 15)
      ? ((at & 15) === 0 ? ' ' : '#') : String.fromCharCode(ch));
    const rows = trimmed(model.rows).map((row) => row.map(glyph).join(''));
    assert.ok(rows.some((row) => row.includes('#')), 'the frame is copied as # cells');
    const lines = (text) => text.split('\n').map((row) => row.trimEnd()).join('\n').replace(/\n+$/, '');
    assertSameText(lines(copied), lines(rows.join('\n')), 'the copy of the screen');
    await closePage(record);
  });

  // What the live region says, as whole sentences: an action from a page of (2+3)*4= and the
  // texts said from then on, each of which must be said, in order, and nothing that must not.
  const kSentences = [
    { what: 'the end', search: '', act: async (page) => { await page.keyboard.press('Enter'); await waitForState(page, 'wait'); },
      said: ['Validation: valid: every character passed and the last one is =.',
        'Conversion: ONP string complete: 2 3 + 4 *.', 'Evaluation: result 20: the one value on the stack.'],
      never: /press any key|\(|result 20.*result 20/ },
    { what: 'a step back at the end', search: '',
      act: async (page) => {
        await page.keyboard.press('Enter');
        await waitForState(page, 'wait');
        await page.waitForFunction(() => window.said.some((text) => text.includes('Evaluation:')));
        await page.evaluate(() => window.said.splice(0));
        await page.keyboard.press(',');
        await page.keyboard.press(',');
      },
      said: ['Step 22 of 23, evaluation: push 4; the stack holds 5 4.'] },
    { what: 'the timeline\'s End from step 2', search: '&delays=-1,-1,-1',
      act: async (page) => {
        await page.keyboard.press('Enter');
        await page.keyboard.press('.');
        await waitForStep(page, 2);
        await page.waitForSelector('#timeline:not([hidden])', { timeout: 10000 });
        await page.evaluate(() => window.said.splice(0));
        await page.focus('#timeline');
        await page.keyboard.press('End');
      },
      said: ['Validation: valid', 'Conversion: ONP string complete: 2 3 + 4 *.', 'Evaluation: result 20'] },
    { what: 'an embed before the reader is in it, then at its focus', search: '&embed=1',
      act: async (page) => {
        await waitForState(page, 'start');
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));  // past the settling time
        assert.deepEqual(await page.evaluate(() => window.said), [], 'nothing said before');
        await page.focus('#screen');
      },
      said: ['Press a key or click the screen to start.'] },
  ];
  for (const { what, search, act, said, never } of kSentences) {
    test(`the live region: ${what}`, async () => {
      const base = search.includes('delays') ? query('(2+3)*4=', [-1, -1, -1]).replace(/&delays=[^&]*/, '') : query('(2+3)*4=', [0, 0, 0]);
      const record = await openPage(base + search, { init: listen });
      const { page } = record;
      await waitForState(page, 'start');
      await act(page);
      await page.waitForFunction((wanted) => {
        const text = window.said.join(' ');
        let at = 0;
        return wanted.every((part) => (at = text.indexOf(part, at)) >= 0);
      }, said, { timeout: 10000 }).catch(async () => assert.fail(JSON.stringify(await page.evaluate(() => window.said))));
      if (never) {
        const all = await page.evaluate(() => window.said.join(' '));
        assert.doesNotMatch(all, never);
      }
      await closePage(record);
    });
  }

  test('keys=none at 320 px ends with the fault in view', async () => {
    const equation = '1+2+3+4+5+6+7+8+9+1+2+3+4+5+6+7+8+9+1+2+3+4+5+6++7=';
    const fault = explainTable(equation).at(-1);
    assert.equal(fault.stage, 'validation');
    const record = await openPage(query(equation, [0, 0, 0], 'none') + fast, { viewport: { width: 320, height: 568 } });
    const { page } = record;
    await waitForState(page, 'ended');
    // The faulty character's column (the equation's row starts at column 51) stands in the
    // screen's box, right of the panel that sticks at its left.
    await page.waitForFunction((column) => {
      const screen = document.getElementById('screen');
      const probe = document.createElement('span');
      probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
      probe.textContent = '0'.repeat(1000);
      screen.append(probe);
      const cell = probe.getBoundingClientRect().width / 1000;
      probe.remove();
      const x = parseFloat(getComputedStyle(screen).paddingLeft) + column * cell - screen.scrollLeft;
      return x >= 15 * cell && x + cell <= screen.clientWidth;
    }, 51 + fault.position - 1, { timeout: 10000 });
    await closePage(record);
  });
});
