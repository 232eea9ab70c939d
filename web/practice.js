  // Practice on the page: the field where the learner answers each question, and the run and
  // link of a practice (practice=1, level=, seed=, retry=1, student=, test=N).
  // A part of the page's one script function (shell.html), joined into it at build.
  const answerForm = document.getElementById('answer');
  const answerField = document.getElementById('answer-field');
  const questionEl = document.getElementById('question');
  let fullSyntax = false;  // syntax=full in the link, which also allows level=5
  const noteEl = document.getElementById('question-note');
  const totalEl = document.getElementById('total');
  // The link's practice: { level, seed, number, retry, made } of equations made from a seed (the
  // number-th so far), or { list, at } of a teacher's list (eqs=); null: plain runs.
  let practice = null;
  let total = { right: 0, asked: 0 };  // the answers of the series' equations before this one
  let asked = { question: '', note: '' };  // the question shown, and what is said of the last try

  // The program asks a question (an empty one: the field goes away); the status line, and so the
  // live region, says it too. The field takes the focus only if the page has it already.
  function ask(question, note, typed) {
    if (question === '') {
      // A field that goes away would take the focus with it, out of the stage: the screen keeps
      // it, so that the next question's field takes it again.
      if (answerForm.contains(document.activeElement)) screenEl.focus({ preventScroll: true });
      answerForm.hidden = true;
      return;
    }
    answerForm.hidden = false;
    asked = { question, note };
    questionEl.textContent = question;
    noteEl.textContent = note;
    answerField.value = typed || '';  // what was typed ahead while the run played
    // The reader is in the stage, or on the page itself (not a frame) with nothing focused.
    const here = stageEl.contains(document.activeElement) ||
        (window === window.top && document.activeElement === document.body);
    if (document.hasFocus() && here) {
      answerField.focus({ preventScroll: true });
      bringIntoView(answerForm);
    }
  }

  // What a question says in the live region: the verdict on the last try first, then the
  // question, each a sentence.
  function askedText() {
    return [asked.note, asked.question].map(sentence).filter(Boolean).join(' ');
  }

  // `n` at the end of a practice: the series' next equation, the next drawn from its seed or the
  // next of its list, with the answers so far counted.
  function nextInSeries(p, end) {
    total = { right: total.right + end.right, asked: total.asked + end.asked };
    if (p.list) {
      practice.at = p.at + 1;
      linkEquation = practice.list[practice.at];
    } else {
      practice.number = p.number + 1;
      linkEquation = madeEquation(p.level, p.seed, practice.number);
    }
    fields[0].value = fieldText(linkEquation);
    updateLink();
    return fromFields();
  }

  // The running total of a series, from its second equation on.
  function showTotal(run) {
    totalEl.hidden = !run.practice || total.asked === 0;
    // TRANSLATORS: a series of practice equations: {1} the answers right and {2} the answers
    // asked in the equations before this one.
    if (!totalEl.hidden) totalEl.textContent = fill(tr('Before this equation, in this series: {1} of {2} answers right.'), total.right, total.asked);
  }

  function giveAnswer(text) {
    if (!Module._onp_answer) return;
    const s = allocString(text);
    Module._onp_answer(s.pointer);
    Module._free(s.pointer);
  }

  // The `number`-th equation of `level` made from `seed`, as onp --practice and --worksheet
  // make them.
  function madeEquation(level, seed, number = 1) {
    const s = allocString(String(seed));
    const pointer = Module._onp_make_equation(level, s.pointer, number);
    Module._free(s.pointer);
    const heap = Module.HEAPU8 || HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) ++end;
    const bytes = heap.slice(pointer, end);
    Module._free(pointer);
    return bytes;
  }

  // practice=1 in the link: level= (1 to 4, 5 with syntax=full; 2 by default) and seed= (a
  // number; one of its own otherwise) make the equations unless eq= gives one or eqs= a list of
  // them; retry=1 allows a second try.
  function practiceFromLink(query, text) {
    if (!(query.has('practice') && text('practice') === '1') && !query.has('test')) return null;
    const level = query.has('level') ? Math.min(fullSyntax ? 5 : 4, Math.max(1, parseInt(text('level'), 10) || 2)) : 2;
    const seed = query.has('seed') && /^[0-9]{1,19}$/.test(text('seed')) ? text('seed')
      : String(Math.floor(Math.random() * 1000000));
    // student= names the learner in the report; test=N asks N made equations, feedback held.
    const test = query.has('test') && /^[1-9][0-9]{0,2}$/.test(text('test')) ? Number(text('test')) : 0;
    const list = query.has('eq') ? null : linkList(location.search, 'eqs');
    return { level, seed, number: 1, retry: query.has('retry') && text('retry') === '1',
      made: !query.has('eq') && !list, list, at: 0, student: query.has('student') ? text('student') : '', test };
  }

  function wirePractice() {
    answerField.maxLength = 64;  // the longest answer there can be: a longer one is refused as typed
    answerForm.addEventListener('submit', (event) => {
      event.preventDefault();
      giveAnswer(answerField.value);
    });
    for (const button of answerForm.querySelectorAll('[data-answer]')) {
      button.addEventListener('click', () => giveAnswer(button.dataset.answer));
    }
    answerField.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') sendKey('Escape');
    });
  }
