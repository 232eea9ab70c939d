#include "explain/explained_run.h"

#include <cstring>

#include "console/console.h"
#include "console/devices/memory/memory_device.h"
#include "driver.h"

namespace {
// The last kLongestColumn characters of `text`, after "..." when some are left out.
std::string tail(std::string_view text) {
  if (text.size() <= kLongestColumn) return std::string(text);
  return "..." + std::string(text.substr(text.size() - (kLongestColumn - 3)));
}

// The entries from the bottom up, blank-separated; a long stack keeps its top.
std::string stackText(const std::vector<std::string>& stack) {
  std::string text;
  for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
    text = text.empty() ? *entry : *entry + " " + text;
    if (text.size() > kLongestColumn) break;
  }
  return tail(text);
}

// The memory device that keeps a row for every pause and for the end. The stack and the ONP
// string follow the actions each step reports.
class StepTableDevice : public MemoryDevice {
 public:
  explicit StepTableDevice(const std::function<void(const ExplainedStep&)>& onStep)
      : onStep_(onStep) {}

  void nameStep(const StepLabel& label) override {
    if (std::strcmp(label.stage, stage_) != 0) stack_.clear();  // each stage its own stack
    stage_ = label.stage;
    for (const StepAction& action : reportedActions()) follow(action);
    label_ = label;
    named_ = true;
  }
  void sleep(int milliseconds) override {
    keep(std::to_string(++steps_));
    MemoryDevice::sleep(milliseconds);
  }
  void finalKeyWait() override {
    if (named_) keep("end");
    MemoryDevice::finalKeyWait();
  }

 private:
  void pop() {
    if (!stack_.empty()) stack_.pop_back();
  }
  void follow(const StepAction& action) {
    if (const auto* written = std::get_if<WrittenToOnp>(&action)) {
      onp_ += written->character;
    } else if (const auto* pushed = std::get_if<Pushed>(&action)) {
      stack_.emplace_back(1, pushed->character);
    } else if (const auto* popped = std::get_if<Popped>(&action)) {
      pop();
      onp_ += popped->character;
    } else if (std::holds_alternative<BracketRemoved>(action) ||
               std::holds_alternative<Dropped>(action)) {
      pop();
    } else if (const auto* value = std::get_if<ValuePushed>(&action)) {
      stack_.push_back(std::to_string(value->value));
    } else if (const auto* applied = std::get_if<Applied>(&action)) {
      pop();
      pop();
      stack_.push_back(std::to_string(applied->result));
    }
  }
  void keep(std::string step) {
    onStep_({std::move(step), label_.stage, label_.position, label_.character, label_.explanation,
             stackText(stack_), tail(onp_)});
    label_ = {};
    named_ = false;
  }

  const std::function<void(const ExplainedStep&)>& onStep_;
  int steps_ = 0;
  const char* stage_ = "";
  StepLabel label_;
  bool named_ = false;
  std::vector<std::string> stack_;
  std::string onp_;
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
