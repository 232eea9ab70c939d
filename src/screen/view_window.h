// What a device smaller than the drawing shows of the screen model: the room the drawing
// needs, the notice that says so, the cell the view follows (where the run writes) and the
// window of the model that holds it, and where the status lines stand. Pure functions, shared
// by the terminal and the Windows console; the model itself is never cut.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/screen_model.h"

struct CellAt {
  int x = 0;
  int y = 0;
  bool operator==(const CellAt&) const = default;
};

// Where a window smaller than the drawing looks at a step: the cell of the action (the rightmost
// the step made show something; at the end, where its conclusion ends) and the row of the
// stack's top. -1: none.
struct StepFocus {
  int x = -1;
  int y = -1;
  int stackRow = -1;
  bool operator==(const StepFocus&) const = default;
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

// The window of the model a view shows: on each axis its first `fixed` cells show the model's
// first ones (the panel's columns, the text rows), the others the model from `fixed + origin`
// on; the rows at its bottom that the notice and the status area keep.
struct ViewWindow {
  int x = 0;
  int y = 0;
  int reservedRows = 0;
  int fixedColumns = 0;
  int fixedRows = 0;
  bool operator==(const ViewWindow&) const = default;
};

// Where model cell `at` stands on one axis of a view `size` long, -1 when it is not shown; and
// the model cell that view place `place` shows.
int viewPlace(int at, int origin, int fixed, int size);
int modelPlace(int place, int origin, int fixed);
// The lowest view row that shows the drawing, whose lowest model row is `lowest`, on a view
// that shows `shown` rows of the model.
int lowestViewRow(int lowest, int origin, int fixed, int shown);

// Where a window `size` cells long begins on one axis so that it holds `focus`: the smallest
// multiple of half the size that does. A focus moving along moves the window in half-window
// steps, and the same focus always gives the same window.
int windowStart(int focus, int size);

// The cells a typed line may take from column `start` on a view `columns` wide: to the view's
// right edge; when that leaves fewer than a few cells, to the right edge of the window that
// holds the field's first cells (the view then follows the field's last cell).
int fieldWidth(int start, int columns);

// The rows of the status lines on a view of `rows` rows whose lowest row showing the drawing is
// `lowest`: with a notice, the notice on the last row; the status area's `area` rows below the
// drawing, or when there is no room there, on the lowest rows left (covering the drawing
// while they are shown), as many as fit. -1: no room at all.
struct StatusRows {
  int notice = -1;
  int text = -1;
  int textRows = 0;
};
StatusRows statusRows(bool notice, int lowest, int rows, int area);
