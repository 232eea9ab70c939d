  // The wiring of the page: the palette, the fields, the buttons and the keys.
  // A part of the page's one script function (shell.html), joined into it at build.
  function setPalette(name) {
    const palette = name === 'classic' ? 'classic' : 'clear';
    paletteEl.value = palette;
    screenEl.classList.toggle('classic', palette === 'classic');
    screenEl.classList.toggle('clear', palette === 'clear');
  }

  // bg= in the link: the page's background, and the colours of its text that stand out on it
  // (by its luminance; a transparent one keeps the reader's scheme).
  function setBackground(colour) {
    document.body.style.backgroundColor = colour;
    document.documentElement.style.setProperty('--page', colour);  // the sticky readout's too
    const [r, g, b, a = 1] = getComputedStyle(document.body).backgroundColor.match(/[\d.]+/g).map(Number);
    if (a === 0) return;
    const luminance = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
    document.documentElement.classList.add(luminance > 0.5 ? 'on-light' : 'on-dark');
  }

  function ready() {
    const query = queryParameters(location.search);
    const text = (name) => new TextDecoder().decode(query.get(name));
    choosePageLanguage(query.has('lang') ? text('lang') : '');
    linkKeysNone = query.has('keys') && text('keys') === 'none';
    if (query.has('palette')) setPalette(text('palette'));
    const embed = query.has('embed') && text('embed') === '1';
    document.body.classList.toggle('embed', embed);
    // bg= in the link: the page's background (a CSS colour, or transparent for the host's own).
    if (query.has('bg') && CSS.supports('background-color', text('bg'))) setBackground(text('bg'));
    if (query.has('theme')) setTheme(text('theme'));
    const delays = linkDelays();
    if (delays) fields.slice(1).forEach((f, i) => { f.value = i < delays.length ? delays[i] : ''; });
    if (query.has('eq')) {
      linkEquation = query.get('eq');
      fields[0].value = fieldText(linkEquation);
    }
    // syntax=full: every run, table and practice of the page reads the full syntax.
    fullSyntax = query.has('syntax') && text('syntax') === 'full';
    Module._onp_use_syntax(fullSyntax ? 1 : 0);
    practice = practiceFromLink(query, text);
    if (practice && (practice.made || practice.list)) {
      linkEquation = practice.made ? madeEquation(practice.level, practice.seed) : practice.list[0];
      fields[0].value = fieldText(linkEquation);
    }
    wirePractice();
    wireCourse(() => practice.test);
    wireTimeline();
    // An edit makes the fields the run: the link's own bytes and its keys=none go.
    for (const field of fields) {
      field.addEventListener('input', () => {
        if (field === fields[0]) linkEquation = null;
        linkKeysNone = false;
        updateLink();
      });
    }
    paletteEl.addEventListener('change', () => {
      setPalette(paletteEl.value);
      updateLink();
    });
    document.getElementById('run').addEventListener('submit', (event) => {
      event.preventDefault();
      linkKeysNone = false;
      total = { right: 0, asked: 0 };  // a series begins anew
      updateLink();
      requestRun(fromFields());
    });
    for (const button of document.querySelectorAll('[data-key]')) {
      button.addEventListener('click', () => sendKey(button.dataset.key));
    }
    // The table: a click or Enter on a row shows its step; the arrows and the page keys move
    // between rows (a key the table takes goes no further); a button at an end lists the rows
    // beyond it, the first of them focused.
    startServer();
    stepsDetails.open = matchMedia('(min-width: 1200px)').matches;
    stepsDetails.addEventListener('toggle', () => {
      currentRow = null;
      fitTableBox();
      requestFrame();
    });
    // A print lists every row of the table that the page holds, open; then the rows around the
    // step shown again.
    window.addEventListener('beforeprint', () => {
      stepsDetails.open = true;
      if (table && table.count > 0) listing = { from: 0, to: table.count };
      drawTable();
    });
    window.addEventListener('afterprint', () => {
      if (table && table.count > 0) listing = spanAround(Math.max(0, inView.step - 1));
      requestFrame();
    });
    stepsRows.addEventListener('click', (event) => {
      const more = event.target.closest('button[data-to]');
      if (more) {
        focusRow(Number(more.dataset.to));
        return;
      }
      const row = event.target.closest('[data-index]');
      if (row && window.getSelection().isCollapsed) showStep(Number(row.dataset.index) + 1);
    });
    // The table is one widget: a key on it moves between its rows or shows one, and never
    // ends or replays the run.
    stepsRows.addEventListener('focusin', tabbable);
    stepsRows.addEventListener('keydown', (event) => {
      const row = event.target.closest('[data-index]');
      if (!row || event.ctrlKey || event.altKey || event.metaKey) return;
      const i = Number(row.dataset.index);
      const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10 };
      if (event.key === 'Enter' || event.key === ' ') {
        showStep(i + 1);
      } else if (event.key in moves) {
        focusRow(i + moves[event.key]);
      } else if (event.key === 'Home' || event.key === 'End') {
        focusRow(event.key === 'Home' ? 0 : Infinity);
      } else if (!['q', 'Escape', 'r'].includes(event.key)) {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    });
    // A copy of cells of the screen is of the page's model, complete where a line draws a part
    // of its row.
    document.addEventListener('copy', (event) => {
      const ends = selectedCells();
      if (!ends || !event.clipboardData) return;
      event.clipboardData.setData('text/plain', selectedText(ends));
      event.preventDefault();
    });
    // Scrolled past the cells drawn: the lines draw the ones in view at the next frame.
    screenEl.addEventListener('scroll', () => {
      if (viewLeft(screenEl.scrollLeft, screenEl.scrollTop)) requestFrame();
    }, { passive: true });
    // A click on the screen is a key, unless it ends a selection of its text.
    screenEl.addEventListener('click', () => {
      if (window.getSelection().isCollapsed) sendKey('Enter');
    });
    document.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey || event.key === 'Tab') return;
      const target = event.target;
      if (target.closest && target.closest('input, textarea, select')) return;
      if (target.closest && target.closest('button, a') && (event.key === 'Enter' || event.key === ' ')) return;
      if (sendKey(event.key)) event.preventDefault();
    });
    // A status line that wraps onto more lines, or controls that wrap, may push the stage's
    // bottom out of the window: while a run is under way the stage is brought back into view.
    const refit = refitAll = () => {
      fitScreen();
      fitTableBox();
      requestFrame();  // the cells in view, and the column width, may have changed
      // Only while the person is on the page; the page's own window scrolls, never a host.
      if (current && document.hasFocus() && stageEl.contains(document.activeElement) &&
          stageEl.getBoundingClientRect().top >= 0) {
        bringIntoView(stageEl);
      }
    };
    window.addEventListener('resize', refit);
    const observer = new ResizeObserver(refit);
    for (const part of [document.querySelector('.controls'), document.querySelector('.readout')]) {
      observer.observe(part);
    }
    fitScreen();
    updateLink();
    wireHost(embed);
    // A link with an equation runs it, and so does an embedded page; start=k opens it paused
    // at step k, start=visible starts it when it comes into view.
    const start = query.has('start') ? text('start') : '';
    const run = fromFields(linkKeysNone);
    if (/^[1-9][0-9]{0,8}$/.test(start) && !practice) Object.assign(run, { autoKeys: false, goTo: Number(start) });
    if (start === 'visible') startWhenSeen(run);
    if (query.has('eq') || practice || embed) {
      requestRun(run, false);
    } else {
      setState('ready');
    }
  }

  // start=visible: the run's first key wait passes when the page comes into view, in its
  // host's window too.
  function startWhenSeen(run) {
    const seen = new IntersectionObserver((entries) => {
      if (!entries.some((entry) => entry.isIntersecting)) return;
      seen.disconnect();
      run.seen = true;
      if (active === run && state === 'start') setState('start');
    });
    run.pressed.start = true;  // keys=none too waits to be seen
    seen.observe(stageEl);
  }

  // A page in a frame: its height to the host whenever it changes, a theme from the host, and
  // nothing said in the live region until the reader is in it (its focus, a key or a tap).
  function wireHost(embed) {
    readerIn = !embed;
    const arrive = () => {
      if (readerIn) return;
      readerIn = true;
      spokenStatus = null;  // what is shown now is said
      requestFrame();
    };
    for (const name of ['focusin', 'keydown', 'pointerdown']) document.addEventListener(name, arrive, true);
    window.addEventListener('message', (event) => {
      if (event.source === window.parent && event.data && event.data.type === 'onp:theme') setTheme(event.data.theme);
    });
    if (window.parent === window) return;
    // Once the host follows the height posted, the page fits its width alone: its stage no
    // longer gives up height to the frame's, which would shrink it at every post.
    let posted = 0;
    new ResizeObserver(() => {
      if (posted && Math.abs(window.innerHeight - posted) <= 1 && !sizedByHost) {
        sizedByHost = true;
        document.documentElement.classList.add('sized');
        refitAll();
      }
      const height = Math.ceil(document.documentElement.getBoundingClientRect().height);
      if (height === posted) return;
      posted = height;
      window.parent.postMessage({ type: 'onp:height', height }, '*');
    }).observe(document.documentElement);
  }

  // theme=light|dark|auto, or the host's onp:theme: the page's own colours (auto: the reader's
  // scheme); the drawing keeps its palettes.
  function setTheme(theme) {
    if (!['light', 'dark', 'auto'].includes(theme)) return;
    linkTheme = theme === 'auto' ? '' : theme;
    document.documentElement.classList.toggle('on-light', theme === 'light');
    document.documentElement.classList.toggle('on-dark', theme === 'dark');
    updateLink();
  }
