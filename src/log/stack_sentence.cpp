#include "log/stack_sentence.h"

#include <algorithm>

#include "console/screen_layout.h"
#include "language/messages.h"
#include "steps/characters.h"
#include "steps/run_stack.h"
#include "steps/stage.h"

namespace {
// What the panel shows in `slot`: its glyphs between the frame's sides, blanks trimmed. A cell
// of one colour on the same colour (the frame's bottom edge) shows none.
std::string slotText(const ScreenModel& screen, std::size_t slot) {
  const int row = slotRow(static_cast<int>(slot));
  std::string text;
  for (int x = kStackColumn; x < kFrameRight; ++x) {
    const Cell& cell = screen.cell(x, row);
    const bool solid = (cell.attribute & 0xF) == (cell.attribute >> 4 & 0xF);
    text += cell.written && !solid ? cell.ch : ' ';
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number at the panel's corner; -1 when none is shown.
int shownDepth(const ScreenModel& screen) {
  int depth = -1;
  for (int x = kDepthColumn; isDigit(screen.cell(x, kDepthRow).ch) && x < kDepthColumn + 10; ++x)
    depth = (depth < 0 ? 0 : depth * 10) + (screen.cell(x, kDepthRow).ch - '0');
  return depth;
}

// Entry i of the stack, from 0 at the bottom, among the top ones kept.
std::string entryOf(const LoggedStep& step, std::size_t i) {
  const std::size_t first = step.depth - step.stackTop.size();
  return entryText(step.stackTop, step.valueStack, i - first);
}

// "( + *", bottom first; a long stack names its top entries after its size.
std::string entries(const LoggedStep& step) {
  const std::size_t first = step.depth - step.stackTop.size();
  std::string text;
  for (std::size_t i = first; i < step.depth; ++i) {
    if (!text.empty()) text += ' ';
    text += entryOf(step, i);
  }
  if (first == 0) return text;
  return fill(
      // TRANSLATORS: a long stack on the status line: {1} the number of entries on it (the plural's
      // number), {2} its top entries, bottom first, such as "( + *"; "..." stands for those not
      // named.
      trn("{1} entries, the top ones: ... {2}", "{1} entries, the top ones: ... {2}", step.depth),
      {std::to_string(step.depth), text});
}
}  // namespace

std::string stackSentence(const LoggedStep& step, const ScreenModel& screen) {
  if (step.stage != stageName(Stage::Conversion) && step.stage != stageName(Stage::Evaluation))
    return {};
  const std::size_t depth = step.depth;
  const std::size_t from = depth - std::min(depth, step.stackTop.size());
  std::string sentence =
      depth == 0 ? tr("stack: empty")
                 : fill(/* TRANSLATORS: the stack of the step shown, on the status line: {1} its
                           entries bottom first ("( + *"), or the sentence "{1} entries, the top
                           ones: ... {2}". The panel's remarks below may follow, after "; ". */
                        tr("stack: {1}"), {entries(step)});
  // The panel differs from the stack only near its top: compared there.
  std::string hidden;
  std::string extra;
  for (std::size_t i = depth > 2 ? std::max(from, depth - 2) : from; i < depth + 4; ++i) {
    const std::string shown = slotText(screen, i);
    if (i < depth && shown != entryOf(step, i)) {
      if (!hidden.empty()) hidden += ' ';
      hidden += entryOf(step, i);
    } else if (i >= depth && !shown.empty()) {
      if (!extra.empty()) extra += ' ';
      extra += shown;
    }
  }
  if (!hidden.empty())
    // TRANSLATORS: {1} entries ("+ 3") the stack still holds, which the panel at the left no longer
    // shows (the drawing blanks them).
    sentence += "; " + fill(tr("the panel does not show {1}, still on the stack"), {hidden});
  if (!extra.empty())
    // TRANSLATORS: {1} entries ("+ 3") the panel at the left still shows above the stack's top,
    // which the stack no longer holds.
    sentence += "; " + fill(tr("the panel still shows {1}, no longer on the stack"), {extra});
  const int count = shownDepth(screen);
  if (count >= 0 && static_cast<std::size_t>(count) != depth)
    // TRANSLATORS: {1} the depth the panel shows at its top left, a number that differs from the
    // stack's depth.
    sentence += "; " + fill(tr("the panel's count says {1}"), {std::to_string(count)});
  return sentence;
}
