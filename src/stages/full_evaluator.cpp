#include "stages/full_evaluator.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"
#include "stages/evaluator.h"
#include "steps/full_syntax.h"

namespace {
std::string decimal(int number) {
  char digits[16];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The evaluation of one ONP string of the full syntax: the value stack, shown in the panel,
// and where the caret stands under the ONP line.
struct FullEvaluation {
  std::string_view onp;
  std::vector<int> stack;
  int caret = -1;

  int depth() const { return static_cast<int>(stack.size()); }

  void moveCaret(int j) {
    color(kWhite, kBlack);
    if (caret >= 0) {
      gotoxy(kOnpColumn + caret, kEvaluatorCaretRow);
      print(" ");
    }
    gotoxy(kOnpColumn + j, kEvaluatorCaretRow);
    print("^");
    caret = j;
  }

  // The symbol at j, consumed, in the colour in force.
  void markConsumed(int j, std::string_view symbol) const {
    gotoxy(kOnpColumn + j, kOnpRow);
    print(symbol);
  }

  // The top value leaves the stack; its cell is blanked over its width.
  int pop() {
    const int value = stack.back();
    stack.pop_back();
    drawEntry(depth(), std::string(decimal(value).size(), ' '));
    return value;
  }

  void push(int value) {
    stack.push_back(value);
    drawEntry(depth() - 1, decimal(value));
    heapPointer(depth());
  }

  void pushNumber(int j, std::string_view symbol) {
    int value = 0;  // the validation let no number beyond 32 bits through
    for (const char digit : symbol) value = value * 10 + (digit - '0');
    report(ValuePushed{value});
    push(value);
    done(j, symbol);
  }

  void done(int j, std::string_view symbol) const {
    color(kLightGreen, kBlack);
    markConsumed(j, symbol);
    color(kWhite, kBlack);
  }

  bool negate(int j) {
    if (depth() < 1) return fail(j, Failure::MissingOperand, 0, 0);
    const int value = pop();
    const int result = applyOperator('-', 0, value);
    report(Negated{value, result});
    push(result);
    done(j, "~");
    return true;
  }

  // The binary operator at j on the two top values; false when it cannot be applied.
  bool apply(int j, char op) {
    if (depth() < 2) return fail(j, Failure::MissingOperand, 0, 0);
    const int left = stack[stack.size() - 2];
    const int right = stack.back();
    if (op == '/' && right == 0) return fail(j, Failure::DivisionByZero, left, right);
    if (op == '^' && right < 0) return fail(j, Failure::NegativeExponent, left, right);
    pop();
    pop();
    heapPointer(depth());
    if (op == '^') {
      bool wrapped = false;
      const int result = power(left, right, &wrapped);
      report(Raised{left, right, result, wrapped});
      push(result);
    } else {
      const std::int64_t exact = exactResult(op, left, right);
      const int result = applyOperator(op, left, right);
      report(Applied{op, left, right, result, exact});
      push(result);
    }
    done(j, std::string_view(&op, 1));
    return true;
  }

  bool fail(int j, Failure failure, int left, int right) const {
    const char* reason = failure == Failure::DivisionByZero     ? " (division by zero)"
                         : failure == Failure::NegativeExponent ? " (negative exponent)"
                                                                : " (missing operand)";
    color(kRed, kBlack);
    gotoxy(kOnpColumn + static_cast<int>(onp.size()) + 1, kOnpRow);
    print("(failure)");
    color(kLightRed, kBlack);
    markConsumed(j, onp.substr(j, 1));
    printFailureLabel(j + 1, reason);
    report(OperationFailed{failure, onp[j], j + 1, left, depth(), right});
    nameStep(Stage::Evaluation, j + 1, onp[j]);
    return false;
  }

  int printResult() const { return printEvaluationResult(stack); }

  // The symbol at j; false when the evaluation fails there.
  bool step(int j, std::string_view symbol) {
    const char c = symbol.front();
    if (isDigit(c)) {
      pushNumber(j, symbol);
    } else if (c == '~') {
      return negate(j);
    } else if (isFullOperator(c)) {
      return apply(j, c);
    } else {
      report(Skipped{c});
    }
    return true;
  }
};
}  // namespace

int power(int base, int exponent, bool* wrapped) {
  std::uint32_t result = 1;
  std::uint32_t factor = static_cast<std::uint32_t>(base);
  // Squaring gives what repeated multiplication gives modulo 2^32, in 31 rounds at most.
  for (auto e = static_cast<std::uint32_t>(exponent); e != 0; e >>= 1) {
    if (e & 1) result *= factor;
    factor *= factor;
  }
  if (wrapped) {
    // Past |base| 1 the exact power leaves 32 bits within 32 multiplications.
    std::int64_t exact = 1;
    *wrapped = false;
    for (int i = 0; i < exponent && !*wrapped && exact != 0 && (base < -1 || base > 1); ++i) {
      exact *= base;
      *wrapped = exact > INT32_MAX || exact < INT32_MIN;
    }
  }
  return static_cast<std::int32_t>(result);
}

int calculateFullOnp(std::string_view onp, int evaluationDelay) {
  heapPointer(0);
  FullEvaluation evaluation{onp, {}};
  const int n = static_cast<int>(onp.size());
  for (int j = 0; j < n; ++j) {
    if (onp[j] == ' ') continue;
    int end = j;
    while (end < n && onp[end] != ' ') ++end;
    const std::string_view symbol = onp.substr(j, end - j);
    evaluation.moveCaret(j);
    if (!evaluation.step(j, symbol)) return 0;
    nameStep(Stage::Evaluation, j + 1, onp[j]);
    delay(evaluationDelay);
    j = end - 1;
  }
  return evaluation.printResult();
}
