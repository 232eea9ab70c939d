  // The table of every step and its worker, the explanation line and the live region.
  // A part of the page's one script function (shell.html), joined into it at build.
  // The table of the run: onp --explain's rows (Module._onp_explain, JSON), one per step and
  // one for the end. A long equation's table takes the program seconds and tens of megabytes, so
  // a worker runs a copy of the program for it, keeps the rows and hands them over in chunks as
  // the page asks for them: the page is never held up, and keeps only the chunks it uses.
  const kChunk = 500;      // rows handed over at a time
  const kWindow = 200;     // rows the table lists at most: a longer one lists those around a row
  const kKeptChunks = 64;  // chunks the page keeps
  const kPageLimit = 2000;  // without a worker, the longest equation whose table the page makes

  // The worker's side, before the program's own script: it serves once the program is ready.
  function tableWorker(chunk) {
    const serve = tableServer(Module, (message) => postMessage(message), Infinity, chunk);
    const waiting = [];
    let ready = false;
    Module.onRuntimeInitialized = () => {
      ready = true;
      postMessage({ type: 'ready' });
      waiting.splice(0).forEach(serve);
    };
    onmessage = (event) => (ready ? serve(event.data) : waiting.push(event.data));
  }

  let post = null;          // a message to the table's server
  let serverReady = false;  // the worker's copy of the program runs
  let lastExplain = null;   // the last table asked for, asked again of the page if the worker fails

  // The worker is the program's own script (the page's last one) behind tableWorker; a page that
  // gets no worker makes short tables itself.
  function startServer() {
    const inPage = () => {
      const serve = tableServer(Module, (message) => setTimeout(() => tableMessage(message)), kPageLimit, kChunk);
      post = (message) => setTimeout(() => serve(message));
    };
    const program = document.scripts[document.scripts.length - 1];
    try {
      if (!program || !program.text.includes('_onp_explain')) throw new Error('no program');
      const source = `${unpackWasm}\nvar Module = { instantiateWasm: (${instantiateFrom})(() => ${JSON.stringify(packedWasm())}) };\n` +
          `${programBytes}\n${programString}\n${askProgram}\n${useLanguage}\n${pageRows}\n${tableServer}\n(${tableWorker})(${kChunk});\n${program.text}`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      worker.onmessage = (event) => tableMessage(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        worker.terminate();
        if (serverReady) {
          if (table) table.failed = true;
          requestFrame();
          serverReady = false;
          startServer();  // a fresh worker for the next table
        } else {
          inPage();
          if (lastExplain) post(lastExplain);
        }
      };
      post = (message) => worker.postMessage(message);
    } catch {
      inPage();
    }
  }

  // The table of the run going on: count null while it is being made, -1 when it is left out;
  // the rows by chunk; the last row of each stage at once.
  let table = null;
  let tableIds = 0;

  function sameBytes(a, b) {
    return a.length === b.length && a.every((byte, i) => byte === b[i]);
  }

  function askTable(equation) {
    if (table && !table.failed && sameBytes(table.equation, equation)) return;
    table = { id: ++tableIds, equation, count: null, failed: false, outcomes: new Map(),
      chunks: new Map(), asked: new Set() };
    lastExplain = { type: 'explain', id: table.id, equation, language: pageLanguage, fullSyntax };
    post(lastExplain);
  }

  function tableMessage(message) {
    if (message.type === 'ready') serverReady = true;
    if (!table || message.id !== table.id) return;
    if (message.type === 'table') {
      table.count = message.count;
      table.outcomes = new Map(message.outcomes || []);
      // A table of up to half the chunks kept is asked for whole, so that a print lists it all.
      const chunks = Math.ceil(message.count / kChunk);
      if (chunks <= kKeptChunks / 2) for (let c = 1; c < chunks; ++c) rowAt(c * kChunk);
      // The run is at its end already (keys=none: it may have ended).
      if (state === 'wait' || state === 'ended') follow = endColumn();
    }
    if (message.rows) {
      table.chunks.set(message.chunk, message.rows);
      table.asked.delete(message.chunk);
      // The chunks farthest from the step shown go first.
      const near = Math.floor(Math.max(0, inView.step - 1) / kChunk);
      while (table.chunks.size > kKeptChunks) {
        const far = [...table.chunks.keys()].reduce((a, b) => (Math.abs(b - near) > Math.abs(a - near) ? b : a));
        table.chunks.delete(far);
      }
    }
    requestFrame();
  }

  // Row i of the table (0 is step 1's, the last the end's), or null until it has come: then it
  // is asked for.
  function rowAt(i) {
    if (!table || !(table.count > 0) || i < 0 || i >= table.count) return null;
    const chunk = Math.floor(i / kChunk);
    const rows = table.chunks.get(chunk);
    if (rows) return rows[i - chunk * kChunk];
    if (!table.asked.has(chunk)) {
      table.asked.add(chunk);
      post({ type: 'rows', id: table.id, chunk });
    }
    return table.outcomes.get(i) || null;
  }

  // The column the view holds at the end of the run: the faulty character of a run that fails
  // at one (the table's end row tells which), else the column where the result or the fault's
  // message is written.
  function endColumn() {
    const end = table && table.count > 0 ? table.outcomes.get(table.count - 1) : null;
    if (!end || end.position === null || end.byte === null) return kLabelColumn;
    if (end.stage === 'validation') return kEquationColumn + end.position - 1;
    return end.stage === 'evaluation' ? kOnpColumn + end.position - 1 : kLabelColumn;
  }

  // The step in view, as the program tells it (k from 1; the number of steps plus one is the
  // end), and whether it is paused there. The steps passed while playing, and a step shown
  // paused, are kept as ranges [from, to] until the frame says the outcomes of the stages whose
  // last steps are among them; on the way to a step asked for by the table (goingTo) nothing is
  // said until it is there.
  let inView = { step: 0, paused: false };
  let passed = [];
  let goingTo = 0;
  let goingFrom = 0;  // the step shown when the way to goingTo began

  function stepShown(k, paused) {
    const before = inView.step;
    inView = { step: k, paused };
    if (paused || (goingTo && k === goingTo)) {  // shown paused, or at the step asked for
      // A jump forward passes the stages between: their outcomes are said too.
      const from = goingTo ? goingFrom : before;
      if (k !== before) passed.push(from > 0 && k > from ? [from + 1, k] : [k, k]);
      goingTo = 0;
    } else if (!goingTo && k > before) {
      const last = passed[passed.length - 1];
      if (last && last[1] === before) {
        last[1] = k;
      } else {
        passed.push([before + 1, k]);
      }
    }
    requestFrame();
  }

  // What the screen reader hears (the live region): how each stage came out, when the run
  // passes or shows its last step, and the status line when it changes (paused, it carries the
  // explanation of the step shown); while a run plays, nothing else, so that a fast run says no
  // more than that.
  let spokenStatus = '';

  // The ONP string with a blank between its characters: each is a number or an operator of its
  // own, which a screen reader would otherwise read as one number ("23" for 2 and 3).
  function spelled(onp) {
    const cut = onp.startsWith('...') ? 3 : 0;
    return onp.slice(0, cut) + onp.slice(cut).split('').join(' ');
  }

  // How a stage came out, as one sentence: its last row's explanation, and the ONP string that
  // the conversion made.
  function outcomeText(row) {
    // TRANSLATORS: a row of the table for a screen reader: {1} the step's explanation.
    const text = row.stage === 'validation' ? fill(tr('Validation: {1}'), row.explanation)
      // TRANSLATORS: a row of the table for a screen reader: {1} the step's explanation.
      : row.stage === 'evaluation' ? fill(tr('Evaluation: {1}'), row.explanation)
        // TRANSLATORS: a row of the table for a screen reader: {1} the step's explanation, {2} the
        // ONP string so far, spelled out character by character.
        : row.onp ? fill(tr('Conversion: {1}: {2}'), row.explanation, spelled(row.onp))
          // TRANSLATORS: a row of the table for a screen reader: {1} the step's explanation.
          : fill(tr('Conversion: {1}: the ONP string is empty'), row.explanation);
    return /[.!?]$/.test(text) ? text : text + '.';
  }

  // What is to be said, held until the status line has settled: a burst of keys says its last
  // step once.
  let unsaid = [];
  let settleTimer = 0;
  const kSettle = 300;  // ms without a change before it is said

  // `text` as a sentence: its first letter a capital, the runs of blanks between the status
  // line's parts as commas, and a full stop at its end.
  function sentence(text) {
    const plain = text.trim().replace(/\s{2,}/g, ', ');
    if (!plain) return '';
    const capital = plain[0].toUpperCase() + plain.slice(1);
    return /[.!?\u2026]$/.test(capital) ? capital : capital + '.';
  }

  // The status line as it is said: without the keys' hints (in brackets) and the speed, which a
  // reader hears enough of from the buttons.
  function sayable(text) {
    return text.replace(/\([^()]*\)/g, '').replace(/(^|\s)x(?:1\/)?\d+(?=\s|$)/g, '$1');
  }

  // A step shown paused, as one sentence: the step, what it did and the stack.
  function stepSentence(row, count) {
    const what = row.explanation.replace(/\.$/, '');
    const stack = stackText(row);
    // TRANSLATORS: a step said by a screen reader: {1} the step, {2} the steps of the run,
    // {3} the stage (validation), {4} what the step did.
    return row.stage === 'validation' ? fill(tr('Step {1} of {2}, {3}: {4}.'), row.step, count - 1, tr(row.stage), what)
      // TRANSLATORS: as above, and {5} the stack's entries from its bottom.
      : stack ? fill(tr('Step {1} of {2}, {3}: {4}; the stack holds {5}.'), row.step, count - 1, tr(row.stage), what, stack)
        // TRANSLATORS: as above, the stack being empty.
        : fill(tr('Step {1} of {2}, {3}: {4}; the stack is empty.'), row.step, count - 1, tr(row.stage), what);
  }

  // What the live region says of the page as it is now; '' for nothing, null while the row of
  // the step shown has not come. The end of a run is said by its stages' outcomes.
  function spokenText(statusText) {
    if (!answerForm.hidden) return askedText();
    if (state === 'start') return messages.start();
    const row = inView.paused && inView.step > 0 ? rowAt(inView.step - 1) : null;
    if (row && row.step !== null) return stepSentence(row, table.count);
    if (inView.paused && table && table.count > 0 && !row) return null;
    if (row || (state === 'wait' && !(active && active.practice))) return '';
    return sentence(sayable(statusText));
  }

  function announce(statusText) {
    // Until the table has come, what the steps passed did is not known: nothing is said, so that
    // an outcome is never said after what came later (a short run may end first).
    if (passed.length && table && table.count === null && !table.failed) return;
    const text = spokenText(statusText);
    if (text === null) return;
    let changed = false;
    if (passed.length && table) {
      for (const [i, row] of table.outcomes) {
        if (passed.some(([from, to]) => i + 1 >= from && i + 1 <= to)) {
          unsaid.push(outcomeText(row));
          changed = true;
        }
      }
      passed = [];
    }
    if (text !== spokenStatus) {
      spokenStatus = text;
      changed = true;
    }
    if (!changed) return;
    clearTimeout(settleTimer);
    settleTimer = setTimeout(() => {
      const parts = [...unsaid, spokenStatus].filter((part) => part);
      unsaid = [];
      if (parts.length && readerIn) spokenEl.textContent = parts.join(' ');
    }, kSettle);
  }

  // The explanation line: the row of the step in view. It keeps the height of its longest text
  // during a run, so that the screen's font does not change as the explanations come and go.
  let explanationLongest = 0;

  function explain() {
    const i = inView.step - 1;
    const row = i >= 0 ? rowAt(i) : null;
    if (i >= 0) rowAt(i + kChunk / 2);  // the next chunk before it is needed
    // Paused, the status line carries the explanation already: it is shown once.
    const text = row && !statusEl.textContent.includes(row.explanation) ? row.explanation : '';
    if (explanationEl.textContent === text) return;
    explanationEl.textContent = text;
    if (text.length > explanationLongest) {
      explanationLongest = text.length;
      explanationEl.style.minHeight = '';
      explanationEl.style.minHeight = explanationEl.getBoundingClientRect().height + 'px';
    }
  }

  function resetExplanation() {
    explanationLongest = 0;
    explanationEl.style.minHeight = '';
    explanationEl.textContent = '';
  }

  // The table's rows on the page: those of [from, to), which hold the step shown unless the
  // focus is in the table (its reader's place is kept), at most kWindow of them, with a button at
  // either end of a longer table for the rows before and after them.
  let listed = { id: 0, from: 0, to: 0, complete: false };  // what the rows hold
  let listing = { from: 0, to: 0 };                          // what they are to hold
  let rowEls = [];
  let currentRow = null;
  let lastMove = -Infinity;   // when the rows last moved to follow the step shown
  let pendingFocus = -1;      // a row to focus once it is listed
  const kFollowEvery = 250;   // ms: while a run plays, the rows move to follow it this often
  let followTimer = 0;

  // A character of the table as the screen shows it: a blank as ' ', a byte that is no
  // printable ASCII as '?'.
  function characterText(row) {
    if (row.byte === null || row.byte === undefined) return '';
    const ch = row.character === ' ' ? "' '" : row.character === null ? '?' : row.character;
    return row.position + ': ' + ch;
  }

  // The step's number, or 'end' for the end of the run; the stack's entries from the bottom.
  function stepText(row) {
    return row.step === null ? tr('end') : String(row.step);
  }
  function stackText(row) {
    return Array.isArray(row.stack) ? row.stack.join(' ') : String(row.stack || '');
  }

  function equationText(bytes) {
    const text = Array.from(bytes.slice(0, 41), (b) => (b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : '?')).join('');
    return text.length > 40 ? text.slice(0, 40) + '\u2026' : text;
  }

  function stepRow(i, row) {
    const element = document.createElement('div');
    element.setAttribute('role', 'row');
    element.className = 'step';
    element.tabIndex = -1;  // the table is one Tab stop: the row that has it is tabbable()'s
    element.dataset.index = String(i);
    const cells = [[stepText(row), 'n', 'rowheader'], [tr(row.stage), 'stage'], [characterText(row), 'code at'],
      [row.explanation, 'why'], [stackText(row), 'code stack'], [row.onp, 'code onp']];
    for (const [text, className, role = 'cell'] of cells) {
      const cell = document.createElement('span');
      cell.setAttribute('role', role);
      cell.className = className;
      cell.textContent = text;
      element.append(cell);
    }
    return element;
  }

  function moreRow(text, index) {
    const element = document.createElement('div');
    element.setAttribute('role', 'row');
    element.className = 'more';
    const cell = document.createElement('span');
    cell.setAttribute('role', 'cell');
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;  // the arrows list the rows beyond it as well
    button.dataset.to = String(index);
    button.textContent = text;
    cell.append(button);
    element.append(cell);
    return element;
  }

  function spanAround(i) {
    const from = Math.max(0, Math.min(i - kWindow / 2, table.count - kWindow));
    return { from, to: Math.min(table.count, from + kWindow) };
  }

  function setNote(text) {
    if (stepsNote.textContent !== text) stepsNote.textContent = text;
    stepsNote.hidden = text === '';
  }

  function drawTable() {
    if (!table) return;
    const count = table.count;
    if (table.failed || count === null || count < 0) {
      setNote(table.failed ? tr('The table of this run could not be made.')
        : count === null ? tr('The table of this run is being made\u2026')
          : tr('This browser gives the page no worker to make the table of a run this long in, ' +
            'and it would hold the page up: onp --explain prints it.'));
      stepsBox.hidden = stepsHint.hidden = true;
      return;
    }
    setNote('');
    if (stepsBox.hidden) {
      stepsBox.hidden = stepsHint.hidden = false;
      fitTableBox();
    }
    if (!stepsDetails.open) return;
    const now = performance.now();
    const shown = inView.step > 0 ? Math.min(inView.step, count) - 1 : -1;
    if (listed.id !== table.id) {
      listing = spanAround(Math.max(shown, 0));
      // TRANSLATORS: the table's caption: {1} the equation, {2} the number of its steps (the
      // plural's number).
      stepsCaption.textContent = fill(trn('Every step of {1}: {2} step and the end.',
        'Every step of {1}: {2} steps and the end.', count - 1), equationText(table.equation), count - 1) +
          ' ' + tr('The row of the step shown is marked; a click or Enter on a row shows that step.') +
          // TRANSLATORS: {1} the most rows the table lists at once (the plural's number).
          (count > kWindow ? ' ' + fill(trn('{1} row is listed at a time, around the step shown; the ' +
            'buttons at either end list the others.', '{1} rows are listed at a time, around the step ' +
            'shown; the buttons at either end list the others.', kWindow), kWindow) : '');
    } else if (shown >= 0 && (shown < listing.from || shown >= listing.to) &&
               !stepsBox.contains(document.activeElement)) {
      // While the run plays the rows follow it now and then; a step chosen is listed at once.
      const wait = inView.paused ? 0 : lastMove + kFollowEvery - now;
      if (wait <= 0) {
        listing = spanAround(shown);
        lastMove = now;
      } else if (!followTimer) {
        followTimer = setTimeout(() => {
          followTimer = 0;
          requestFrame();
        }, wait);
      }
    }
    if (listed.id !== table.id || listed.from !== listing.from || listed.to !== listing.to || !listed.complete) {
      const rows = [];
      for (let i = listing.from; i < listing.to; ++i) rows.push(rowAt(i));
      const complete = rows.every(Boolean);
      if (complete || listed.id !== table.id) {
        const parts = document.createDocumentFragment();
        // TRANSLATORS: a button of the table: {1} the last step it would list.
        if (listing.from > 0) parts.append(moreRow(fill(tr('List earlier steps (1 to {1})'), listing.from), listing.from - 1));
        rowEls = rows.map((row, n) => row && stepRow(listing.from + n, row));
        parts.append(...rowEls.filter(Boolean));
        // TRANSLATORS: a button of the table: {1} the first step it would list.
        if (listing.to < count) parts.append(moreRow(fill(tr('List later steps ({1} to the end)'), listing.to + 1), listing.to));
        stepsRows.replaceChildren(parts);
        listed = { id: table.id, from: listing.from, to: listing.to, complete };
        currentRow = null;
      }
    }
    const row = shown >= listed.from && shown < listed.to ? rowEls[shown - listed.from] || null : null;
    if (row !== currentRow) {
      for (const marked of stepsRows.querySelectorAll('[aria-current]')) marked.removeAttribute('aria-current');
      if (row) row.setAttribute('aria-current', 'step');
      currentRow = row;
      if (row) keepInBox(row);
    }
    if (pendingFocus >= listed.from && pendingFocus < listed.to && rowEls[pendingFocus - listed.from]) {
      const focused = rowEls[pendingFocus - listed.from];
      pendingFocus = -1;
      focused.focus({ preventScroll: true });
      keepInBox(focused);
    }
    tabbable();
  }

  // The one row of the table that Tab reaches: the focused one, else the marked one, else the
  // first listed.
  function tabbable() {
    const focused = stepsRows.contains(document.activeElement) && document.activeElement.closest('[data-index]');
    const row = focused || currentRow || rowEls.find(Boolean);
    if (!row || row.tabIndex === 0) return;
    for (const other of stepsRows.querySelectorAll('[tabindex="0"]')) other.tabIndex = -1;
    row.tabIndex = 0;
  }

  // Beside the stage (a window at least 1200 px wide) the table stands as high as the window:
  // its box ends inside it, below the heading and the hint, whatever their height, so that the
  // row marked in it is always wholly in view.
  function fitTableBox() {
    if (stepsBox.hidden || !matchMedia('(min-width: 1200px)').matches) {
      stepsBox.style.maxHeight = '';
      return;
    }
    const above = stepsBox.getBoundingClientRect().top - stepsSection.getBoundingClientRect().top;
    const high = sizedByHost ? stageEl.getBoundingClientRect().height : window.innerHeight;
    stepsBox.style.maxHeight = Math.max(120, Math.floor(high - above - 8)) + 'px';
  }

  // Scrolls the table's own box, never the page, so that a row out of its view stands a third
  // of the way down it, below the table's heads, with the rows before it and after it in view.
  // The rows out of view are not laid out and stand at an estimated height: once those that come
  // into view are laid out (the next frames), the row is placed again where it moved.
  function keepInBox(row, tries = 3) {
    const box = stepsBox.getBoundingClientRect();
    const top = box.top + stepsBox.clientTop + stepsBox.querySelector('.head').getBoundingClientRect().height;
    const bottom = box.top + stepsBox.clientTop + stepsBox.clientHeight;
    const at = row.getBoundingClientRect();
    if (at.top >= top && at.bottom <= bottom) return;
    const place = top + Math.max(0, Math.min((bottom - top) / 3, bottom - top - at.height));
    stepsBox.scrollTop += at.top - place;
    if (tries > 1) {
      requestAnimationFrame(() => requestAnimationFrame(() => {
        if (row.isConnected && (row === currentRow || row === document.activeElement)) keepInBox(row, tries - 1);
      }));
    }
  }

  // The focus to row i, listing the rows around it first when it is not listed.
  function focusRow(i) {
    if (!table || !(table.count > 0)) return;
    i = Math.max(0, Math.min(table.count - 1, i));
    if (i < listing.from || i >= listing.to) listing = spanAround(i);
    pendingFocus = i;
    drawTable();
  }

  // A row chosen in the table: that step of the run going on (at its first key wait the run is
  // started first), or of the last run once more when it has ended.
  function showStep(k) {
    if (!Module._onp_show_step) return;
    if (!current || state === 'ended') {
      runAgain(k);
      return;
    }
    if (state === 'start') sendKey('Enter');
    goingFrom = goingTo ? goingFrom : inView.step;
    goingTo = k;
    Module._onp_show_step(k);
  }
