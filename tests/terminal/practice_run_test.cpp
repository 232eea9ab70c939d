// A whole practice run typed on a real terminal, read back through libvterm: each question
// comes on the status area, the typed answers are checked, a wrong one stops at its step, and
// the score is shown at the end and written out once the terminal is given back.
#include <gtest/gtest.h>

#include "../recording_file.h"
#include "../temp_file.h"
#include "../top_speed.h"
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
  const TempFile recording;
  const std::vector<std::string> arguments = {kTopSpeed, "--practice", "--record", recording.str(),
                                              "2+3*4=",  "0",          "0",        "0"};
  const ScreenModel model = memoryScreen(atTopSpeed({"2+3*4=", "0", "0", "0"}));
  PtyTerminal terminal(arguments);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(0), "practice");
  EXPECT_EQ(terminal.text(1), "press any key to start  speed x64");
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
  // The verdict on its row, the keys and the step below it, then the step's explanation.
  const int row = rowStarting(terminal, "not quite: nothing goes to ONP");
  EXPECT_EQ(terminal.text(row + 1).rfind("Space: go on  x64  step 11", 0), 0U)
      << terminal.text(row + 1);
  EXPECT_EQ(terminal.text(row + 2).rfind("push *: priority 2 of * > 1 of +", 0), 0U)
      << terminal.text(row + 2);
  terminal.type(" ");
  answer(terminal, "conversion 5: 4", "4");
  answer(terminal, "conversion 6: =", "*+");
  answer(terminal, "ONP 4: *", "12");
  answer(terminal, "ONP 5: +", "h");  // the rule, then the answer
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, "pop two values") >= 0; }));
  answer(terminal, "ONP 5: +", "14");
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
  // The recording's markers carry each question and the answer typed, among the steps'.
  std::vector<std::string> questions;
  for (const RecordedEvent& marker : readRecording(recording.str()).markers())
    if (marker.data.find("  answer: ") != std::string::npos) questions.push_back(marker.data);
  ASSERT_EQ(questions.size(), 11U);
  EXPECT_EQ(questions[4],
            "conversion 4: *  what goes to ONP now? (nothing: Enter alone)  answer: +");
  EXPECT_EQ(questions[8],
            "ONP 5: +  what value does it push? (! when it cannot)  answer: h");
}

TEST(PracticeRun, NStartsTheNextEquationAndQEndsWithEveryScore) {
  // Level 1 from seed 7 makes 3*8*5= and then 4*7/8=.
  PtyTerminal terminal(atTopSpeed({"--practice", "--level=1", "--seed=7"}));
  ASSERT_TRUE(terminal.waitForInputWait());
  // The title on a row of its own, the key line below it.
  EXPECT_EQ(terminal.text(0), "practice  level 1  seed 7");
  EXPECT_EQ(terminal.text(1), "press any key to start  speed x64");
  terminal.pressKey(VTERM_KEY_ENTER);
  answer(terminal, "is 3*8*5= valid?", "y");
  for (const char* typed : {"3", "", "8", "*", "5", "*", "24", "120", "120"}) {
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.type(typed);
    terminal.pressKey(VTERM_KEY_ENTER);
  }
  const std::string first = "validation right, conversion 6 of 6, evaluation 2 of 2, result right";
  // The keys on the state row, the score below them.
  ASSERT_TRUE(terminal.waitUntil([&] {
    return rowStarting(terminal, "(n: next equation") >= 0 && rowStarting(terminal, first) >= 0;
  }));
  terminal.type("n");
  ASSERT_TRUE(terminal.waitUntil([&] {
    // Each equation of the practice starts at the speed asked for.
    return terminal.text(0) == "practice  level 1  seed 7  equation 2" &&
           terminal.text(1) == "press any key to start  speed x64";
  }));
  terminal.type("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
  // The first equation's score, then the second's, none of whose questions was answered.
  EXPECT_GE(rowStarting(terminal, first), 0);
  EXPECT_GE(rowStarting(terminal, "validation wrong"), 0);
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
}
