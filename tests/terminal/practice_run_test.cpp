// A whole practice run typed on a real terminal, read back through libvterm: each question
// comes on the status area, the typed answers are checked, a wrong one stops at its step, and
// the score is shown at the end and written out once the terminal is given back.
#include <gtest/gtest.h>

#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

// The row whose text begins with `prefix`, or -1.
int rowStarting(const PtyTerminal& terminal, const std::string& prefix) {
  for (int row = 0; row < terminal.rows(); ++row)
    if (terminal.text(row).rfind(prefix, 0) == 0) return row;
  return -1;
}

// Waits for the question that begins with `prompt`, then types `answer` and Enter.
void answer(PtyTerminal& terminal, const std::string& prompt, const std::string& typed) {
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, prompt) >= 0; })) << prompt;
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type(typed);
  terminal.pressKey(VTERM_KEY_ENTER);
}
}  // namespace

TEST(PracticeRun, AWholeRunTypedOnATerminal) {
  const std::vector<std::string> arguments = {"--practice", "2+3*4=", "0", "0", "0"};
  const ScreenModel model = memoryScreen({"2+3*4=", "0", "0", "0"});
  PtyTerminal terminal(arguments);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(0), "practice  press any key to start");
  terminal.pressKey(VTERM_KEY_ENTER);
  answer(terminal, "is 2+3*4= valid?", "y");
  answer(terminal, "conversion 1: 2", "2");
  // The right answer is said with the next question.
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, "conversion 2: +") >= 0; }));
  EXPECT_EQ(
      terminal.text(rowStarting(terminal, "conversion 2: +") + 1).rfind("right: 2 goes to ONP", 0),
      0U);
  answer(terminal, "conversion 2: +", "");
  answer(terminal, "conversion 3: 3", "3");
  answer(terminal, "conversion 4: *", "+");  // wrong: nothing goes to ONP at the *
  // A wrong answer stops at its step with the right one and the step's explanation.
  ASSERT_TRUE(terminal.waitUntil(
      [&] { return rowStarting(terminal, "not quite: nothing goes to ONP") >= 0; }));
  const int row = rowStarting(terminal, "not quite: nothing goes to ONP");
  EXPECT_EQ(terminal.text(row + 1).rfind("push *: priority 2 > 1 of +", 0), 0U)
      << terminal.text(row + 1);
  terminal.type(" ");
  answer(terminal, "conversion 5: 4", "4");
  answer(terminal, "conversion 6: =", "*+");
  answer(terminal, "evaluation 4: *", "12");
  answer(terminal, "evaluation 5: +", "h");  // the rule, then the answer
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, "pop two values") >= 0; }));
  answer(terminal, "evaluation 5: +", "14");
  answer(terminal, "the end  what is the result?", "14");
  const std::string score = "validation right, conversion 5 of 6, evaluation 2 of 2, result right";
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, score) >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(differencesBesideStatus(terminal, model), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  // Once the terminal is given back, the score is written below the drawing.
  EXPECT_GE(rowStarting(terminal, score), model.lowestWrittenRow());
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
}
