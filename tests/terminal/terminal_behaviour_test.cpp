// The terminal device's behaviour as a person meets it: typing the equation, key waits, step
// mode, signals, resizing.
#include <gtest/gtest.h>

#include <csignal>

#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

// Row 1 from the equation's first column.
std::string equationRow(const PtyTerminal& terminal) {
  return terminal.text(1).substr(51);
}

// Starts a run and lets it past the first key wait, onto its frame.
void passFirstKeyWait(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.received();
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(28, 1).ch == '#'; }));
}
}  // namespace

TEST(TypedEquation, EchoEditingAndEnter) {
  PtyTerminal terminal({{}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursor().row, 1);
  EXPECT_EQ(terminal.cursor().col, 51);
  terminal.type("   \r");  // a blank line keeps waiting
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM:");
  EXPECT_EQ(terminal.cursor().col, 51);
  terminal.type(" 2+x");
  terminal.pressKey(VTERM_KEY_BACKSPACE);
  terminal.pressKey(VTERM_KEY_LEFT);  // an arrow key is one key, and types nothing
  terminal.pressKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
  terminal.type("3= rest");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(equationRow(terminal), " 2+3= rest");
  EXPECT_EQ(terminal.cursor().col, 61);
  terminal.type("\r");
  ASSERT_TRUE(terminal.waitForInputWait(60s));  // the final key wait
  EXPECT_EQ(equationRow(terminal), "2+3= (success)");
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 5");
  EXPECT_EQ(terminal.text(2).find('\n'), std::string::npos);
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_EQ(terminal.text(0), "1");  // nothing scrolled
}

TEST(TypedEquation, CtrlDOnAnEmptyLineGivesTheEmptyEquation) {
  PtyTerminal terminal({{}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.sendBytes("\x04");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(3).substr(15), "Invalid formula (too short)");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(KeyWaits, AKeyPressedDuringTheAnimationDoesNotEndTheFinalWait) {
  PtyTerminal terminal({{"2++3=", "300", "0", "0"}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  terminal.pressKey(VTERM_KEY_ENTER);  // while the validation runs
  terminal.type("x");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(equationRow(terminal), "2++3= (failure)");
  terminal.pump(300ms);
  EXPECT_FALSE(terminal.exited());
  terminal.pressKey(VTERM_KEY_UP);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(KeyWaits, WithStandardInputFromAPipeKeysComeFromTheTerminal) {
  PtyTerminal terminal({{}, 35, 100, std::string("(2+3)*4=\n")});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(equationRow(terminal), "(2+3)*4= (success)");
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 20");
  terminal.pressKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(5)));
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(StepMode, EachKeyAdvancesOneStep) {
  PtyTerminal terminal({{"12+3=", "-1", "0", "0"}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  const auto green = [&](int i) { return terminal.cell(1, 51 + i).foreground == 10; };
  for (int step = 0; step < 5; ++step) {
    ASSERT_TRUE(terminal.waitForInputWait());
    EXPECT_TRUE(green(step)) << step;
    if (step < 4) {
      EXPECT_FALSE(green(step + 1)) << step;
    }
    terminal.pressKey(VTERM_KEY_RIGHT);  // an escape sequence, counted once
  }
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 5");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

namespace {
struct SignalCase {
  const char* name;
  int signal;
  const char* moment;  // "pause", "key wait" or "typing"
};

class Signals : public ::testing::TestWithParam<SignalCase> {};

void PrintTo(const SignalCase& test, std::ostream* out) {
  *out << test.name;
}
}  // namespace

TEST_P(Signals, EndTheRunAndGiveTheTerminalBack) {
  const SignalCase& test = GetParam();
  const std::string moment = test.moment;
  std::vector<std::string> arguments = {"(2+3)*4=", "5000", "0", "0"};
  if (moment == "typing") arguments.clear();
  if (moment == "key wait") arguments = {"2++3=", "0", "0", "0"};  // the final key wait
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  if (moment != "first key wait") passFirstKeyWait(terminal);
  if (moment == "pause") {
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 51).foreground == 10; }));
  } else {
    ASSERT_TRUE(terminal.waitForInputWait());
    if (moment == "typing") terminal.type("2+");
  }
  terminal.pump(50ms);
  if (test.signal == SIGINT) {
    terminal.sendBytes("\x03");  // Ctrl-C, as the terminal sends it
  } else {
    terminal.sendSignal(test.signal);
  }
  EXPECT_EQ(terminal.waitForExit(), 128 + test.signal);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  if (moment != "first key wait") {
    EXPECT_EQ(terminal.text(1).substr(0, 50), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM:");
    EXPECT_EQ(terminal.cursor().row, 29);  // below the drawing
  }
  if (moment == "typing") {
    EXPECT_EQ(equationRow(terminal), "2+");
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, Signals,
                         ::testing::Values(SignalCase{"CtrlCInAPause", SIGINT, "pause"},
                                           SignalCase{"CtrlCInTheFirstKeyWait", SIGINT,
                                                      "first key wait"},
                                           SignalCase{"CtrlCInAKeyWait", SIGINT, "key wait"},
                                           SignalCase{"CtrlCWhileTyping", SIGINT, "typing"},
                                           SignalCase{"TermInAPause", SIGTERM, "pause"},
                                           SignalCase{"HangUpInAPause", SIGHUP, "pause"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resize, TheVisiblePartIsDrawnAgainAndTheRunGoesOn) {
  const std::vector<std::string> arguments = {"(2+3)*4=", "100", "100", "100"};
  const ScreenModel model = memoryScreen(arguments);
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 53).foreground == 10; }));
  terminal.resize(20, 60);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.text(3).size() > 15; }, 20s));
  EXPECT_EQ(terminal.text(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: (2+3)*4=");
  terminal.resize(35, 100);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(differences(terminal, model), "");
  terminal.resize(10, 30);  // during the final key wait, smaller than the drawing
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.text(9).size() == 14; }));
  terminal.pump(100ms);
  EXPECT_EQ(differences(terminal, model), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(Suspend, CtrlZGivesTheTerminalBackAndTheRunGoesOnWhereItWas) {
  // The run is alone in its session here, where the system does not stop it (nobody could
  // continue it): what is checked is the way back, the modes and the drawing restored.
  const std::vector<std::string> arguments = {"(2+3)*4=", "100", "0", "0"};
  const ScreenModel model = memoryScreen(arguments);
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 52).foreground == 10; }));
  terminal.sendBytes("\x1a");
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(differences(terminal, model), "");
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
}
