#include "stages/evaluator.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"
#include "steps/characters.h"

namespace {
int wrap(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::string decimal(int number) {
  char digits[16];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The evaluation of one ONP string: the value stack, shown in the panel, and the ONP line with
// its caret on the row below.
struct Evaluation {
  std::string_view onp;
  std::vector<int> stack;  // grows as needed; the depth is its size

  int depth() const { return static_cast<int>(stack.size()); }

  // Marks the consumed character j on row 3 and draws the caret under it again.
  void markConsumed(int j) const {
    gotoxy(kOnpColumn + j, kOnpRow);
    print(onp[j]);
    gotoxy(kOnpColumn + j - 1, kEvaluatorCaretRow);
    print(" ^");
  }

  void pushDigit(int j) {
    const int d = depth();
    report(ValuePushed{onp[j] - '0'});
    stack.push_back(onp[j] - '0');
    drawEntry(d, onp.substr(j, 1));
    color(kLightGreen, kBlack);
    markConsumed(j);
    color(kWhite, kBlack);
    heapPointer(d + 1);
  }

  // The operator at j on the two top values; false when it cannot be applied.
  bool applyStep(int j) {
    const int d = depth();
    const char op = onp[j];
    if (d < 2) return reportFailure(j, Failure::MissingOperand, 0);
    const int left = stack[d - 2];
    const int right = stack[d - 1];
    if (op == '/' && right == 0) return reportFailure(j, Failure::DivisionByZero, left);
    const std::int64_t exact = exactResult(op, left, right);
    const int result = wrap(exact);
    report(Applied{op, left, right, result, exact});
    stack.pop_back();
    stack.pop_back();
    drawEntry(d - 2, "  ");
    drawEntry(d - 1, "  ");
    heapPointer(d - 2);
    stack.push_back(result);
    heapPointer(d - 1);
    drawEntry(d - 2, decimal(result));
    color(kLightGreen, kBlack);
    markConsumed(j);
    color(kWhite, kBlack);
    return true;
  }

  // The operator at j fails; `left` is the dividend of a division by zero.
  bool reportFailure(int j, Failure failure, int left) const {
    const char* reason =
        failure == Failure::DivisionByZero ? " (division by zero)" : " (missing operand)";
    color(kRed, kBlack);
    gotoxy(kOnpColumn + static_cast<int>(onp.size()) + 1, kOnpRow);
    print("(failure)");
    color(kLightRed, kBlack);
    markConsumed(j);
    printFailureLabel(j + 1, reason);
    report(OperationFailed{failure, onp[j], j + 1, left, depth()});
    nameStep(Stage::Evaluation, j + 1, onp[j]);
    return false;
  }

  // "RESULT: " and the top value, in the colour in force.
  int printResult() const { return printEvaluationResult(stack); }
};
}  // namespace

std::int64_t exactResult(char op, int left, int right) {
  const std::int64_t l = left;
  const std::int64_t r = right;
  switch (op) {
    case '+':
      return l + r;
    case '-':
      return l - r;
    case '*':
      return l * r;
    default:
      return l / r;  // toward zero; in 64 bits the most negative int over -1 fits
  }
}

int applyOperator(char op, int left, int right) {
  return wrap(exactResult(op, left, right));
}

void printFailureLabel(int position, const char* reason) {
  gotoxy(kLabelColumn, kResultRow);
  color(kRed, kBlack);
  print("Invalid operation at position ");
  color(kLightRed, kBlack);
  print(position);
  color(kRed, kBlack);
  print(reason);
  color(kWhite, kBlack);
}

int printEvaluationResult(const std::vector<int>& stack) {
  gotoxy(kLabelColumn, kResultRow);
  print("RESULT: ");
  if (stack.empty()) {
    print("(no value)");
    report(Finished{});
    nameStep(Stage::Evaluation, 0, 0);
    return 0;
  }
  print(stack.back());
  report(Finished{stack.back(), std::span(stack).first(stack.size() - 1)});
  nameStep(Stage::Evaluation, 0, 0);
  return stack.back();
}

int calculateONP(std::string_view onp, int evaluationDelay) {
  heapPointer(0);
  Evaluation evaluation{onp, {}};
  const int n = static_cast<int>(onp.size());
  for (int j = 0; j < n; ++j) {
    gotoxy(kOnpColumn + j - 1, kEvaluatorCaretRow);
    print(" ^");
    const char c = onp[j];
    if (isDigit(c)) {
      evaluation.pushDigit(j);
    } else if (isOperator(c)) {
      if (!evaluation.applyStep(j)) return 0;
    } else {
      report(Skipped{c});
    }
    nameStep(Stage::Evaluation, j + 1, c);
    delay(evaluationDelay);
  }
  return evaluation.printResult();
}
