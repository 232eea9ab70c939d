/*
 * Works out which part of a drawing a smaller view shows. A change list or a pair of models gives
 * the cell to follow, windowStart turns one coordinate of such a cell into a window origin, and
 * statusRows fits the text lines around the result. Nothing is kept between calls, so equal
 * arguments give equal answers.
 */
#include "console/devices/view/view_window.h"

#include <algorithm>

namespace {
// A typed line gets at least this many cells where the terminal has them.
constexpr int kMinimumField = 8;
}  // namespace

Room roomNeeded(const ScreenModel& screen) {
  // One of the two added rows turns a zero-based row into a count: lowest row 9 needs 11 rows.
  return {screen.shownColumns(), screen.lowestShownRow() + 2};
}

std::string sizeNotice(const Room& needed, int columns, int rows) {
  if (needed.columns <= columns && needed.rows <= rows) return {};
  return "the drawing needs " + std::to_string(needed.columns) + " columns and " +
         std::to_string(needed.rows) + " rows";
}

bool showsSomething(const Cell& cell) {
  return cell.showsSomething();
}

std::optional<CellAt> rightmostChange(const ScreenModel& screen,
                                      const std::vector<ScreenModel::Change>& changes) {
  std::optional<CellAt> found;
  for (const ScreenModel::Change& change : changes) {
    const Cell& now = screen.cell(change.x, change.y);
    // The cell is judged as it stands now, so one drawn and then put back or blanked within the
    // frame is passed over.
    if (now.looksLike(change.before) || !showsSomething(now)) continue;
    // The rightmost; of two in one column, the upper one.
    if (!found || change.x > found->x || (change.x == found->x && change.y < found->y))
      found = CellAt{change.x, change.y};
  }
  return found;
}

std::optional<CellAt> lastChange(const ScreenModel& screen,
                                 const std::vector<ScreenModel::Change>& changes) {
  // Walking backwards relies on the list being in the order of writing.
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    const Cell& now = screen.cell(change->x, change->y);
    if (!now.looksLike(change->before) && showsSomething(now)) return CellAt{change->x, change->y};
  }
  return std::nullopt;
}

std::optional<CellAt> rightmostDifference(const ScreenModel& from, const ScreenModel& to) {
  std::optional<CellAt> found;
  for (int y = 0; y < to.rowCount(); ++y) {
    // Later rows are scanned only right of the best column so far, so the upper row wins a tie.
    for (int x = to.rowWidth(y) - 1; x >= 0 && (!found || x > found->x); --x) {
      const Cell& cell = to.cell(x, y);
      if (!cell.looksLike(from.cell(x, y)) && showsSomething(cell)) {
        found = CellAt{x, y};
        break;
      }
    }
  }
  return found;
}

int windowStart(int focus, int size) {
  if (size <= 0 || focus < size) return 0;
  // At least 1, since a size of 1 would otherwise divide by zero below.
  const int step = std::max(size / 2, 1);
  // The least multiple of the step beyond focus - size.
  return (focus - size + step) / step * step;
}

int fieldWidth(int start, int columns) {
  const int minimum = std::min(kMinimumField, std::max(columns / 2, 1));
  if (columns - start >= minimum) return columns - start;
  // From start 75 on 80 columns only 5 cells remain, so the window for column 82 begins at 40 and
  // the field gets 45.
  return windowStart(start + minimum - 1, columns) + columns - start;
}

StatusRows statusRows(bool notice, int lowest, int top, int rows) {
  StatusRows at;
  const int free = notice ? rows - 1 : rows;
  if (notice && rows > 0) at.notice = rows - 1;
  // With a notice, 24 rows and a lowest row of 30 seen from top 0, the text takes row 22, above
  // the notice on 23.
  at.text = free > 0 ? std::min(std::max(lowest - top + 1, 0), free - 1) : -1;
  return at;
}
