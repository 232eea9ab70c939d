// A terminal smaller than the drawing, as a learner's often is (80 x 24): the last row says
// how much room the drawing needs, and the terminal shows a window of the model that holds
// the caret, moved in half-window steps.
#include <gtest/gtest.h>

#include <optional>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

// 200 characters: 25 times "(1+2)*3-" but for the last one, which ends with '='.
std::string longEquation() {
  std::string equation;
  for (int i = 0; i < 24; ++i) equation += "(1+2)*3-";
  return equation + "(1+2)*3=";
}

// The model's cell that holds the caret '^' (rows 2 and 4), if any.
std::optional<Origin> caretOf(const ScreenModel& model) {
  for (int y : {2, 4}) {
    for (int x = 0; x < model.rowWidth(y); ++x) {
      if (model.cell(x, y).ch == '^') return Origin{x, y};
    }
  }
  return std::nullopt;
}

// The rows a paused run keeps for its status area and the notice: the rows shown in reverse
// video from their first column (no cell of the drawing at column 0 is), and the last.
std::vector<int> pausedStatusRows(const PtyTerminal& terminal) {
  std::vector<int> rows;
  for (int y = 0; y < terminal.rows(); ++y) {
    if (terminal.cell(y, 0).reverse || y == terminal.rows() - 1) rows.push_back(y);
  }
  return rows;
}

// The panel's columns and the text rows, which a small terminal keeps in view.
constexpr int kKeptColumns = 15;
constexpr int kKeptRows = 6;

// The window of `model` that the terminal shows beside the status rows, the panel's columns
// and the text rows kept, among the origins in half-window steps; none when it shows none.
std::optional<Origin> shownWindow(const PtyTerminal& terminal, const ScreenModel& model) {
  const Room room = roomNeeded(model);
  const std::vector<int> ignored = pausedStatusRows(terminal);
  const int shownRows = terminal.rows() - static_cast<int>(ignored.size());
  const int columnStep = std::max((terminal.columns() - kKeptColumns) / 2, 1);
  const int rowStep = std::max((shownRows - kKeptRows) / 2, 1);
  for (int y = 0; y < room.rows; y += rowStep) {
    for (int x = 0; x < std::max(room.columns, 1); x += columnStep) {
      const Origin origin{x, y, kKeptColumns, kKeptRows};
      if (differences(terminal.emulator(), model, Look::Colour, ignored, origin).empty())
        return origin;
    }
  }
  return std::nullopt;
}

// The row of the panel's bar, the stack's next free slot: where '>' stands in column 1.
int barRow(const ScreenModel& model) {
  for (int y = model.rowCount() - 1; y >= 0; --y) {
    if (model.cell(1, y).ch == '>') return y;
  }
  return -1;
}

struct StageCase {
  const char* name;
  std::vector<std::string> delays;  // the stage looked at in step mode, the others at once
  bool resize = false;              // resized midway, and back
};

class LongEquationAt80x24 : public ::testing::TestWithParam<StageCase> {};

void PrintTo(const StageCase& test, std::ostream* out) {
  *out << test.name;
}
}  // namespace

TEST_P(LongEquationAt80x24, EveryStepShowsAWindowOfTheModelThatHoldsTheCaret) {
  const StageCase& test = GetParam();
  std::vector<std::string> arguments = {kTopSpeed, longEquation()};
  arguments.insert(arguments.end(), test.delays.begin(), test.delays.end());
  StepScreens steps;
  runCommandLine(steps, arguments);
  std::vector<const StepScreens::Step*> stage;  // the steps in step mode
  for (const StepScreens::Step& step : steps.steps) {
    if (step.delay < 0) stage.push_back(&step);
  }
  ASSERT_GT(stage.size(), 100u);

  PtyTerminal terminal({arguments, 24, 80, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  std::optional<Origin> before;
  std::vector<Origin> windows;  // of each step, as it was reached forward
  for (std::size_t i = 0; i < stage.size(); ++i) {
    ASSERT_TRUE(terminal.waitForInputWait()) << "step " << i;
    const ScreenModel& model = stage[i]->screen;
    const std::optional<Origin> window = shownWindow(terminal, model);
    ASSERT_TRUE(window) << "step " << i << " shows no window of the model:\n"
                        << differences(terminal.emulator(), model, Look::Colour,
                                       pausedStatusRows(terminal));
    const std::optional<Origin> caret = caretOf(model);
    ASSERT_TRUE(caret);
    // The panel's columns stay at the left (the window matched them); the caret is in view.
    EXPECT_GE(viewPlace(caret->x, window->x, kKeptColumns, 80), 0) << "step " << i;
    windows.push_back(*window);
    // The caret moves right: the window never goes back (it does not swing).
    if (before) {
      EXPECT_GE(window->x, before->x) << "step " << i;
    }
    before = window;
    EXPECT_EQ(terminal.text(23), notice(model).substr(0, 80)) << "step " << i;
    if (test.resize && i == stage.size() / 2) {
      // A resize shows the window that holds the caret at the new size.
      terminal.resize(20, 60);
      ASSERT_TRUE(terminal.waitForInputWait());
      const std::optional<Origin> smaller = shownWindow(terminal, model);
      ASSERT_TRUE(smaller) << differences(terminal.emulator(), model);
      EXPECT_GE(viewPlace(caret->x, smaller->x, kKeptColumns, 60), 0);
      EXPECT_EQ(terminal.text(19), notice(model).substr(0, 60));
      terminal.resize(24, 80);
      ASSERT_TRUE(terminal.waitForInputWait());
      EXPECT_EQ(shownWindow(terminal, model).value_or(Origin{-1, -1}).x, window->x);
    }
    // Halfway, some steps back and forward again: each shows the window it showed before.
    if (i == stage.size() / 2 && !test.resize) {
      for (std::size_t back = 1; back <= 12; ++back) {
        terminal.pressKey(VTERM_KEY_LEFT);
        ASSERT_TRUE(terminal.waitForInputWait());
        const std::optional<Origin> again = shownWindow(terminal, stage[i - back]->screen);
        ASSERT_TRUE(again) << "back to step " << i - back;
        EXPECT_EQ(again->x, windows[i - back].x) << "back to step " << i - back;
        EXPECT_EQ(again->y, windows[i - back].y) << "back to step " << i - back;
      }
      for (std::size_t back = 0; back < 12; ++back) terminal.pressKey(VTERM_KEY_RIGHT);
      ASSERT_TRUE(terminal.waitUntil([&] { return shownWindow(terminal, model).has_value(); }));
    }
    terminal.pressKey(VTERM_KEY_RIGHT);
  }
  ASSERT_TRUE(terminal.waitForInputWait(60s));  // the final key wait
  const ScreenModel final = memoryScreen(arguments);
  EXPECT_EQ(terminal.text(23), notice(final).substr(0, 80));
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  // The notice and the status line leave no trace.
  for (int row = 0; row < 24; ++row) {
    EXPECT_EQ(terminal.text(row).find("the drawing needs"), std::string::npos) << row;
    EXPECT_EQ(terminal.text(row).find("press any key"), std::string::npos) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, LongEquationAt80x24,
                         ::testing::Values(StageCase{"Validation", {"-1", "0", "0"}, true},
                                           StageCase{"Conversion", {"0", "-1", "0"}},
                                           StageCase{"Evaluation", {"0", "0", "-1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmallTerminal, TwentyNestedBracketsKeepTheStacksTopInView) {
  std::string equation = std::string(20, '(') + "1";
  for (int i = 0; i < 20; ++i) equation += "+2)";
  const std::vector<std::string> arguments = atTopSpeed({equation + "=", "0", "-1", "0"});
  StepScreens steps;
  runCommandLine(steps, arguments);
  std::vector<const StepScreens::Step*> stage;
  for (const StepScreens::Step& step : steps.steps) {
    if (step.delay < 0) stage.push_back(&step);
  }
  PtyTerminal terminal({arguments, 24, 80, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  for (std::size_t i = 0; i < stage.size(); ++i) {
    ASSERT_TRUE(terminal.waitForInputWait()) << "step " << i;
    const ScreenModel& model = stage[i]->screen;
    const std::optional<Origin> window = shownWindow(terminal, model);
    ASSERT_TRUE(window) << "step " << i;
    const int shown = 24 - static_cast<int>(pausedStatusRows(terminal).size());
    EXPECT_GE(viewPlace(barRow(model), window->y, kKeptRows, shown), 0) << "step " << i;
    terminal.pressKey(VTERM_KEY_RIGHT);
  }
  ASSERT_TRUE(terminal.waitForInputWait(20s));  // the final key wait
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(SmallTerminal, TheNoticeStaysOnTheLastRowWhileTheRunPlays) {
  // Steps of 100 ms that a look can catch while the run plays; the fixed waits are short.
  const std::vector<std::string> arguments = atTopSpeed({"(2+3)*4=", "6400", "6400", "6400"});
  PtyTerminal terminal({arguments, 24, 80, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(0), "press any key to start  speed x64");  // a blank screen fits
  EXPECT_EQ(terminal.text(23), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  // While it plays (no status line), every screen is the model's but for the last row, which
  // says how much room is needed.
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 58).foreground == 10; }));
  EXPECT_EQ(terminal.text(23), "the drawing needs 73 columns and 30 rows");
  EXPECT_TRUE(terminal.cell(23, 0).reverse);
  ASSERT_TRUE(terminal.waitUntil(
      [&] { return terminal.text(5).find("RESULT") != std::string::npos; }, 20s));
  ASSERT_TRUE(terminal.waitForInputWait());
  const ScreenModel final = memoryScreen(arguments);
  EXPECT_EQ(differences(terminal.emulator(), final, Look::Colour, pausedStatusRows(terminal),
                        {0, 0, kKeptColumns, kKeptRows}),
            "");
  EXPECT_EQ(terminal.text(23), "the drawing needs 69 columns and 30 rows");
  // The end explained: the state, then the sentence of --explain's end row.
  EXPECT_EQ(terminal.text(21).rfind("press any key to end", 0), 0u);
  EXPECT_EQ(terminal.text(22), "result 20: the one value on the stack");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}
