#include "screen/ansi_encoding.h"

#include <algorithm>
#include <climits>

#include "screen/screen_difference.h"
#include "screen/view_window.h"
#include "text/wrap_words.h"

namespace {
int ansiColour(int index) {
  const int swapped = (index & 0b1010) | ((index & 1) << 2) | ((index >> 2) & 1);
  return swapped < 8 ? swapped : swapped - 8 + 60;
}

void moveTo(int x, int y, TerminalView& view, std::string& out) {
  if (view.cursorX == x && view.cursorY == y) return;
  out += "\x1b[";
  out += std::to_string(y + 1);
  out += ';';
  out += std::to_string(x + 1);
  out += 'H';
  view.cursorX = x;
  view.cursorY = y;
}

// The model's rows the window shows, from its origin.
int shownRows(const TerminalView& view) {
  return std::max(view.rows - view.reservedRows, 0);
}

int columnOf(int x, const TerminalView& view) {
  return viewPlace(x, view.originX, view.fixedColumns, view.columns);
}
int rowOf(int y, const TerminalView& view) {
  return viewPlace(y, view.originY, view.fixedRows, shownRows(view));
}
bool covered(int row, const TerminalView& view) {
  return view.coveredRow >= 0 && row >= view.coveredRow && row < view.coveredRow + view.coveredRows;
}

// Sends model cell (x, y) to its place in the window.
void sendCell(const ScreenModel& screen, int x, int y, TerminalView& view, std::string& out) {
  const Cell& cell = screen.cell(x, y);
  const int column = columnOf(x, view);
  moveTo(column, rowOf(y, view), view, out);
  // A cell never written shows in the terminal's own colours.
  // Without colour, a cell of one colour on the same colour is a solid block: no glyph. A
  // blank shows only its background, so it takes no bold or underline either.
  const bool solid = (cell.attribute & 0xF) == (cell.attribute >> 4 & 0xF);
  const char glyph = cell.written && solid && !view.colour ? ' ' : displayByte(cell.ch);
  int attribute = cell.written ? cell.attribute : -1;  // -1: the terminal's own colours
  if (!view.colour && attribute >= 0 && glyph == ' ') attribute = (attribute & 0xF0) | 0x07;
  if (view.attribute != attribute) {
    out += attribute < 0 ? std::string("\x1b[0m")
           : view.colour ? sgrFor(static_cast<std::uint16_t>(attribute))
                         : sgrWithoutColour(static_cast<std::uint16_t>(attribute));
    view.attribute = attribute;
  }
  out += glyph;
  // After the last column the terminal's cursor waits to wrap: its place is not known.
  view.cursorX = column + 1 < view.columns ? column + 1 : -1;
}

// Whether model cell (x, y) is shown in the window, outside the rows of the status lines.
bool visible(int x, int y, const TerminalView& view) {
  const int row = rowOf(y, view);
  return columnOf(x, view) >= 0 && row >= 0 && !covered(row, view);
}

// Calls visit(left, width) for the spans of model columns the window shows, from the left.
template <typename Visit>
void forEachShownSpan(int origin, int fixed, int size, Visit&& visit) {
  const int kept = std::min(fixed, size);
  if (kept > 0) visit(0, kept);
  if (size > kept)
    visit(static_cast<int>(std::min<long long>(INT_MAX, 0LL + kept + origin)), size - kept);
}

// Sends the written cells of model row y that the window shows.
void sendRow(const ScreenModel& screen, int y, TerminalView& view, std::string& out) {
  forEachShownSpan(view.originX, view.fixedColumns, view.columns, [&](int left, int width) {
    const int end = static_cast<int>(std::min<long long>(screen.rowWidth(y), 0LL + left + width));
    for (int x = std::max(left, 0); x < end; ++x) {
      if (screen.cell(x, y).written) sendCell(screen, x, y, view, out);
    }
  });
}
}  // namespace

std::string sgrFor(std::uint16_t attribute) {
  const int foreground = attribute & 0xF;
  const int background = (attribute >> 4) & 0xF;
  return "\x1b[" + std::to_string(30 + ansiColour(foreground)) + ';' +
         std::to_string(40 + ansiColour(background)) + 'm';
}

std::string sgrWithoutColour(std::uint16_t attribute) {
  const int foreground = attribute & 0xF;
  const int background = (attribute >> 4) & 0xF;
  std::string sgr = "\x1b[0";
  if (background != 0) {
    sgr += ";7";
  } else {
    if (foreground >= 8) sgr += ";1";
    if (foreground == 4 || foreground == 12) sgr += ";4";
  }
  return sgr + 'm';
}

int encodeChanges(const ScreenModel& screen, std::vector<ScreenModel::Change> changes,
                  TerminalView& view, std::string& out) {
  return encodeListedChanges(screen, changes, view, out);
}

int encodeListedChanges(const ScreenModel& screen, std::vector<ScreenModel::Change>& changes,
                        TerminalView& view, std::string& out) {
  // Cells outside the window, or written back as they were, are dropped before the rest are
  // put in the order of the screen.
  std::erase_if(changes, [&](const ScreenModel::Change& change) {
    return !visible(change.x, change.y, view) ||
           screen.cell(change.x, change.y).looksLike(change.before);
  });
  std::sort(changes.begin(), changes.end(),
            [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  int rows = 0;
  int lastRow = -1;
  for (const auto& change : changes) {
    sendCell(screen, change.x, change.y, view, out);
    if (change.y != lastRow) ++rows;
    lastRow = change.y;
  }
  return rows;
}

int encodeDifference(const ScreenModel& from, const ScreenModel& to, TerminalView& view,
                     std::string& out) {
  int rows = 0;
  int lastRow = -1;
  forEachShownSpan(view.originY, view.fixedRows, shownRows(view), [&](int top, int height) {
    forEachShownSpan(view.originX, view.fixedColumns, view.columns, [&](int left, int width) {
      forEachDifference(from, to, left, top, width, height, [&](int x, int y) {
        if (!visible(x, y, view)) return;  // the rows the status area covers
        sendCell(to, x, y, view, out);
        if (y != lastRow) ++rows;
        lastRow = y;
      });
    });
  });
  return rows;
}

void encodeStatus(const std::string& text, int row, TerminalView& view, std::string& out,
                  const std::string& ellipsis) {
  if (row < 0 || row >= view.rows) return;
  moveTo(0, row, view, out);
  if (view.attribute != -1) out += "\x1b[0m";
  out += "\x1b[2K\x1b[7m";
  const bool cut = !ellipsis.empty() && text.ends_with(ellipsis);
  const std::string shown = shownLine(
      std::string_view(text).substr(0, cut ? text.size() - ellipsis.size() : text.size()));
  // As many characters as the row has room for, each whole.
  out += firstColumns(shown, static_cast<std::size_t>(std::max(view.columns - (cut ? 1 : 0), 0)));
  if (cut) out += ellipsis;
  out += "\x1b[0m";
  view.attribute = -1;
  view.cursorX = -1;  // the cursor's place after the text is not tracked
}

void encodeRow(const ScreenModel& screen, int row, TerminalView& view, std::string& out) {
  if (row < 0 || row >= view.rows) return;
  moveTo(0, row, view, out);
  if (view.attribute != -1) out += "\x1b[0m";
  view.attribute = -1;
  out += "\x1b[2K";
  if (row < shownRows(view))
    sendRow(screen, modelPlace(row, view.originY, view.fixedRows), view, out);
}

void encodeRedraw(const ScreenModel& screen, TerminalView& view, std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  view.attribute = -1;
  view.cursorX = 0;
  view.cursorY = 0;
  for (int row = 0; row < shownRows(view); ++row) {
    const int y = modelPlace(row, view.originY, view.fixedRows);
    if (y < screen.rowCount() && !covered(row, view)) sendRow(screen, y, view, out);
  }
}

void encodeCursor(const ScreenModel& screen, TerminalView& view, std::string& out) {
  if (!screen.cursorVisible()) {
    if (view.cursorShown) out += "\x1b[?25l";
    view.cursorShown = false;
    return;
  }
  const auto place = [](int at, int origin, int fixed, int size) {
    return std::clamp(at < fixed ? at : at - origin, 0, std::max(size - 1, 0));
  };
  const int x = place(screen.cursorX(), view.originX, view.fixedColumns, view.columns);
  const int y = place(screen.cursorY(), view.originY, view.fixedRows, view.rows);
  moveTo(x, y, view, out);
  if (!view.cursorShown) out += "\x1b[?25h";
  view.cursorShown = true;
}

void encodeRestore(const ScreenModel& screen, TerminalView& view, std::string& out) {
  out += "\x1b[0m";
  view.attribute = -1;
  if (!view.cursorShown) out += "\x1b[?25h";
  view.cursorShown = true;
  const int lowest = screen.lowestWrittenRow();
  const int below =
      lowest < 0 ? 0 : lowestViewRow(lowest, view.originY, view.fixedRows, INT_MAX) + 1;
  if (below < view.rows) {
    moveTo(0, below, view, out);
  } else {
    // The drawing reaches the last row: one line feed there makes room for the prompt.
    moveTo(0, view.rows - 1, view, out);
    out += "\r\n";
    view.cursorX = view.cursorY = -1;
  }
}
