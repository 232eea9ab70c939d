#include "console/devices/view/followed_view.h"

std::optional<CellAt> FollowedView::frameFocus(const ScreenModel& screen,
                                               const std::vector<ScreenModel::Change>& changes) {
  std::optional<CellAt> at =
      followLastWrite ? lastChange(screen, changes) : rightmostChange(screen, changes);
  if (at) followLastWrite = false;
  return at;
}

FollowedView::Window FollowedView::follow(std::optional<CellAt> at, const Room& needed, int columns,
                                          int rows) {
  if (at) focus = at;
  notice = sizeNotice(needed, columns, rows);
  if (notice.empty()) return {};
  // The last row keeps the notice, the row above it the status text while there is one; the
  // window holds the followed cell.
  const int reserved = status.empty() ? 1 : 2;
  const CellAt cell = focus.value_or(CellAt{});
  return {windowStart(cell.x, columns), windowStart(cell.y, rows - reserved), reserved};
}
