#include "explain/explained_run.h"

#include <algorithm>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "run/driver.h"
#include "steps/run_stack.h"

std::string ExplainedStep::stackText() const {
  std::string text;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (i > 0) text += ' ';
    text += entryText(stack, valueStack, i);
  }
  return text;
}

namespace {
// The memory device that keeps a row for every pause and for the end. The ONP string follows
// the actions each step reports; the stack comes with the step's label.
class StepTableDevice : public MemoryDevice {
 public:
  explicit StepTableDevice(const std::function<void(const ExplainedStep&)>& onStep)
      : onStep_(onStep) {}

  void nameStep(const StepLabel& label) override {
    for (const StepAction& action : reportedActions()) {
      if (const auto* written = std::get_if<WrittenToOnp>(&action)) {
        row_.onp += written->character;
      } else if (const auto* popped = std::get_if<Popped>(&action)) {
        row_.onp += popped->character;
      } else if (const auto* rejected = std::get_if<Rejected>(&action)) {
        row_.faultPosition = rejected->position;
      } else if (std::holds_alternative<OperationFailed>(action)) {
        row_.operationFailed = true;
      } else if (const auto* finished = std::get_if<Finished>(&action)) {
        row_.finished = true;
        row_.result = finished->result;
      }
    }
    row_.stage = label.stage;
    row_.position = label.position;
    row_.character = label.character;
    row_.explanation = label.explanation;
    // Only the entries the step changed are copied: a deep stack costs nothing per step.
    row_.stack.resize(std::min(label.stackKept, row_.stack.size()));
    row_.stack.insert(row_.stack.end(), label.stack.begin() + static_cast<long>(row_.stack.size()),
                      label.stack.end());
    row_.valueStack = label.valueStack;
    named_ = true;
  }
  void sleep(int milliseconds) override {
    keep(++steps_);
    MemoryDevice::sleep(milliseconds);
  }
  void finalKeyWait() override {
    if (named_) keep(0);
    MemoryDevice::finalKeyWait();
  }

 private:
  void keep(int step) {
    row_.step = step;
    onStep_(row_);
    // The next row starts from what this one left: the ONP string and the stack go on.
    row_.stage.clear();
    row_.position = 0;
    row_.character = 0;
    row_.explanation.clear();
    row_.faultPosition = 0;
    row_.operationFailed = row_.finished = false;
    row_.result.reset();
    named_ = false;
  }

  const std::function<void(const ExplainedStep&)>& onStep_;
  int steps_ = 0;
  ExplainedStep row_;
  bool named_ = false;
};
}  // namespace

void explainRun(RunOptions options, const std::function<void(const ExplainedStep&)>& onStep) {
  if (!options.equation) options.equation.emplace();
  options.validationDelay = options.conversionDelay = options.evaluationDelay = 0;
  StepTableDevice device(onStep);
  UseDevice use(device);
  runEquation(options);
}

std::vector<ExplainedStep> explainRun(RunOptions options) {
  std::vector<ExplainedStep> steps;
  explainRun(std::move(options), [&](const ExplainedStep& step) { steps.push_back(step); });
  return steps;
}
