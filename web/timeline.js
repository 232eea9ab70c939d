  // The timeline under the screen: a slider of the run's steps in its three stages, the step
  // shown marked; a drag, a click or a key on it shows that step.
  // A part of the page's one script function (shell.html), joined into it at build.
  const timelineEl = document.getElementById('timeline');
  const thumbEl = timelineEl.querySelector('.thumb');
  const segmentEls = [...timelineEl.querySelectorAll('.segment')];
  let timelineShown = { id: 0, count: 0 };  // the table the segments were drawn for
  let wanted = 0;          // the step a drag or a key asks for, until the run shows it
  let wantedSent = 0;      // the last of them handed to the run
  let dragging = false;

  // A new run starts from no step asked for, unless it goes to one (a review).
  function resetTimeline(run) {
    wanted = wantedSent = run.goTo || 0;
  }

  function stepCount() {
    return table && table.count > 0 ? table.count : 0;
  }

  // The stages' shares of the run: each stage's rows end at its outcome's row.
  function drawSegments(count) {
    const ends = [...table.outcomes.keys()].sort((a, b) => a - b);
    let from = 0;
    segmentEls.forEach((segment, n) => {
      const stage = segment.dataset.stage;
      const end = ends.find((i) => table.outcomes.get(i).stage === stage);
      const rows = end === undefined ? 0 : end + 1 - from;
      segment.hidden = rows <= 0;
      segment.style.flexGrow = String(Math.max(rows, 0));
      if (end !== undefined) from = end + 1;
      if (n === segmentEls.length - 1 && from < count) segment.style.flexGrow = String(rows + count - from);
    });
  }

  function valueText(k, count) {
    const row = rowAt(k - 1);
    const place = k === count ? tr('The end')
      // TRANSLATORS: the timeline's value: {1} the step shown, {2} the steps of the run.
      : fill(tr('Step {1} of {2}'), k, count - 1);
    // The stage's name is the program's (its catalog has it).
    // TRANSLATORS: the timeline's value said in full: {1} "Step 3 of 20" or "The end", {2} the
    // stage (validation, conversion, evaluation), {3} the step's explanation.
    return row ? fill(tr('{1}, {2}: {3}'), place, tr(row.stage), row.explanation) : place;
  }

  function drawTimeline() {
    const count = stepCount();
    const practising = active && active.practice && state !== 'wait' && state !== 'ended';
    timelineEl.hidden = count < 2 || practising;
    if (timelineEl.hidden) return;
    if (timelineShown.id !== table.id || timelineShown.count !== count) {
      drawSegments(count);
      timelineShown = { id: table.id, count };
      timelineEl.setAttribute('aria-valuemax', String(count));
    }
    const k = Math.max(1, Math.min(count, wanted || inView.step || 1));
    thumbEl.style.left = ((k - 1) / (count - 1)) * 100 + '%';
    if (timelineEl.getAttribute('aria-valuenow') !== String(k)) timelineEl.setAttribute('aria-valuenow', String(k));
    const text = valueText(k, count);
    if (timelineEl.getAttribute('aria-valuetext') !== text) timelineEl.setAttribute('aria-valuetext', text);
    // One step asked of the run per frame, the latest: a drag across 100000 steps sends no more.
    // The thumb stands at it until the run shows it paused.
    if (wanted && wanted !== wantedSent) {
      wantedSent = wanted;
      showStep(wanted);
    } else if (wanted && inView.step === wanted && inView.paused && !dragging) {
      wanted = wantedSent = 0;
    }
  }

  function askStep(k) {
    const count = stepCount();
    if (!count) return;
    wanted = Math.max(1, Math.min(count, Math.round(k)));
    requestFrame();
  }

  function stepAtPointer(event) {
    const box = timelineEl.querySelector('.segments').getBoundingClientRect();
    const share = Math.max(0, Math.min(1, (event.clientX - box.left) / (box.width || 1)));
    return 1 + share * (stepCount() - 1);
  }

  function wireTimeline() {
    timelineEl.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      dragging = true;
      timelineEl.setPointerCapture(event.pointerId);
      askStep(stepAtPointer(event));
      event.preventDefault();
      timelineEl.focus({ preventScroll: true });
    });
    timelineEl.addEventListener('pointermove', (event) => {
      if (dragging) askStep(stepAtPointer(event));
    });
    const release = () => {
      dragging = false;
      requestFrame();
    };
    timelineEl.addEventListener('pointerup', release);
    timelineEl.addEventListener('pointercancel', release);
    // The keys of a slider; the viewer's other keys (Space, +, -) go on to the run.
    timelineEl.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const from = wanted || inView.step || 1;
      const moves = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: 10, PageDown: -10 };
      if (event.key in moves) {
        askStep(from + moves[event.key]);
      } else if (event.key === 'Home' || event.key === 'End') {
        askStep(event.key === 'Home' ? 1 : stepCount());
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    });
  }
