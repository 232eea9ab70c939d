// The stack as the status area names it, against the panel of the same step's screen: the
// entries from the bottom, and a clause wherever the panel shows them otherwise.
#include "log/stack_sentence.h"

#include <gtest/gtest.h>

#include "explain/explained_run.h"
#include "step_screens.h"

namespace {
// The sentence of each step of the run of `equation`, with the screen the step leaves.
std::vector<std::pair<std::string, std::string>> sentences(const std::string& equation) {
  const std::vector<ExplainedStep> rows = explainRun({equation, 0, 0, 0});
  StepScreens device(0, true);
  runOn(device, {equation, 0, 0, 0});
  device.steps.erase(device.steps.begin());  // the first key wait, before any step
  std::vector<std::pair<std::string, std::string>> said;
  for (std::size_t i = 0; i < rows.size() && i < device.steps.size(); ++i) {
    LoggedStep step;
    step.stage = rows[i].stage;
    step.depth = rows[i].stack.size();
    const std::size_t top = std::min(step.depth, StepLog::kStackTop);
    step.stackTop.assign(rows[i].stack.end() - static_cast<long>(top), rows[i].stack.end());
    step.valueStack = rows[i].valueStack;
    said.emplace_back(device.steps[i].name, stackSentence(step, device.steps[i].screen));
  }
  return said;
}

// The sentence of the first step named `name`.
std::string sentenceAt(const std::string& equation, const std::string& name, int nth = 1) {
  for (const auto& [step, sentence] : sentences(equation)) {
    if (step == name && --nth == 0) return sentence;
  }
  return "(no step " + name + ")";
}

TEST(StackSentence, NamesTheStackAndWhereThePanelShowsItOtherwise) {
  struct Case {
    std::string equation;
    std::string step;
    int nth;
    std::string sentence;
  };
  const Case cases[] = {
      {"2+3*4*5=", "validation 3: 3", 1, ""},  // no stack in the validation
      {"2+3*4*5=", "conversion 4: *", 1, "stack: + *"},
      // A pop loop blanks the entry left on top; the push lands above it.
      {"2+3*4*5=", "conversion 6: *", 1,
       "stack: + *; the panel does not show +, still on the stack"},
      // The final unwinding leaves the depth number one above the empty stack.
      {"2+3=", "conversion 4: =", 1, "stack: empty; the panel's count says 1"},
      {"2+3=", "conversion 4: =", 2, "stack: empty"},
      {"12+34=", "evaluation 5: +", 1, "stack: 1 2 7"},
      {"9-2=", "evaluation 3: -", 1, "stack: 7"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(sentenceAt(test.equation, test.step, test.nth), test.sentence)
        << test.equation << " at " << test.step;
  }
}

TEST(StackSentence, ALongStackNamesItsSizeAndItsTop) {
  const std::string equation = std::string(20, '(') + "1" + std::string(20, ')') + "=";
  EXPECT_EQ(sentenceAt(equation, "conversion 20: ("),
            "stack: 20 entries, the top ones: ... ( ( ( ( ( ( ( ( ( ( ( (");
}
}  // namespace
