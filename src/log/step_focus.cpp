#include "log/step_focus.h"

#include <algorithm>

#include "console/screen_layout.h"

namespace {
// The row the window keeps in view for a stack `depth` deep: the row below its top, where the
// panel's bar stands (or one further, when the panel lags behind the stack).
int stackRowOf(std::size_t depth) {
  return slotRow(static_cast<int>(depth)) + 1;
}
}  // namespace

StepFocus stepFocus(const std::vector<ScreenModel::Change>& changes, const ScreenModel& screen,
                    bool end, std::size_t depth) {
  StepFocus focus;
  focus.stackRow = stackRowOf(depth);
  StepFocus conclusion = focus;  // the end: the lowest text row written, its rightmost cell
  for (const ScreenModel::Change& change : changes) {
    const Cell& now = screen.cell(change.x, change.y);
    if (now.looksLike(change.before) || !now.showsSomething()) continue;
    // The rightmost cell; of two in one column, the upper one.
    if (focus.x < 0 || change.x > focus.x || (change.x == focus.x && change.y < focus.y)) {
      focus.x = change.x;
      focus.y = change.y;
    }
    if (change.y <= kResultRow && (conclusion.x < 0 || change.y > conclusion.y ||
                                   (change.y == conclusion.y && change.x > conclusion.x))) {
      conclusion.x = change.x;
      conclusion.y = change.y;
    }
  }
  return end && conclusion.x >= 0 ? conclusion : focus;
}

StepFocus firstStepFocus(const ScreenModel& screen, std::size_t depth) {
  // Its changes are the whole drawing so far: the cell written last is its action.
  return {std::max(screen.cursorX() - 1, 0), screen.cursorY(), stackRowOf(depth)};
}
