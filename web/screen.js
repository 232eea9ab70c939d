  // The page's screen, drawn from the cells the program sends.
  // A part of the page's one script function (shell.html), joined into it at build.
  const screenEl = document.getElementById('screen');
  const stageEl = document.getElementById('stage');
  const statusEl = document.getElementById('status');
  const explanationEl = document.getElementById('explanation');
  const spokenEl = document.getElementById('spoken');
  const stepsDetails = document.getElementById('steps-details');
  const stepsSection = document.getElementById('steps');
  const stepsNote = document.getElementById('steps-note');
  const stepsBox = document.getElementById('steps-box');
  const stepsHint = document.getElementById('steps-hint');
  const stepsCaption = document.getElementById('steps-caption');
  const stepsRows = document.getElementById('steps-rows');
  const fields = ['equation', 'vdelay', 'cdelay', 'edelay'].map((id) => document.getElementById(id));
  const paletteEl = document.getElementById('palette');
  const link = document.getElementById('link');
  const ownTab = document.getElementById('own-tab');
  // The page's own status lines, in its language when it is shown.
  const messages = {
    loading: () => tr('Loading\u2026'),
    ready: () => tr('Ready: press Start.'),
    start: () => (touch.matches ? tr('Tap the screen to start.') : tr('Press a key or click the screen to start.')),
    running: () => tr('Running.'),
  };

  // What the screen shows, row by row: characters and attributes (-1: never written). This
  // model holds every cell the program sent; the <pre> draws only the cells in and near the
  // view, since Chromium lays out, shapes and rasters whatever its lines hold each time they
  // change: a row of 100000 characters held the page up for half a second, and the 50000 rows
  // of a stack 25000 deep for a second or two at every frame.
  let rows = [];
  let widest = 0;  // the widest row's width
  let lines = [];  // the <span> of each row drawn, by row
  let drawn = [];  // what each of them draws: its columns [from, to) and the column width
  let dirty = new Set();
  // The cells the lines draw: the columns [from, to) of the rows [top, bottom), the view and a
  // margin around it, moved when the view leaves them, so that scrolling a little draws
  // nothing anew.
  let view = { from: 0, to: 0, top: 0, bottom: 0 };
  // The blocks that stand for the rows above and below the lines, and what they stand for.
  const above = document.createElement('span');
  const below = document.createElement('span');
  above.className = below.className = 'gap';
  let arranged = { top: 0, end: 0 };  // the rows the lines are of
  let gapSizes = '';
  let clearPending = false;
  let follow = -1;  // the column the view should show after this frame, or -1
  let lastFollow = -Infinity;  // when the view was last asked to follow the caret
  const kQuickSteps = 250;     // ms: moves closer than this are followed without smoothness
  let state = 'loading';
  let stateShown = '';
  let line = '';  // the program's status line
  let lineShown = null;
  let runNumber = 0;
  let runNumberShown = 0;
  let frameRequested = false;
  let runStarted = 0;
  let runMs = 0;
  let runDone = null;
  let current = null;  // the promise of the run going on
  let next = null;     // the run asked for next
  let active = null;   // the run going on
  let lastRun = null;

  // The link's equation as its bytes, while the equation field still shows it unedited (a field
  // cannot hold every byte: a line feed, a byte that is no UTF-8); and whether the link asked
  // for keys=none, which holds for its own run only.
  let linkEquation = null;
  let linkKeysNone = false;
  let linkTheme = '';    // the link's or the host's theme=, which the link to a run keeps
  let readerIn = true;   // the reader is in the page: an embed is silent until then
  let sizedByHost = false;  // a frame as high as the page says: the page fits its width alone
  let refitAll = () => {};

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(draw);
  }

  // `followX`: the column the program says the view should hold (the step's focus), or -1.
  function show(cells, clear, followX) {
    if (clear) {
      rows = [];
      widest = 0;
      dirty.clear();
      clearPending = true;
    }
    widest = Math.max(widest, putCells(rows, cells, dirty));
    if (followX >= 0) follow = followX;
    requestFrame();
  }

  // Columns beyond each side of the view and rows above and below it drawn as well, at least:
  // an ordinary run's screen is drawn whole, and a long or deep one is drawn anew only after
  // the view has moved this far.
  const kMargin = 1000;
  const kRowMargin = 100;
  // The ends of a selection in the screen are kept drawn while they lie this near the view.
  const kSelectionReach = 10 * kMargin;
  const kSelectionRows = 10 * kRowMargin;

  // The width of one column at the screen's font size now, measured on the screen's own text
  // (a glyph's advance may be rounded at one size and not at another).
  let cell = { size: '', width: 0 };
  function cellWidth() {
    const size = getComputedStyle(screenEl).fontSize;
    if (cell.size !== size) {
      const probe = document.createElement('span');
      probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
      probe.textContent = '0'.repeat(1000);
      screenEl.append(probe);
      cell = { size, width: probe.getBoundingClientRect().width / 1000 || 10 };
      probe.remove();
    }
    return cell.width;
  }

  // The height of a row: a line (1.2em) in a layout unit (1/64 px), so that n rows are exactly
  // n times as high.
  function rowHeight() {
    return Math.round(1.2 * parseFloat(getComputedStyle(screenEl).fontSize) * 64) / 64;
  }

  // The columns [first, last) and the rows [top, bottom) in view when the box is scrolled to
  // (left, top).
  function viewArea(left, top) {
    const style = getComputedStyle(screenEl);
    const width = cellWidth();
    const height = rowHeight();
    const x = left - parseFloat(style.paddingLeft);
    const y = top - parseFloat(style.paddingTop);
    return [Math.max(0, Math.floor(x / width)), Math.ceil((x + screenEl.clientWidth) / width),
      Math.max(0, Math.floor(y / height)), Math.ceil((y + screenEl.clientHeight) / height)];
  }

  // Whether the view at (left, top) has left the cells drawn.
  function viewLeft(left, top) {
    const [first, last, high, low] = viewArea(left, top);
    return first < view.from || last > view.to || high < view.top || low > view.bottom;
  }

  // Moves the cells drawn to hold the views at (left, top) and at (right, top), and all between
  // them, with a margin, and the ends of a selection in the screen (`selection`, the cells of
  // its two ends, or null), when these have left them; true when they moved.
  function placeWindow(left, right, top, selection) {
    let [first, , high, low] = viewArea(left, top);
    let [, last] = viewArea(right, top);
    if (selection) {
      const columns = selection.map(([, x]) => x).filter(Number.isFinite);
      const from = Math.min(first, ...columns);
      const to = Math.max(last, ...columns.map((x) => x + 1));
      if (to - from <= kSelectionReach) [first, last] = [from, to];
      const ends = selection.map(([y]) => y);
      const [up, down] = [Math.min(high, ...ends), Math.max(low, ...ends.map((y) => y + 1))];
      if (down - up <= kSelectionRows) [high, low] = [up, down];
    }
    if (view.to > view.from && first >= view.from && last <= view.to && high >= view.top &&
        low <= view.bottom) {
      return false;
    }
    const margin = Math.max(kMargin, 2 * (last - first));
    const rowMargin = Math.max(kRowMargin, 2 * (low - high));
    view = {
      from: Math.max(0, first - margin),
      to: last + margin,
      top: Math.max(0, high - rowMargin),
      bottom: low + rowMargin,
    };
    return true;
  }

  // The column of the labels, the result and the fault messages (screen_layout.h): the panel
  // with the stack stands left of it, and stays at the box's left edge while the rest scrolls.
  const kLabelColumn = 15;
  // Where the equation and the ONP string start, on their rows.
  const kEquationColumn = 51;
  const kOnpColumn = 42;

  // The columns of row y that its line draws now: the panel's [0, lead), always, and [from, to)
  // of the rest.
  function columnsOf(y) {
    const length = rows[y] ? rows[y].ch.length : 0;
    const lead = Math.min(kLabelColumn, length);
    return [Math.max(lead, Math.min(view.from, length)), Math.min(view.to, length), lead];
  }

  // Whether row y's line draws what the view and the column width `width` ask for.
  function drawnAsNow(y, width) {
    const [from, to, lead] = columnsOf(y);
    const d = drawn[y];
    return d && d.from === from && d.to === to && d.lead === lead && d.width === width;
  }

  // The <pre> holds the block above, a line for each row of the view that the screen has, and
  // the block below; a line that comes in is drawn, one that goes out is dropped. True when the
  // lines changed.
  function arrange(width, height) {
    const end = Math.min(view.bottom, rows.length);
    const top = Math.min(view.top, end);
    const sizes = [top, end, rows.length, widest, width, height].join();
    if (sizes !== gapSizes) {
      gapSizes = sizes;
      screenEl.style.setProperty('--row', height + 'px');
      screenEl.style.setProperty('--widest', widest * width + 'px');
      above.style.cssText = `display:block;height:${top * height}px;width:${widest * width}px`;
      below.style.cssText = `display:block;height:${(rows.length - end) * height}px`;
    }
    const inPlace = screenEl.firstChild === above;
    if (inPlace && top === arranged.top && end === arranged.end) return false;
    lines.forEach((line, y) => {
      if (y < top || y >= end) {
        delete lines[y];
        delete drawn[y];
      }
    });
    for (let y = top; y < end; ++y) {
      if (lines[y]) continue;
      lines[y] = document.createElement('span');
      lines[y].dataset.row = String(y);
    }
    if (inPlace && top === arranged.top && end > arranged.end) {
      // Rows added below (a deeper stack): appended, the rest left as it is.
      for (let y = arranged.end; y < end; ++y) below.before(lines[y]);
    } else {
      screenEl.replaceChildren(above, ...lines.slice(top, end), below);
    }
    arranged = { top, end };
    return true;
  }

  // The cells [from, to) of a row as runs of one attribute: a coloured <span> each, plain text
  // where never written.
  function cellRuns(row, from, to) {
    const parts = document.createDocumentFragment();
    for (let x = from; x < to;) {
      const at = row.at[x];
      let end = x + 1;
      while (end < to && row.at[end] === at) ++end;
      const text = row.ch.slice(x, end).join('');
      if (at < 0) {
        parts.append(text);
      } else {
        const span = document.createElement('span');
        span.className = 'f' + (at & 15) + ' b' + ((at >> 4) & 15);
        span.textContent = text;
        // A solid cell (the panel's frame: one colour on itself) shows no glyph: a screen
        // reader would read its '#' or blank.
        if ((at & 15) === ((at >> 4) & 15)) span.setAttribute('aria-hidden', 'true');
        parts.append(span);
      }
      x = end;
    }
    return parts;
  }

  // One row: the panel's columns in a block that sticks at the box's left edge, then only the
  // columns of the rest it draws now, those left of them as a margin, so that each cell stands
  // where it would in the whole row.
  function drawRow(y, width) {
    const row = rows[y] || { ch: [], at: [] };
    const [from, to, lead] = columnsOf(y);
    const panel = document.createElement('span');
    panel.className = 'panel';
    panel.append(cellRuns(row, 0, lead));
    const rest = document.createElement('span');
    rest.className = 'rest';
    rest.style.marginLeft = from > lead ? (from - lead) * width + 'px' : '';
    rest.append(cellRuns(row, from, to));
    const line = lines[y];
    line.dataset.column = String(from);
    line.dataset.lead = String(lead);
    line.replaceChildren(panel, rest);
    drawn[y] = { from, to, width, lead };
  }

  // A point of the selection as a row and a column of the screen, or null outside it.
  function cellAt(node, offset) {
    if (!node || !screenEl.contains(node)) return null;
    const drawnRows = Object.keys(lines).map(Number);
    if (drawnRows.length === 0) return null;
    const [top, last] = [drawnRows[0], drawnRows[drawnRows.length - 1]];
    let child = node;
    if (node === screenEl) {
      child = screenEl.childNodes[offset] || below;  // the point stands before this child
      if (child !== below) return child === above ? [top, 0] : [Number(child.dataset.row), 0];
    }
    while (child.parentNode !== screenEl) child = child.parentNode;
    if (child === above) return [top, 0];
    if (child === below || !child.dataset || !child.dataset.row) return [last, Infinity];
    const y = Number(child.dataset.row);
    const range = document.createRange();
    range.setStart(child, 0);
    range.setEnd(node, offset);
    const n = range.toString().length;
    return [y, n < drawn[y].lead ? n : drawn[y].from + n - drawn[y].lead];
  }

  // The selection's two ends as rows and columns when both lie in the screen, else null.
  function selectedCells() {
    const selection = window.getSelection();
    if (selection.rangeCount === 0 || selection.isCollapsed) return null;
    const ends = [cellAt(selection.anchorNode, selection.anchorOffset),
      cellAt(selection.focusNode, selection.focusOffset)];
    return ends[0] && ends[1] ? ends : null;
  }

  // The text of the cells between two ends of a selection, from the page's model: what a copy
  // of whole rows would give, though the lines draw a part of them.
  function selectedText(ends) {
    return cellText(rows, ends);
  }

  // The DOM point of a row and column, within what the lines draw now.
  function pointAt([y, column]) {
    const drawnRows = Object.keys(lines).map(Number);
    if (drawnRows.length === 0) return [screenEl, 0];
    if (y < drawnRows[0]) [y, column] = [drawnRows[0], 0];
    if (y > drawnRows[drawnRows.length - 1]) [y, column] = [drawnRows[drawnRows.length - 1], Infinity];
    const line = lines[y];
    const d = drawn[y];
    let offset = column < d.lead ? column : d.lead + Math.max(d.from, Math.min(d.to, column)) - d.from;
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) {
      if (offset <= node.length) return [node, offset];
      offset -= node.length;
    }
    return [line, line.childNodes.length];
  }

  function smooth() {
    return matchMedia('(prefers-reduced-motion: no-preference)').matches ? 'smooth' : 'auto';
  }

  // Scrolls the page's own window so that `part` is in view as far as it fits, its top first;
  // never scrollIntoView, which would scroll a host page around the page's frame as well.
  function bringIntoView(part) {
    const box = part.getBoundingClientRect();
    const by = box.top < 0 ? box.top : Math.max(0, Math.min(box.bottom - window.innerHeight, box.top));
    if (Math.abs(by) >= 1) window.scrollBy({ top: by, behavior: smooth() });
  }

  // The width of one column of the screen at a font size of 1px, measured once.
  let columnWidth = 0;
  function measureColumn() {
    if (columnWidth) return columnWidth;
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px';
    probe.textContent = '0'.repeat(100);
    screenEl.append(probe);
    columnWidth = probe.getBoundingClientRect().width / 10000 || 0.6;
    probe.remove();
    return columnWidth;
  }

  // Where the box is to be scrolled to keep column `x` in view when the drawing is wider than
  // the box, with as much as fits to its left (what has been scanned, the panel with the stack):
  // the view's right edge stands two columns past it. Null when the drawing fits.
  // Whether column x stands wholly in the screen's box when it is scrolled to `left`.
  function columnInView(x, left) {
    const width = cellWidth();
    const start = parseFloat(getComputedStyle(screenEl).paddingLeft) + x * width;
    const covered = x >= kLabelColumn ? kLabelColumn * width : 0;  // under the panel
    return start >= left + covered && start + width <= left + screenEl.clientWidth;
  }

  function followLeft(x) {
    const style = getComputedStyle(screenEl);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const width = cellWidth();
    const scrollWidth = widest * width + padding;
    if (scrollWidth <= screenEl.clientWidth) return null;
    const inner = screenEl.clientWidth - padding;
    const left = Math.max(0, Math.ceil((x + 3) * width - inner));
    return Math.min(left, Math.floor(scrollWidth - screenEl.clientWidth));
  }

  // The screen's font: the console's 100 columns in the width the box has and its 29 rows in
  // the height the window leaves, from 12px (legible; the box scrolls below that) to 24px.
  const kColumns = 100;
  const kRows = 29.5;
  function fitScreen() {
    const style = getComputedStyle(screenEl);
    const across = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight) +
        parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
    const down = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom) +
        parseFloat(style.borderTopWidth) + parseFloat(style.borderBottomWidth);
    const width = stageEl.clientWidth - across;
    const rest = stageEl.getBoundingClientRect().height - screenEl.getBoundingClientRect().height;
    const height = sizedByHost ? Infinity : window.innerHeight - rest - down;
    const size = Math.min(width / (kColumns * measureColumn()), height / (kRows * 1.2));
    const fitted = Math.max(12, Math.min(24, Math.floor(size * 4) / 4));
    if (parseFloat(style.fontSize) !== fitted) screenEl.style.fontSize = fitted + 'px';
  }

  function draw() {
    frameRequested = false;
    if (clearPending) {
      screenEl.textContent = '';
      screenEl.scrollTo({ left: 0, top: 0, behavior: 'instant' });
      lines = [];
      drawn = [];
      view = { from: 0, to: 0, top: 0, bottom: 0 };
      arranged = { top: 0, end: 0 };
      clearPending = false;
    }
    // The view stands where the caret asks, else where it is; the cells drawn hold it. A line
    // is drawn anew when its row changed, when it comes into the view's rows, or when the view's
    // columns or the column width have moved.
    const width = cellWidth();
    const now = performance.now();
    // A caret that moves in quick steps is followed at once: a smooth scroll renewed at every
    // step never gets under way, and the caret would run out of view.
    const quick = follow >= 0 && now - lastFollow < kQuickSteps;
    if (follow >= 0) lastFollow = now;
    const target = follow >= 0 ? followLeft(follow) : null;
    const left = screenEl.scrollLeft;
    // During a run a caret already out of view is followed at once, whatever the pace: a
    // smooth scroll would leave it out of view until it ends (a late frame makes a quick step
    // look like one that comes alone).
    const lost = follow >= 0 && state === 'running' && !columnInView(follow, left);
    follow = -1;
    // While the view scrolls smoothly to the caret, the cells on its way are drawn; a jump
    // farther than the margin is made at once, as a smooth one would pass cells not drawn.
    const far = target !== null && Math.abs(target - left) > kMargin * width;
    const way = target === null ? [left, left]
      : far ? [target, target] : [Math.min(left, target), Math.max(left, target)];
    const selection = window.getSelection();
    const ends = [[selection.anchorNode, selection.anchorOffset],
      [selection.focusNode, selection.focusOffset]];
    const kept = selection.rangeCount > 0 && !selection.isCollapsed
      ? ends.map(([node, offset]) => cellAt(node, offset)) : [null, null];
    placeWindow(way[0], way[1], screenEl.scrollTop, kept[0] && kept[1] ? kept : null);
    const rearranged = arrange(width, rowHeight());
    const redraw = [];
    lines.forEach((line, y) => {
      if (dirty.has(y) || !drawnAsNow(y, width)) redraw.push(y);
    });
    dirty.clear();
    for (const y of redraw) drawRow(y, width);
    // A selection in the screen outlives its lines drawn anew, as far as they still draw it.
    if ((kept[0] || kept[1]) && (rearranged || redraw.length > 0)) {
      const [anchor, focus] = kept.map((at, i) => (at ? pointAt(at) : ends[i]));
      selection.setBaseAndExtent(anchor[0], anchor[1], focus[0], focus[1]);
    }
    if (target !== null && Math.abs(target - left) >= 1) {
      screenEl.scrollTo({ left: target, behavior: far || quick || lost ? 'instant' : smooth() });
    }
    if (state !== stateShown || line !== lineShown || runNumber !== runNumberShown) {
      stateShown = state;
      lineShown = line;
      runNumberShown = runNumber;
      // The program's own status line (a key wait, a pause, the keys) comes first. At the final
      // wait it is empty only while a replay (r, Home) plays.
      const shown = state === 'wait' ? 'running' : state;
      statusEl.textContent = forTouch(line) || (state === 'ended'
        // TRANSLATORS: the page's status line when a run ends: {1} the time it took, in seconds
        // with two decimals, written with the page's decimal sign.
        ? fill(tr('Finished in {1} s.'), decimal(runMs / 1000, 2)) : messages[shown]());
      document.body.dataset.runMs = String(runMs);
      document.body.dataset.run = String(runNumber);
      document.body.dataset.state = state;
    }
    hintOnScreen();
    explain();
    announce(statusEl.textContent);
    drawTable();
    drawTimeline();
  }

  // A touch screen has no keys: its reader is told to tap where the program says to press one.
  const touch = matchMedia('(hover: none) and (pointer: coarse)');
  function forTouch(text) {
    if (!touch.matches) return text;
    return text.split(tr('press any key to start')).join(tr('tap the screen to start'))
        .split(tr('press any key to end')).join(tr('tap the screen to end'));
  }

  // At the first key wait the screen is still empty: it says what to do instead of showing an
  // empty black box.
  function hintOnScreen() {
    const hint = state === 'start' && rows.length === 0 ? messages.start() : '';
    if ((screenEl.dataset.hint || '') === hint) return;
    if (hint) screenEl.dataset.hint = hint;
    else delete screenEl.dataset.hint;
  }

  function setLine(text) {
    line = text;
    requestFrame();
  }
