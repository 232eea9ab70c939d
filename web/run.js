  // A run on the C++ side, the keys sent to it, and the link of a run.
  // A part of the page's one script function (shell.html), joined into it at build.

  function setState(s) {
    state = s;
    if (s === 'ended') runMs = Math.round(performance.now() - runStarted);
    // Practice: the table of every step would give the answers away; it comes at the end.
    if (active && active.practice && (s === 'wait' || s === 'ended')) {
      stepsSection.hidden = false;
      askTable(active.equation);
    }
    // At the final wait the view goes back to the faulty character, or to the result.
    if (s === 'wait') follow = endColumn();
    // keys=none: the page presses a key at the run's first wait for a key and at its last,
    // once each, when the program waits for it.
    const run = active;
    if (run && run.autoKeys && (s === 'start' || s === 'wait') && !run.pressed[s]) {
      run.pressed[s] = true;
      queueMicrotask(() => { if (active === run) sendKey('Enter'); });
    }
    // start=visible: the first key wait passes once the page has been seen.
    if (run && run.seen && s === 'start' && !run.pressed.seen) {
      run.pressed.seen = true;
      queueMicrotask(() => { if (active === run) sendKey('Enter'); });
    }
    // A review of an ended run goes to the step asked for from its first key wait.
    if (run && run.goTo && s === 'start') {
      const k = run.goTo;
      run.goTo = 0;
      queueMicrotask(() => { if (active === run) showStep(k); });
    }
    requestFrame();
  }

  function allocBytes(bytes) {
    return { pointer: programBytes(Module, bytes), length: bytes.length };
  }

  function allocString(text) {
    return allocBytes(new TextEncoder().encode(text));
  }

  // One run; resolves when the C++ side has returned from it, with what a practice tells of
  // its end: whether `n` asked for the next equation, and the answers right and asked.
  function runOnce(run) {
    return new Promise((resolve) => {
      const strings = [allocBytes(run.equation), ...run.delays.map(allocString)];
      runDone = (code, next, right, asked) => {
        strings.forEach((s) => Module._free(s.pointer));
        resolve({ next, right, asked });
      };
      active = run;
      lastRun = run;
      ++runNumber;
      runStarted = performance.now();
      setState('running');
      inView = { step: 0, paused: false };
      resetTimeline(run);
      passed = [];
      goingTo = goingFrom = 0;
      spokenStatus = '';
      resetExplanation();
      stepsSection.hidden = Boolean(run.practice);
      showTotal(run);
      const speed = allocString(run.speed);
      strings.push(speed);
      if (run.practice) {
        const p = run.practice;
        const seed = allocString(p.made ? p.seed : '0');
        const student = allocString(p.student || '');
        strings.push(seed, student);
        const more = p.list && p.at < p.list.length - 1 ? 1 : 0;
        Module._onp_practise(strings[0].pointer, strings[0].length, strings[1].pointer,
                             strings[2].pointer, strings[3].pointer, p.made ? p.level : 0,
                             seed.pointer, p.number, p.retry ? 1 : 0, more, speed.pointer,
                             student.pointer, p.made ? p.test || 0 : 0);
        return;
      }
      askTable(run.equation);
      Module._onp_run(strings[0].pointer, strings[0].length, strings[1].pointer,
                      strings[2].pointer, strings[3].pointer, 1, speed.pointer);
    });
  }

  // A run asked for while another goes on ends that one quickly and then starts. Only a run a
  // person asked for (`byPerson`) takes the focus and brings the stage into view: a page that
  // loads with a run, embedded in a course page above all, leaves its host as it is.
  async function requestRun(run, byPerson = true) {
    next = run;
    line = '';
    if (byPerson) {
      screenEl.focus({ preventScroll: true });
      bringIntoView(stageEl);
    }
    if (current) {
      Module._onp_cancel();
      return;
    }
    while (next) {
      const run = next;
      next = null;
      current = runOnce(run);
      const end = await current;
      current = null;
      active = null;
      if (end.next && !next && run.practice) next = nextInSeries(run.practice, end);
    }
  }

  // The last run once more: Restart plays it from its start, a review goes to step k and
  // stays there (a plain run, also after a practice). Neither waits for a key to start, and
  // both wait at the end, where the run can be reviewed again.
  function runAgain(k = 0) {
    if (!lastRun) return false;
    const first = lastRun.first || lastRun;  // the run as asked for, before any review of it
    const again = { ...first, autoKeys: !k, pressed: { wait: true }, goTo: k, first };
    if (k) again.practice = null;
    requestRun(again, !k);
    return true;
  }

  // The key, by its browser name, to the C++ side; true when it takes the key. With no run
  // going on the keys are the browser's, but Restart runs the last run again and Step back
  // shows its last step.
  function sendKey(name) {
    if (!Module._onp_key) return false;
    goingTo = 0;  // a key of the person's own ends the way to a step asked for
    if (!current) {
      if (name === 'r' || name === 'Home') return runAgain();
      if ((name === ',' || name === 'ArrowLeft') && inView.step > 1) return runAgain(inView.step - 1);
      return false;
    }
    const s = allocString(name);
    const taken = Module._onp_key(s.pointer) !== 0;
    Module._free(s.pointer);
    return taken;
  }

  // The run the fields describe now.
  function fromFields(autoKeys = false) {
    return {
      equation: linkEquation || new TextEncoder().encode(fields[0].value),
      delays: fields.slice(1).map((f) => f.value),
      speed: linkSpeed(),
      autoKeys,
      pressed: {},
      // A made equation, or one of a list, stays so while the field holds it; an edited one is
      // given.
      practice: practice && { ...practice, made: practice.made && linkEquation !== null,
        list: linkEquation !== null ? practice.list : null },
    };
  }

  // "Link to this run": the fields as they are now (link.js makes its query).
  function updateLink() {
    link.href = ownTab.href = linkQuery(fromFields(), { palette: paletteEl.value, keysNone: linkKeysNone,
      language: linkLanguage, fullSyntax, theme: linkTheme });
  }

  // The delays of the link, each as given.
  function linkDelays() {
    const list = linkList(location.search, 'delays');
    return list && list.map((bytes) => new TextDecoder().decode(bytes));
  }

  // The link's speed= as given, which the program reads as --speed (any other text: x1); ''
  // without one.
  function linkSpeed() {
    const speed = queryParameters(location.search).get('speed');
    return speed ? new TextDecoder().decode(speed) : '';
  }
