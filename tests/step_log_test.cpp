// The step log: steps encoded into blocks and compressed, then shown again by undoing and
// redoing them. Random steps over several blocks must come back exactly: each step's name,
// delay, explanation and stack, where a small window looks at it, and the screen of every
// step, whichever way it is reached.
#include "log/step_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "log/step_focus.h"

namespace {
struct Kept {
  std::string stage;
  int position;
  char character;
  std::string explanation;
  int delay;
  std::vector<int> stack;  // bottom first
  bool valueStack;
  StepFocus focus;  // as the step played, worked out from the model's changes or given
  ScreenModel screen;
};

// The cells of two screens, compared as the log restores them: byte, colours, written.
std::string difference(const ScreenModel& a, const ScreenModel& b) {
  const int rows = std::max(a.rowCount(), b.rowCount());
  for (int y = 0; y < rows; ++y) {
    const int width = std::max(a.rowWidth(y), b.rowWidth(y));
    for (int x = 0; x < width; ++x) {
      if (!a.cell(x, y).looksLike(b.cell(x, y)))
        return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return {};
}

class StepLogRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::minstd_rand random(11);
    const auto next = [&](int below) { return static_cast<int>(random() % below); };
    const char* const stages[] = {"validation", "conversion", "evaluation"};
    // Attributes of one byte and of two: the encoding keeps a wide one in two bytes.
    const std::uint16_t attributes[] = {0x07, 0x0A, 0x22, 0xD0, 0x1C4};
    screen.logSteps(true);
    std::vector<ScreenModel::Change> changes;
    // Enough steps for several closed blocks and an open one.
    std::vector<int> stack;
    bool valueStack = false;
    constexpr int kSteps = 4000;
    for (int k = 1; k <= kSteps; ++k) {
      for (int n = next(6); n >= 0; --n) {
        const int x = next(60);
        const int y = next(12);
        if (next(5) == 0) {
          screen.erase(x, y, next(4) + 1);
        } else {
          screen.moveCursor(x, y);
          screen.setAttribute(attributes[next(5)]);
          screen.write(
              std::string(static_cast<std::size_t>(next(3) + 1), static_cast<char>(next(256))));
        }
      }
      changeStack(stack, valueStack, next);
      std::string explanation(static_cast<std::size_t>(next(40)), 'a');
      for (char& c : explanation) c = static_cast<char>(' ' + next(95));
      // Explanations repeat, as a run's do.
      if (next(3) > 0 && !kept.empty())
        explanation = kept[next(static_cast<int>(kept.size()))].explanation;
      const StepLabel label{stages[next(3)], next(1000) - 1, static_cast<char>(next(256)),
                            explanation,     stack,          valueStack};
      const int delay = next(2000) - 1000;
      const bool end = k == kSteps || next(50) == 0;
      std::optional<StepFocus> given;
      if (next(20) == 0) given = StepFocus{next(70) - 1, next(14) - 1, next(40) - 1};
      screen.takeStepChanges(changes);
      const StepFocus focus = given.value_or(stepFocus(changes, screen, end, stack.size()));
      log.append(label, delay, changes, screen, end, given);
      kept.push_back({label.stage, label.position, label.character, explanation, delay, stack,
                      valueStack, focus, screen.snapshot()});
    }
  }

  // The stack of the next step: an entry or several pushed or popped, now and then a deep
  // climb or fall past the top entries the log keeps, or the other kind of stack.
  template <typename Next>
  static void changeStack(std::vector<int>& stack, bool& valueStack, Next& next) {
    switch (next(8)) {
      case 0:
        for (int n = next(20); n > 0; --n) stack.push_back(next(1 << 20) - (1 << 19));
        break;
      case 1:
        stack.resize(stack.size() - std::min<std::size_t>(stack.size(), next(20)));
        break;
      case 2:
        if (!stack.empty()) stack.pop_back();
        break;
      case 3:
        if (!stack.empty()) stack.back() = next(100);  // two popped, their value pushed
        break;
      case 4:
        if (next(10) == 0) {
          valueStack = !valueStack;
          stack.clear();
        }
        break;
      default:
        stack.push_back(valueStack ? next(2000) - 1000 : "(+-*/"[next(5)]);
    }
  }

  ScreenModel screen;
  StepLog log;
  std::vector<Kept> kept;  // step k at k - 1
};
}  // namespace

TEST_F(StepLogRoundTrip, EveryStepsNameDelayAndExplanationComeBack) {
  ASSERT_EQ(log.count(), static_cast<int>(kept.size()));
  for (int k = 1; k <= log.count(); ++k) {
    const LoggedStep step = log.step(k);
    const Kept& expected = kept[static_cast<std::size_t>(k - 1)];
    ASSERT_EQ(step.stage, expected.stage) << "step " << k;
    ASSERT_EQ(step.position, expected.position) << "step " << k;
    ASSERT_EQ(step.character, expected.character) << "step " << k;
    ASSERT_EQ(step.explanation, expected.explanation) << "step " << k;
    ASSERT_EQ(step.delay, expected.delay) << "step " << k;
    ASSERT_EQ(log.delay(k), expected.delay) << "step " << k;
  }
}

TEST_F(StepLogRoundTrip, EveryStepsStackComesBackWithItsTopEntries) {
  for (int k = 1; k <= log.count(); ++k) {
    const LoggedStep step = log.step(k);
    const Kept& expected = kept[static_cast<std::size_t>(k - 1)];
    const std::size_t top = std::min(expected.stack.size(), StepLog::kStackTop);
    ASSERT_EQ(step.depth, expected.stack.size()) << "step " << k;
    ASSERT_EQ(step.stackTop,
              std::vector<int>(expected.stack.end() - static_cast<long>(top), expected.stack.end()))
        << "step " << k;
    ASSERT_EQ(step.valueStack, expected.valueStack) << "step " << k;
  }
}

TEST_F(StepLogRoundTrip, EveryStepsFocusIsTheOneItHadAsItPlayed) {
  // Asked backwards, then in jumps across blocks: the focus worked out from the kept cells is
  // the one worked out from the model's changes as the step played, or the one given.
  for (int k = log.count(); k >= 1; --k)
    ASSERT_EQ(log.focus(k), kept[static_cast<std::size_t>(k - 1)].focus) << "step " << k;
  std::minstd_rand random(7);
  for (int jump = 0; jump < 200; ++jump) {
    const int k = 1 + static_cast<int>(random() % static_cast<unsigned>(log.count()));
    ASSERT_EQ(log.focus(k), kept[static_cast<std::size_t>(k - 1)].focus) << "step " << k;
  }
}

TEST_F(StepLogRoundTrip, EveryStepsScreenComesBackBackwardsAndForwards) {
  // Back from the last step to the first, then forward again, each screen compared.
  int shown = log.count();
  for (; shown > 1; --shown) {
    log.undo(shown, screen);
    ASSERT_EQ(difference(screen, kept[static_cast<std::size_t>(shown - 2)].screen), "")
        << "back to step " << shown - 1;
  }
  for (; shown < log.count(); ++shown) {
    log.redo(shown + 1, screen);
    ASSERT_EQ(difference(screen, kept[static_cast<std::size_t>(shown)].screen), "")
        << "on to step " << shown + 1;
  }
}

TEST_F(StepLogRoundTrip, JumpsAcrossBlocksLandOnTheSameScreens) {
  std::minstd_rand random(5);
  int shown = log.count();
  for (int jump = 0; jump < 40; ++jump) {
    const int target = 1 + static_cast<int>(random() % static_cast<unsigned>(log.count()));
    for (; shown > target; --shown) log.undo(shown, screen);
    while (shown < target) log.redo(++shown, screen);
    ASSERT_EQ(difference(screen, kept[static_cast<std::size_t>(target - 1)].screen), "")
        << "jump to step " << target;
  }
}
