// A run of the full syntax (--syntax=full) on a real terminal emulator: what a person sees is
// the memory device's screen of the same run, cell by cell and colour by colour.
#include <gtest/gtest.h>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
struct FullRun {
  const char* equation;
  const char* message;  // row 5 from column 15 (row 3 for a fault), as the terminal shows it
  int row;
};

class FullSyntaxTerminal : public ::testing::TestWithParam<FullRun> {};

TEST_P(FullSyntaxTerminal, ShowsTheMemoryScreenOfTheSameRun) {
  const std::vector<std::string> arguments =
      atTopSpeed({"--syntax=full", GetParam().equation, "0", "0", "0"});
  const ScreenModel model = memoryScreen(arguments);
  PtyTerminal terminal(PtyTerminal::Options(arguments, 35, 100));
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.received();
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.received();
  EXPECT_EQ(differencesBesideStatus(terminal, model, Look::Colour), "");
  EXPECT_EQ(terminal.text(GetParam().row).substr(15, std::string(GetParam().message).size()),
            GetParam().message);
  EXPECT_EQ(terminal.text(statusRow(terminal, model)).substr(0, 20), "press any key to end");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_EQ(differences(terminal, model, Look::Colour), "");  // the drawing stays
}

// The worked example, a power with a negative exponent, and a number too large.
INSTANTIATE_TEST_SUITE_P(
    Runs, FullSyntaxTerminal,
    ::testing::Values(FullRun{"-2^2+3*(10-4)^2=", "RESULT: 104", 5},
                      FullRun{"2 ^ -2 =", "Invalid operation at position 7", 5},
                      FullRun{"1+2147483648=", "Invalid character '2' at position 3", 3}));
}  // namespace
