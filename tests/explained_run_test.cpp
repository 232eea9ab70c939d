// The rows of --explain against the memory screens of the same run: one row per pause and one
// for the end, with the step's name and explanation, and the stack and the ONP string that the
// screen shows at that step.
#include "explain/explained_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/screen_layout.h"
#include "step_screens.h"
#include "steps/characters.h"

namespace {
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Columns x0 to x1 of row y.
std::string cells(const ScreenModel& screen, int y, int x0, int x1) {
  std::string text;
  for (int x = x0; x <= x1; ++x) text += screen.cell(x, y).ch;
  return text;
}

// The stack entries the panel shows, from the bottom: the slots below the bar, whose depth is
// the number in the corner, without the blank slots at the top.
std::vector<std::string> panelEntries(const ScreenModel& screen) {
  int depth = 0;
  for (int x = kDepthColumn; isDigit(screen.cell(x, kDepthRow).ch); ++x)
    depth = depth * 10 + (screen.cell(x, kDepthRow).ch - '0');
  std::vector<std::string> entries;
  for (int slot = 0; slot < depth; ++slot)
    entries.push_back(trimmed(cells(screen, slotRow(slot), kStackColumn, kFrameRight - 1)));
  while (!entries.empty() && entries.back().empty()) entries.pop_back();
  return entries;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> split;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = std::min(text.find(' ', begin), text.size());
    split.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return split;
}

std::string nameOf(const ExplainedStep& row) {
  return describeStep({row.stage.c_str(), row.position, row.character, {}});
}

class ExplainedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ExplainedRun, RowsAreTheStepsAsTheScreenShowsThem) {
  const std::string& equation = GetParam();
  const std::vector<ExplainedStep> rows = explainRun({equation, 300, -1, 7});
  StepScreens device(0, true);
  runOn(device, {equation, 0, 0, 0});
  device.steps.erase(device.steps.begin());  // the first key wait, before any step
  ASSERT_EQ(rows.size(), device.steps.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ExplainedStep& row = rows[i];
    const StepScreens::Step& step = device.steps[i];
    SCOPED_TRACE(equation + " row " + std::to_string(row.step));
    EXPECT_EQ(row.step, i + 1 == rows.size() ? 0 : static_cast<int>(i + 1));
    EXPECT_EQ(nameOf(row), step.name);
    EXPECT_EQ(row.explanation, step.explanation);

    // The stack: the entries shown, except that the panel blanks the entry left on top by a
    // pop loop: it stays on the stack, hidden under the operator pushed next.
    std::vector<std::string> shown = panelEntries(step.screen);
    const std::vector<std::string> kept =
        row.stack.empty() ? std::vector<std::string>{} : words(row.stackText());
    ASSERT_EQ(shown.size(), kept.size()) << row.stackText();
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (row.stage == "conversion" && shown[k].empty()) continue;
      EXPECT_EQ(shown[k], kept[k]) << k;
    }

    // The ONP string: row 3 from its column, which the first wait at the '=' shows as it was
    // before the last operators went out; the evaluation's failure label follows it.
    const std::string line = trimmed(cells(step.screen, kOnpRow, kOnpColumn, kOnpColumn + 200));
    if (row.stage == "validation") {
      EXPECT_EQ(row.onp, "");
    } else if (row.stage == "evaluation") {
      EXPECT_EQ(line.substr(0, row.onp.size()), row.onp);
      EXPECT_TRUE(line == row.onp || line == row.onp + " (failure)") << line;
    } else if (row.character == '=' && step.delay == 500) {
      EXPECT_EQ(row.onp.substr(0, line.size()), line);
    } else {
      EXPECT_EQ(line, row.onp);
    }
  }
}

// What each row says it changed leads from the row before (from nothing before the first) to
// its whole stack and ONP string, and the rows that end a stage are those before another stage.
TEST_P(ExplainedRun, ChangesLeadFromTheRowBefore) {
  const std::vector<ExplainedStep> rows = explainRun({GetParam(), 0, 0, 0});
  ExplainedStep before;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ExplainedStep& row = rows[i];
    SCOPED_TRACE(GetParam() + " row " + std::to_string(i + 1));
    EXPECT_EQ(row.onp, before.onp + row.appended);
    ASSERT_EQ(before.stack.size(), row.stackKept + row.popped.size());
    ASSERT_LE(row.stackKept, row.stack.size());
    EXPECT_TRUE(std::equal(row.stack.begin(), row.stack.begin() + static_cast<long>(row.stackKept),
                           before.stack.begin()));
    // Popped top first.
    EXPECT_TRUE(std::equal(row.popped.begin(), row.popped.end(), before.stack.rbegin()));
    EXPECT_EQ(row.endsStage, i + 1 == rows.size() || rows[i + 1].stage != row.stage);
    before = row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Equations, ExplainedRun,
    ::testing::Values("(2+3)*4=", "2+3*4-5=", "(1*2+3)=", "1+2*3*4-5=", "12+34=", "(1+2)/(3-3)=",
                      "(1+2=", "9*9*9*9*9*9*9*9*9*9=", "2++3=", "-5=", "2+3", "x",
                      "==", std::string(30, '(') + "1" + std::string(30, ')') + "*(2-3)="));

TEST(ExplainedRunColumns, ALongStackAndOnpStringAreKeptWhole) {
  const std::string digits = "1234567890123456789012345678901234567890123";
  const ExplainedStep end = explainRun({digits + "=", 0, 0, 0}).back();
  EXPECT_EQ(end.onp, digits);
  ASSERT_EQ(end.stack.size(), digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(end.stack[i], digits[i] - '0') << i;
  EXPECT_TRUE(end.valueStack);
}
}  // namespace
