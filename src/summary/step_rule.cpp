#include "summary/step_rule.h"

#include <cstddef>
#include <optional>

#include "language/messages.h"
#include "steps/characters.h"

namespace {
// The rows of the step of `stage` at `position` with `character`: the first and one past the
// last; none when there is no such step.
struct StepRows {
  std::size_t first = 0;
  std::size_t end = 0;
};

std::optional<StepRows> rowsOf(const std::vector<ExplainedStep>& steps, const std::string& stage,
                               int position, char character) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ExplainedStep& row = steps[i];
    if (row.stage != stage || row.position != position) continue;
    if (row.character != character) return std::nullopt;
    std::size_t end = i + 1;
    while (end < steps.size() && steps[end].stage == stage && steps[end].position == position)
      ++end;
    return StepRows{i, end};
  }
  return std::nullopt;
}

// The stack before the step's first row: the row before it, when that is of the same stage.
std::vector<int> stackBefore(const std::vector<ExplainedStep>& steps, const StepRows& rows) {
  if (rows.first == 0 || steps[rows.first - 1].stage != steps[rows.first].stage) return {};
  return steps[rows.first - 1].stack;
}

std::string validationRule(const std::vector<ExplainedStep>& steps) {
  std::optional<Fault> fault;
  for (const ExplainedStep& row : steps)
    if (row.fault) fault = row.fault;
  if (!fault) return tr("a valid equation: the answer is y");
  switch (*fault) {
    case Fault::TooShort:
      return tr("an equation of fewer than 2 characters: a fault");
    case Fault::NotInCharset:
      return tr("a character no equation may hold: a fault at it");
    case Fault::OperatorAfterOperator:
      return tr("an operator right after an operator: a fault at the second");
    case Fault::UnmatchedBracket:
      return tr("a ) with no ( open: a fault at it");
    case Fault::NumberTooLarge:
      return tr("a number beyond 32 bits: a fault at its first digit");
    case Fault::NothingAfterOperator:
      return tr("an operator with nothing after it: a fault after it");
    case Fault::NoLeftOperand:
      return tr("a ^ with nothing before it: a fault at it");
    case Fault::NumbersApart:
      return tr("two numbers with only blanks between them: a fault at the second");
    case Fault::NoEqualsMark:
      break;
  }
  return tr("a last character that is not =: a fault at it");
}

// What a character of the conversion does, by the operator on top of the stack before it and
// what it sent to ONP.
std::string conversionRule(char c, const std::vector<int>& stack, const std::string& appended) {
  const std::string own(1, c);
  const std::string top = stack.empty() ? std::string() : std::string(1, char(stack.back()));
  // TRANSLATORS: the rules of the summary's steps answered wrong most often, each one row.
  if (isDigit(c)) return tr("a digit: it goes to ONP at once");
  if (c == '(') return tr("(: it is pushed, nothing goes to ONP");
  if (c == '=')
    // TRANSLATORS: {1} is the operator on top of the stack at the closing =.
    return appended.empty()
               ? tr("= on an empty stack: nothing goes to ONP")
               : fill(tr("= after {1}: all that is left goes to ONP, top first"), {top});
  if (stack.empty())
    // TRANSLATORS: {1} is the operator read.
    return isOperator(c) ? fill(tr("{1} on an empty stack: push it"), {own})
                         : fill(tr("{1} in the conversion"), {own});
  if (c == ')')
    // TRANSLATORS: {1} is what stands on top of the stack at the ) ("+", or "(").
    return appended.empty() ? fill(tr(") after {1}: nothing goes to ONP"), {top})
                            // TRANSLATORS: {1} is the operator on top of the stack at the ).
                            : fill(tr(") after {1}: pop the {1} first"), {top});
  // TRANSLATORS: {1} is the operator read, {2} the one on top of the stack (or "(").
  if (!appended.empty()) return fill(tr("{1} after {2}: pop the {2} first"), {own, top});
  // TRANSLATORS: {1} is the operator read, {2} the one on top of the stack (or "(").
  return fill(tr("{1} after {2}: push it on top"), {own, top});
}

// What an operator of the evaluation does with the values on the stack before it; `after` is
// the stack it leaves.
std::string evaluationRule(char op, const std::vector<int>& stack, const std::vector<int>& after,
                           bool failed) {
  const std::string own(1, op);
  // TRANSLATORS: {1} is the operator; "!" is the answer that says it cannot.
  if (failed && stack.size() < 2) return fill(tr("{1} with fewer than two values: !"), {own});
  if (failed) return fill(tr("{1} by 0: !"), {own});
  if (stack.size() < 2 || after.empty() || (op == '/' && stack.back() == 0))
    return fill(tr("{1} in the evaluation"), {own});
  const long long left = stack[stack.size() - 2];
  const long long right = stack.back();
  const long long exact = op == '+'   ? left + right
                          : op == '-' ? left - right
                          : op == '*' ? left * right
                                      : left / right;
  // TRANSLATORS: {1} is the operator whose value does not fit 32 bits.
  if (exact != after.back()) return fill(tr("{1} beyond 32 bits: it wraps around"), {own});
  if (op == '/' && left % right != 0) return tr("/ with a remainder: it truncates toward zero");
  if (op == '-' || op == '/')
    // TRANSLATORS: {1} is - or /, whose operands' order matters.
    return fill(tr("{1}: the value popped second is the left operand"), {own});
  // TRANSLATORS: {1} is + or *.
  return fill(tr("{1}: pop two values, push what they give"), {own});
}

// A question whose step the rows do not hold: its kind and character.
std::string fallbackRule(const ReportQuestion& q) {
  const std::string own(1, q.character ? q.character : '?');
  if (q.type == QuestionType::Conversion) return fill(tr("{1} in the conversion"), {own});
  return fill(tr("{1} in the evaluation"), {own});
}
}  // namespace

std::string stepRule(const std::vector<ExplainedStep>& steps, const ReportQuestion& question) {
  if (question.type == QuestionType::Result)
    return tr("the result: the value left on top of the stack");
  if (question.type == QuestionType::Validation)
    return steps.empty() ? tr("whether the equation is valid") : validationRule(steps);
  const bool conversion = question.type == QuestionType::Conversion;
  const auto rows = rowsOf(steps, conversion ? "conversion" : "evaluation", question.position,
                           question.character);
  if (!rows) return fallbackRule(question);
  const std::vector<int> before = stackBefore(steps, *rows);
  if (conversion) {
    std::string appended;
    for (std::size_t i = rows->first; i < rows->end; ++i) appended += steps[i].appended;
    return conversionRule(question.character, before, appended);
  }
  bool failed = false;
  for (std::size_t i = rows->first; i < rows->end; ++i) failed = failed || steps[i].operationFailed;
  return evaluationRule(question.character, before, steps[rows->end - 1].stack, failed);
}
