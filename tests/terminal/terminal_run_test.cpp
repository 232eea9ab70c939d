// The real program on a real terminal emulator: what a person sees must be the memory device's
// screen of the same run, and the terminal must be given back as it was.
#include <gtest/gtest.h>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "run_cases.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

// What must hold once the program has ended: no alternate screen, the cursor shown on the row below
// the drawing, default colours, the modes as before.
void expectTerminalGivenBack(PtyTerminal& terminal, int lowestRow) {
  EXPECT_FALSE(terminal.alternateScreenUsed());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursor().col, 0);
  EXPECT_EQ(terminal.cursor().row, std::min(lowestRow + 1, terminal.rows() - 1));
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  // What the shell prints next comes out in the terminal's own colours.
  const VTermPos at = terminal.cursor();
  terminal.emulate("$");
  const PtyTerminal::Shown prompt = terminal.cell(at.row, at.col);
  EXPECT_EQ(prompt.ch, '$');
  EXPECT_EQ(prompt.foreground, -1);
  EXPECT_EQ(prompt.background, -1);
}

// Presses a key once the program waits for one.
void pressWhenWaiting(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.received();
  terminal.pressKey(VTERM_KEY_ENTER);
}

class TerminalRun : public ::testing::TestWithParam<RunCase> {};
}  // namespace

TEST_P(TerminalRun, ShowsTheMemoryScreenAndGivesTheTerminalBack) {
  const RunCase& run = GetParam();
  const std::vector<std::string> arguments = atTopSpeed(run.arguments);
  const ScreenModel model = memoryScreen(arguments, run.standardInput.value_or(""));
  PtyTerminal::Options options(arguments, run.rows, run.columns, run.standardInput);
  options.environment = run.environment;
  PtyTerminal terminal(options);
  pressWhenWaiting(terminal);
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.received();
  EXPECT_EQ(differencesBesideStatus(terminal, model, run.look), "");
  if (run.rows > 1) {
    EXPECT_EQ(terminal.text(statusRow(terminal, model)).substr(0, 20), "press any key to end");
  }
  if (smallerThanTheDrawing(terminal, model)) {
    // The last row says how much room the drawing needs.
    EXPECT_EQ(terminal.text(run.rows - 1), notice(model).substr(0, run.columns));
  }
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  const int lowest = model.lowestWrittenRow();
  if (lowest + 1 < run.rows) {
    EXPECT_EQ(differences(terminal, model, run.look), "");  // the drawing stays
  }
  EXPECT_TRUE(framesAreWhole(terminal.received()));
  EXPECT_NE(terminal.received().find(kBeginFrame), std::string::npos);
  expectTerminalGivenBack(terminal, lowest);
  // No byte of the equation reached the terminal as a control sequence of its own.
  EXPECT_EQ(terminal.received().find("\x1b[31m"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TerminalRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });
