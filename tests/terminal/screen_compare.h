// Comparing what the terminal shows with the memory device's screen of the same run.
#pragma once

#include <termios.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../palette_index.h"
#include "../step_screens.h"
#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "pty_terminal.h"
#include "run/driver.h"
#include "screen/ansi_encoding.h"
#include "screen/view_window.h"

// The screen of the same run on the memory device.
inline ScreenModel memoryScreen(const std::vector<std::string>& arguments,
                                const std::string& input = {}) {
  MemoryDevice device(input);
  runCommandLine(device, arguments);
  return device.screen();
}

enum class Look { Colour, Attributes };

// What a cell of the model must look like in the terminal: in colour, or (without colour) with
// the attributes that stand for the colours.
inline Emulator::Shown expectedLook(const Cell& cell, Look look) {
  if (!cell.written) return {' ', -1, -1};
  const int foreground = cell.attribute & 15;
  const int background = (cell.attribute >> 4) & 15;
  if (look == Look::Colour) {
    return {displayByte(cell.ch), paletteIndex(foreground), paletteIndex(background)};
  }
  const bool onBlack = background == 0;
  const char glyph = foreground == background ? ' ' : displayByte(cell.ch);
  const bool marked = onBlack && glyph != ' ';  // a blank shows only its background
  return {
      glyph,   -1, -1, marked && foreground >= 8, marked && (foreground == 4 || foreground == 12),
      !onBlack};
}

// Where the terminal shows the model from: model cell (x + i, y + j) on terminal cell (i, j),
// but for the first `fixedColumns` columns and `fixedRows` rows, which show the model's own
// (the panel and the text rows that a small terminal keeps in view).
struct Origin {
  int x = 0;
  int y = 0;
  int fixedColumns = 0;
  int fixedRows = 0;
};

// Every cell inside the emulator's screen, but for the rows `ignoredRows`, that differs from the
// model's cell at the same place in the window from `origin`, described; empty when none does.
inline std::string differences(const Emulator& screen, const ScreenModel& model,
                               Look look = Look::Colour, const std::vector<int>& ignoredRows = {},
                               Origin origin = {}) {
  std::ostringstream found;
  int count = 0;
  const auto describe = [](const Emulator::Shown& c) {
    std::ostringstream out;
    out << "'" << c.ch << "' " << c.foreground << "/" << c.background << (c.bold ? " bold" : "")
        << (c.underline ? " underline" : "") << (c.reverse ? " reverse" : "");
    return out.str();
  };
  for (int y = 0; y < screen.rows(); ++y) {
    if (std::find(ignoredRows.begin(), ignoredRows.end(), y) != ignoredRows.end()) continue;
    for (int x = 0; x < screen.columns(); ++x) {
      const Emulator::Shown expected =
          expectedLook(model.cell(modelPlace(x, origin.x, origin.fixedColumns),
                                  modelPlace(y, origin.y, origin.fixedRows)),
                       look);
      const Emulator::Shown shown = screen.cell(y, x);
      if (shown.ch == expected.ch && shown.foreground == expected.foreground &&
          shown.background == expected.background && shown.bold == expected.bold &&
          shown.underline == expected.underline && shown.reverse == expected.reverse)
        continue;
      if (++count <= 8) {
        found << "(" << x << "," << y << ") shows " << describe(shown) << ", model "
              << describe(expected) << "\n";
      }
    }
  }
  if (count > 8) found << count - 8 << " more\n";
  return found.str();
}

inline std::string differences(const PtyTerminal& terminal, const ScreenModel& model,
                               Look look = Look::Colour) {
  return differences(terminal.emulator(), model, look);
}

inline bool smallerThanTheDrawing(const PtyTerminal& terminal, const ScreenModel& model) {
  return !sizeNotice(roomNeeded(model), terminal.columns(), terminal.rows()).empty();
}

// "the drawing needs C columns and R rows", the notice of a terminal smaller than the drawing
// (a terminal of no cells is smaller than any).
inline std::string notice(const ScreenModel& model) {
  return sizeNotice(roomNeeded(model), 0, 0);
}

// The row of the status line that a key wait or a pause shows: below the drawing, or the
// lowest row the terminal has left; when the terminal is smaller than the drawing, its last
// row holds the notice and the status line stands above it.
// The status area of up to three rows stands there, or above it when it does not fit: its
// first row is the first shown in reverse video.
inline int statusRow(const PtyTerminal& terminal, const ScreenModel& model, Origin origin = {}) {
  const int last = terminal.rows() - (smallerThanTheDrawing(terminal, model) ? 2 : 1);
  const int below = std::min(model.lowestWrittenRow() - origin.y + 1, last);
  for (int row = std::max(std::min(below, last - 2), 0); row < below; ++row) {
    if (terminal.emulator().cell(row, 0).reverse) return row;
  }
  return below;
}

// The rows of the status area and, on a terminal smaller than the drawing, of the notice: the
// rows from the status row on that the terminal shows in reverse video from their first
// column (no cell of the drawing at column 0 is reverse), the area's first row being at most
// two rows above the status row (an area of three rows above the notice).
inline std::vector<int> statusRows(const PtyTerminal& terminal, const ScreenModel& model,
                                   Origin origin = {}) {
  const int first = statusRow(terminal, model, origin);
  std::vector<int> rows = {first};
  for (int y = std::max(first - 2, 0); y < terminal.rows(); ++y) {
    if (y != first && terminal.emulator().cell(y, 0).reverse) rows.push_back(y);
  }
  if (smallerThanTheDrawing(terminal, model)) rows.push_back(terminal.rows() - 1);
  return rows;
}

// The differences but for the rows of the status lines, during a key wait or a pause.
inline std::string differencesBesideStatus(const PtyTerminal& terminal, const ScreenModel& model,
                                           Look look = Look::Colour, Origin origin = {}) {
  return differences(terminal.emulator(), model, look, statusRows(terminal, model, origin), origin);
}

inline  // Every frame begun with synchronized output is ended before the next one begins.
    bool
    framesAreWhole(const std::string& bytes) {
  bool open = false;
  for (std::size_t i = bytes.find("\x1b[?2026"); i != std::string::npos;
       i = bytes.find("\x1b[?2026", i + 1)) {
    const bool begins = bytes.compare(i, sizeof kBeginFrame - 1, kBeginFrame) == 0;
    if (begins == open) return false;
    open = begins;
  }
  return !open;
}

inline bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}
