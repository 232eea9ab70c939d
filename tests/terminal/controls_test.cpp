// The viewer's controls on a real terminal: keys pressed during a run, read back through
// libvterm against the memory screens of the same run's steps.
#include <gtest/gtest.h>

#include <csignal>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

const std::vector<std::string> kArguments = {"(2+3)*4=", "300", "300", "300"};

// A valid equation of about `length` characters with every kind of step.
std::string benchLike(std::size_t length) {
  std::string equation;
  while (equation.size() + 12 < length) equation += "(1+2)*3-4/2+";
  return equation + "1=";
}

// The step the status line names ("paused  x1  step 12 of 23 ..."), or 0.
int shownStep(const PtyTerminal& terminal, int row) {
  const std::string status = terminal.text(row);
  const std::size_t at = status.find("step ");
  if (status.rfind("paused", 0) != 0 || at == std::string::npos) return 0;
  return std::stoi(status.substr(at + 5));
}
}  // namespace

TEST(Controls, PauseStepForwardAndBackThenQuit) {
  const std::vector<ScreenModel> steps = stepScreens(kArguments);
  PtyTerminal terminal(kArguments);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 53).foreground == 10; }));
  const int row = statusRow(terminal, steps.back());

  terminal.type(" ");  // pause
  ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) > 0; }));
  const int k = shownStep(terminal, row);
  EXPECT_EQ(differencesBesideStatus(terminal, steps[k - 1]), "");
  terminal.pump(700ms);  // more than two steps' time: the screen holds still
  EXPECT_EQ(shownStep(terminal, row), k);
  EXPECT_EQ(differencesBesideStatus(terminal, steps[k - 1]), "");

  terminal.pressKey(VTERM_KEY_RIGHT);
  ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) == k + 1; }));
  EXPECT_EQ(differencesBesideStatus(terminal, steps[k]), "");

  terminal.pressKey(VTERM_KEY_LEFT);
  terminal.type(",");
  ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) == k - 1; }));
  EXPECT_EQ(differencesBesideStatus(terminal, steps[k - 2]), "");

  terminal.type("+");
  ASSERT_TRUE(
      terminal.waitUntil([&] { return terminal.text(row).find("x2") != std::string::npos; }));

  terminal.type("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
  // The drawing shown stays, the status line leaves no trace, the terminal is given back.
  EXPECT_EQ(differences(terminal, steps[k - 2]), "");
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  EXPECT_TRUE(framesAreWhole(terminal.received()));
}

TEST(Controls, RestartAtTheEndPlaysTheRunAgain) {
  const std::vector<std::string> arguments = atTopSpeed({"2+3=", "0", "0", "0"});
  const ScreenModel model = memoryScreen(arguments);
  PtyTerminal terminal(arguments);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait(60s));  // the final key wait
  terminal.pressKey(VTERM_KEY_HOME);
  // Played again from the start, it comes back to the same final screen and key wait.
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.text(5).empty(); }));
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(differencesBesideStatus(terminal, model), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_EQ(differences(terminal, model), "");  // the status line leaves no trace
}

TEST(Controls, TheKeysAreShownOnTheStatusLine) {
  PtyTerminal terminal(atTopSpeed({"2+3=", "0", "0", "0"}));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(0), "press any key to start  speed x64");
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  terminal.type("?");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.text(29).rfind("Space pause", 0) == 0; }));
  // At the final wait the key that puts the help away does only that; the next one ends.
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(
      terminal.waitUntil([&] { return terminal.text(29).rfind("press any key to end", 0) == 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(Controls, QuitAndCtrlCBehindABurstOfKeysEndTheRunAtOnce) {
  // In step mode the evaluation waits at its first step; 30 Lefts and then the ending key
  // arrive together.
  const std::vector<std::string> arguments = atTopSpeed({benchLike(400), "0", "0", "-1"});
  const std::vector<ScreenModel> steps = stepScreens(arguments);
  for (const auto& [ending, status] : {std::pair{"q", 0}, std::pair{"\x03", 128 + SIGINT}}) {
    PtyTerminal terminal(arguments);
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.pressKey(VTERM_KEY_ENTER);
    const int row = statusRow(terminal, steps.back());
    ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) > 0; }, 60s));
    const int k = shownStep(terminal, row);
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "\x1b[D";
    terminal.sendBytes(keys + ending);
    EXPECT_EQ(terminal.waitForExit(), status);
    // The keys before it were not worked through: the step shown stays, and nothing is left.
    EXPECT_EQ(differences(terminal, steps[k - 1]), "") << ending;
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  }
}

TEST(Controls, TheStatusLineExplainsTheStepShown) {
  struct Case {
    std::vector<std::string> arguments;  // a stage in step mode: it waits at each step
    std::string step;                    // the step to walk to
  };
  const Case cases[] = {
      {atTopSpeed({"2+3*4-5=", "0", "-1", "0"}), "conversion 6: -"},  // two pops, a push
      {atTopSpeed({"12+34=", "0", "0", "-1"}), "evaluation 5: +"},
  };
  for (const Case& test : cases) {
    StepScreens plain;
    runCommandLine(plain, test.arguments);
    std::size_t k = 0;
    while (k < plain.steps.size() && plain.steps[k].name != test.step) ++k;
    ASSERT_LT(k, plain.steps.size()) << test.step;
    PtyTerminal terminal(test.arguments);
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.pressKey(VTERM_KEY_ENTER);
    const int row = statusRow(terminal, plain.steps.back().screen);
    ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) > 0; }, 60s));
    // One Right at a time, each awaited, up to the step.
    while (shownStep(terminal, row) < static_cast<int>(k) + 1) {
      const int shown = shownStep(terminal, row);
      terminal.pressKey(VTERM_KEY_RIGHT);
      ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) == shown + 1; }));
    }
    const std::string state = "paused  x64  step " + std::to_string(k + 1) + " of " +
                              std::to_string(plain.steps.size()) + "  " + test.step + "  (? keys)";
    EXPECT_EQ(terminal.text(row), state) << test.step;
    // The explanation whole on the area's rows below the state, wrapped at its blanks, then
    // the stack as it is.
    const std::string area = terminal.text(row + 1) + " " + terminal.text(row + 2);
    EXPECT_EQ(area.rfind(plain.steps[k].explanation + " ", 0), 0u) << area;
    EXPECT_NE(area.find("stack: "), std::string::npos) << area;
    EXPECT_EQ(differencesBesideStatus(terminal, plain.steps[k].screen), "");
    terminal.type("q");
    EXPECT_EQ(terminal.waitForExit(), 0);
  }
}

TEST(Controls, AMouseReportIsNoKey) {
  // In step mode a key that is no control steps forward: a mouse report's bytes (a blank and
  // two '!' in the X10 form) would resume and step.
  const std::vector<std::string> arguments = {"(2+3)*4=", "-1", "300", "300"};
  const std::vector<ScreenModel> steps = stepScreens(arguments);
  PtyTerminal terminal(arguments);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  const int row = statusRow(terminal, steps.back());
  ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) == 1; }));
  terminal.sendBytes("\x1b[M !!\x1b[<0;12;5M\x1b[<0;12;5m");
  terminal.pressKey(VTERM_KEY_RIGHT);
  ASSERT_TRUE(terminal.waitUntil([&] { return shownStep(terminal, row) == 2; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(shownStep(terminal, row), 2);
  EXPECT_EQ(differencesBesideStatus(terminal, steps[1]), "");
  terminal.type("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(Controls, QuitDuringTheEvaluationOfALongZeroDelayRunEndsItThere) {
  // Every step of a zero-delay run is late; the keys are still read at once.
  const std::string equation = benchLike(400000);
  PtyTerminal::Options options(atTopSpeed({"-", "0", "0", "0"}), 35, 100, "");
  options.slowStandardInput = true;  // the equation is read after the first key
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  terminal.feedStandardInput(equation + "\n");
  terminal.closeStandardInput();
  // The evaluation's caret, on row 4, in the window that follows it.
  ASSERT_TRUE(
      terminal.waitUntil([&] { return terminal.text(4).find('^') != std::string::npos; }, 120s));
  terminal.type("q");
  EXPECT_EQ(terminal.waitForExit(120s), 0);
  // It ended where it was: no result, and the final wait never came.
  EXPECT_EQ(terminal.received().find("RESULT"), std::string::npos);
  EXPECT_EQ(terminal.received().find("press any key to end"), std::string::npos);
}
