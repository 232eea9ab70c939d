#include "screen/view_window.h"

#include <algorithm>

#include "language/messages.h"

namespace {
// A typed line gets at least this many cells where the terminal has them.
constexpr int kMinimumField = 8;
}  // namespace

Room roomNeeded(const ScreenModel& screen) {
  // The 2 turns a zero-based row into a count and adds the status row; with nothing shown, -1
  // gives 1.
  return {screen.shownColumns(), screen.lowestShownRow() + 2};
}

std::string sizeNotice(const Room& needed, int columns, int rows) {
  if (needed.columns <= columns && needed.rows <= rows) return {};
  // TRANSLATORS: the terminal is too small for the drawing; {1} and {2} are the columns and the
  // rows the drawing needs (always more than 10 each). One row of the terminal.
  return fill(tr("the drawing needs {1} columns and {2} rows"),
              {std::to_string(needed.columns), std::to_string(needed.rows)});
}

int viewPlace(int at, int origin, int fixed, int size) {
  if (at < 0) return -1;
  if (at < fixed) return at < size ? at : -1;
  // Widened so the subtraction cannot overflow. A place below `fixed` has scrolled behind the
  // fixed cells: origin 40 and fixed 10 hide cell 49, while cell 50 stands at 10.
  const long long place = static_cast<long long>(at) - origin;
  return place >= fixed && place < size ? static_cast<int>(place) : -1;
}

int modelPlace(int place, int origin, int fixed) {
  return place < fixed ? place : place + origin;
}

int lowestViewRow(int lowest, int origin, int fixed, int shown) {
  if (lowest < fixed) return std::min(lowest, shown - 1);
  return std::min(std::max(lowest - origin, fixed - 1), shown - 1);
}

int windowStart(int focus, int size) {
  if (size <= 0 || focus < size) return 0;
  // At least 1, since a size of 1 would otherwise divide by zero. Size 80 and focus 100 give 60 /
  // 40 * 40 = 40, a window of cells 40 to 119.
  const int step = std::max(size / 2, 1);
  // The least multiple of the step beyond focus - size.
  return (focus - size + step) / step * step;
}

int fieldWidth(int start, int columns) {
  const int minimum = std::min(kMinimumField, std::max(columns / 2, 1));
  if (columns - start >= minimum) return columns - start;
  // Start 75 on 80 columns leaves 5, under the minimum of 8; the window holding cell 82 begins at
  // 40, so the field gets 45 cells.
  return windowStart(start + minimum - 1, columns) + columns - start;
}

StatusRows statusRows(bool notice, int lowest, int rows, int area) {
  StatusRows at;
  const int free = notice ? rows - 1 : rows;
  if (notice && rows > 0) at.notice = rows - 1;
  at.textRows = std::min(area, std::max(free, 0));
  // With 25 rows, a notice, lowest 23 and area 2, the text starts at min(24, 22) = 22, just above
  // the notice.
  if (at.textRows > 0) at.text = std::min(std::max(lowest + 1, 0), free - at.textRows);
  return at;
}
