#include "log/step_focus.h"

#include <algorithm>

#include "console/screen_layout.h"

namespace {
// The focus as it is worked out over a step's cells, one at a time in any order.
struct FocusSearch {
  StepFocus focus;
  StepFocus conclusion;  // the end: the lowest text row written, its rightmost cell

  explicit FocusSearch(std::size_t depth) {
    // The row the window keeps in view for a stack `depth` deep: the row below its top, where
    // the panel's bar stands (or one further, when the panel lags behind the stack).
    focus.stackRow = slotRow(static_cast<int>(depth)) + 1;
    conclusion = focus;
  }
  void weigh(int x, int y, const Cell& before, const Cell& now) {
    if (now.looksLike(before) || !now.showsSomething()) return;
    // The rightmost cell; of two in one column, the upper one.
    if (focus.x < 0 || x > focus.x || (x == focus.x && y < focus.y)) {
      focus.x = x;
      focus.y = y;
    }
    if (y <= kResultRow &&
        (conclusion.x < 0 || y > conclusion.y || (y == conclusion.y && x > conclusion.x))) {
      conclusion.x = x;
      conclusion.y = y;
    }
  }
  StepFocus result(bool end) const { return end && conclusion.x >= 0 ? conclusion : focus; }
};
}  // namespace

StepFocus stepFocus(const std::vector<ScreenModel::Change>& changes, const ScreenModel& screen,
                    bool end, std::size_t depth) {
  FocusSearch search(depth);
  for (const ScreenModel::Change& change : changes)
    search.weigh(change.x, change.y, change.before, screen.cell(change.x, change.y));
  return search.result(end);
}

StepFocus stepFocus(std::span<const ChangedCell> changes, bool end, std::size_t depth) {
  FocusSearch search(depth);
  for (const ChangedCell& change : changes)
    search.weigh(change.x, change.y, change.before, change.after);
  return search.result(end);
}

StepFocus firstStepFocus(const ScreenModel& screen, std::size_t depth) {
  // Its changes are the whole drawing so far: the cell written last is its action.
  return {std::max(screen.cursorX() - 1, 0), screen.cursorY(),
          slotRow(static_cast<int>(depth)) + 1};
}
