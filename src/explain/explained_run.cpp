#include "explain/explained_run.h"

#include <algorithm>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "run/driver.h"
#include "steps/explanation.h"
#include "steps/full_syntax.h"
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
// the actions each step reports; the stack comes with the step's label. A row is handed on once
// the next one names its stage (or the run ends), so that it knows whether it ends its stage.
class StepTableDevice : public MemoryDevice {
 public:
  StepTableDevice(const std::function<void(const ExplainedStep&)>& onStep,
                  const RunOptions& options)
      : onStep_(onStep), options_(options) {}

  void nameStep(const StepLabel& label) override {
    if (kept_) handOn(label.stage);
    for (const StepAction& action : reportedActions()) follow(action);
    row_.stage = label.stage;
    row_.position = label.position;
    row_.character = label.character;
    row_.symbol = symbolAt(label);
    row_.explanation = label.explanation;
    followStack(label);
    row_.valueStack = label.valueStack;
    named_ = true;
  }
  void sleep(int milliseconds) override {
    keep(++steps_);
    MemoryDevice::sleep(milliseconds);
  }
  void finalKeyWait() override {
    if (named_) keep(0);
    if (kept_) handOn(nullptr);
    MemoryDevice::finalKeyWait();
  }

 private:
  // The blanks the full syntax puts before a symbol written at `index` of the ONP string.
  void partTo(int index) {
    const std::size_t at = row_.onp.size() + row_.appended.size();
    if (index > 0 && static_cast<std::size_t>(index) > at)
      row_.appended.append(static_cast<std::size_t>(index) - at, ' ');
  }
  // The full syntax's number whose first digit is the step's: the digits from there on, in the
  // equation or in the ONP string; empty for a step of one character.
  std::string symbolAt(const StepLabel& label) const {
    if (options_.syntax != Syntax::Full || !isDigit(label.character) || label.position < 1 ||
        std::string_view(label.stage) == "validation")
      return {};
    const std::string& text =
        std::string_view(label.stage) == "evaluation" ? row_.onp : *options_.equation;
    const auto from = static_cast<std::size_t>(label.position - 1);
    std::size_t to = from;
    while (to < text.size() && isDigit(text[to])) ++to;
    return to - from > 1 ? text.substr(from, to - from) : std::string();
  }
  void follow(const StepAction& action) {
    if (const auto* written = std::get_if<WrittenToOnp>(&action)) {
      row_.appended += written->character;
    } else if (const auto* number = std::get_if<NumberWritten>(&action)) {
      partTo(number->index);
      row_.appended += numberText(*number);
    } else if (const auto* popped = std::get_if<Popped>(&action)) {
      partTo(popped->index);
      row_.appended += popped->character;
    } else if (const auto* rejected = std::get_if<Rejected>(&action)) {
      row_.faultPosition = rejected->position;
      row_.fault = rejected->fault;
    } else if (std::holds_alternative<OperationFailed>(action)) {
      row_.operationFailed = true;
    } else if (const auto* finished = std::get_if<Finished>(&action)) {
      row_.finished = true;
      row_.result = finished->result;
    }
  }
  // Only the entries the step changed are copied: a deep stack costs nothing per step. Those of
  // the row before that go are kept as popped, top first.
  void followStack(const StepLabel& label) {
    const std::size_t kept = std::min(label.stackKept, row_.stack.size());
    for (std::size_t i = row_.stackKept; i > kept; --i) row_.popped.push_back(row_.stack[i - 1]);
    row_.stackKept = std::min(row_.stackKept, kept);
    row_.stack.resize(kept);
    row_.stack.insert(row_.stack.end(), label.stack.begin() + static_cast<long>(kept),
                      label.stack.end());
  }
  // The row is complete at its pause; it waits for the next row's stage.
  void keep(int step) {
    if (kept_) handOn("");
    row_.step = step;
    row_.onp += row_.appended;
    kept_ = true;
    named_ = false;
  }
  // Hands the kept row on; `next` is the next row's stage (none: the run has ended). The next
  // row starts from what this one left: the ONP string and the stack go on.
  void handOn(const char* next) {
    row_.endsStage = next == nullptr || row_.stage != next;
    onStep_(row_);
    row_.stage.clear();
    row_.position = 0;
    row_.character = 0;
    row_.symbol.clear();
    row_.explanation.clear();
    row_.faultPosition = 0;
    row_.fault.reset();
    row_.operationFailed = row_.finished = false;
    row_.result.reset();
    row_.appended.clear();
    row_.popped.clear();
    row_.stackKept = row_.stack.size();
    kept_ = false;
  }

  const std::function<void(const ExplainedStep&)>& onStep_;
  const RunOptions& options_;
  int steps_ = 0;
  ExplainedStep row_;
  bool named_ = false;  // the row being made has been named
  bool kept_ = false;   // a complete row waits to be handed on
};
}  // namespace

void explainRun(RunOptions options, const std::function<void(const ExplainedStep&)>& onStep) {
  if (!options.equation) options.equation.emplace();
  options.validationDelay = options.conversionDelay = options.evaluationDelay = 0;
  StepTableDevice device(onStep, options);
  UseDevice use(device);
  runEquation(options);
}

std::vector<ExplainedStep> explainRun(RunOptions options) {
  std::vector<ExplainedStep> steps;
  explainRun(std::move(options), [&](const ExplainedStep& step) { steps.push_back(step); });
  return steps;
}
