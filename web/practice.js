  // Practice on the page: the field where the learner answers each question, and the run and
  // link of a practice (practice=1, level=, seed=, retry=1, student=, test=N).
  // A part of the page's one script function (shell.html), joined into it at build.
  const answerForm = document.getElementById('answer');
  const answerField = document.getElementById('answer-field');
  const questionEl = document.getElementById('question');
  let fullSyntax = false;  // syntax=full in the link, which also allows level=5
  let practice = null;  // { level, seed, retry } of the link's practice; null: plain runs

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
    questionEl.textContent = note ? question + ' \u2014 ' + note : question;
    answerField.value = typed || '';  // what was typed ahead while the run played
    if (document.hasFocus() && stageEl.contains(document.activeElement)) {
      answerField.focus({ preventScroll: true });
    }
  }

  function giveAnswer(text) {
    if (!Module._onp_answer) return;
    const s = allocString(text);
    Module._onp_answer(s.pointer);
    Module._free(s.pointer);
  }

  // The equation of `level` made from `seed`, as onp --practice and --worksheet make it.
  function madeEquation(level, seed) {
    const s = allocString(String(seed));
    const pointer = Module._onp_make_equation(level, s.pointer);
    Module._free(s.pointer);
    const heap = Module.HEAPU8 || HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) ++end;
    const bytes = heap.slice(pointer, end);
    Module._free(pointer);
    return bytes;
  }

  // practice=1 in the link: level= (1 to 4, 5 with syntax=full; 2 by default) and seed= (a number; one of its own
  // otherwise) make the equation unless eq= gives one; retry=1 allows a second try.
  function practiceFromLink(query, text) {
    if (!(query.has('practice') && text('practice') === '1') && !query.has('test')) return null;
    const level = query.has('level') ? Math.min(fullSyntax ? 5 : 4, Math.max(1, parseInt(text('level'), 10) || 2)) : 2;
    const seed = query.has('seed') && /^[0-9]{1,19}$/.test(text('seed')) ? text('seed')
      : String(Math.floor(Math.random() * 1000000));
    // student= names the learner in the report; test=N asks N made equations, feedback held.
    const test = query.has('test') && /^[1-9][0-9]{0,2}$/.test(text('test')) ? Number(text('test')) : 0;
    return { level, seed, retry: query.has('retry') && text('retry') === '1', made: !query.has('eq'),
             student: query.has('student') ? text('student') : '', test };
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
