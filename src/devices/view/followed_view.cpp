#include "devices/view/followed_view.h"

#include <algorithm>

#include "console/screen_layout.h"

namespace {
// The panel's columns and the text rows above it, kept in view on a small terminal.
constexpr int kPanelColumns = kLabelColumn;
constexpr int kTextRows = kResultRow + 1;
// A kept part leaves at least this many cells to the part that moves.
constexpr int kMovingPart = 8;
}  // namespace

ViewWindow FollowedView::follow(const StepFocus& focus, const Room& needed, int columns, int rows,
                                bool split, bool typing) {
  notice = sizeNotice(needed, columns, rows);
  if (notice.empty()) return {};
  ViewWindow window;
  // The last row keeps the notice, the rows above it the status area while there is one.
  window.reservedRows = 1 + areaHeight(columns, rows);
  const int shown = std::max(rows - window.reservedRows, 1);
  const bool keep = split && !typing;
  if (keep && columns >= kPanelColumns + kMovingPart) window.fixedColumns = kPanelColumns;
  if (keep && shown >= kTextRows + kMovingPart) window.fixedRows = kTextRows;
  if (focus.x >= window.fixedColumns)
    window.x = windowStart(focus.x - window.fixedColumns, columns - window.fixedColumns);
  // The rows below the text rows follow the stack's top; a window of one part, the action.
  const int y = window.fixedRows > 0 ? focus.stackRow : focus.y;
  if (y >= window.fixedRows) window.y = windowStart(y - window.fixedRows, shown - window.fixedRows);
  return window;
}
