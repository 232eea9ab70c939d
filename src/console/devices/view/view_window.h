// What a device smaller than the drawing shows of the screen model: the room the drawing
// needs, the notice that says so, the cell the view follows (where the run writes) and the
// window of the model that holds it, and where the status lines stand. Pure functions, shared
// by the terminal and the Windows console; the model itself is never cut.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/devices/memory/screen_model.h"

struct CellAt {
  int x = 0;
  int y = 0;
  bool operator==(const CellAt&) const = default;
};

// The columns and rows the drawing needs: its widest row and its lowest row (up to the last
// cell that shows something), plus the row of the status line below it.
struct Room {
  int columns = 0;
  int rows = 0;
};
Room roomNeeded(const ScreenModel& screen);

// "the drawing needs C columns and R rows" when `needed` does not fit in `columns` x `rows`;
// empty when it does.
std::string sizeNotice(const Room& needed, int columns, int rows);

// True for a cell that shows something: a glyph, or a colour behind a blank.
bool showsSomething(const Cell& cell);

// The cells the view follows. A frame of the run is followed at the rightmost cell it changed
// that shows something (the caret, the end of a new text), so that two areas written in one
// step (the caret on the right, the stack on the left) never make the view swing between
// them; a frame that begins or ends the drawing at the cell it wrote last (the first caret,
// the result or the fault's message). None when no such cell changed.
std::optional<CellAt> rightmostChange(const ScreenModel& screen,
                                      const std::vector<ScreenModel::Change>& changes);
std::optional<CellAt> lastChange(const ScreenModel& screen,
                                 const std::vector<ScreenModel::Change>& changes);
// The rightmost cell that differs between `from` and `to` and shows something in `to`: what
// a step shown in place of another is followed at.
std::optional<CellAt> rightmostDifference(const ScreenModel& from, const ScreenModel& to);

// Where a window `size` cells long begins on one axis so that it holds `focus`: the smallest
// multiple of half the size that does. A focus moving along moves the window in half-window
// steps, and the same focus always gives the same window.
int windowStart(int focus, int size);

// The cells a typed line may take from column `start` on a view `columns` wide: to the view's
// right edge; when that leaves fewer than a few cells, to the right edge of the window that
// holds the field's first cells (the view then follows the field's last cell).
int fieldWidth(int start, int columns);

// The rows of the status lines on a view of `rows` rows that shows the model from row `top`,
// the drawing's lowest row being `lowest`: with a notice, the notice on the last row; the
// status text below the drawing, or when there is no room there, on the lowest row left
// (covering the drawing while it is shown). -1: no room at all.
struct StatusRows {
  int notice = -1;
  int text = -1;
};
StatusRows statusRows(bool notice, int lowest, int top, int rows);
