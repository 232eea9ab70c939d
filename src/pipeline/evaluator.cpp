/*
 * Computes an ONP string of one-digit operands on a stack of ints and draws each step as it goes.
 * Characters are taken left to right: a digit is pushed, an operator replaces the two top entries
 * with the result of applyOperator. Missing operands and a zero divisor are caught before that
 * call and end the run through reportFailure. A failure and an empty stack both return 0, so the
 * value alone does not tell them from a computed zero.
 */
#include "pipeline/evaluator.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/heap_panel.h"

namespace {
bool isOperator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/';
}

// Keeps the low 32 bits, so overflow wraps around: 2147483647 + 1 gives -2147483648.
int wrap(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Marks the consumed character j on row 3 and draws the caret under it again.
void markConsumed(char c, int j) {
  gotoxy(j + 42, 3);
  print(c);
  gotoxy(j + 41, 4);
  print(" ^");
}

// Character j stands in column j + 42, so n + 43 leaves one blank after the string: for "1+" the
// text starts in column 45.
int reportFailure(int n, int j, char op, const char* reason) {
  color(4, 0);
  gotoxy(n + 43, 3);
  print("(failure)");
  color(12, 0);
  markConsumed(op, j);
  gotoxy(15, 5);
  color(4, 0);
  print("Invalid operation at position ");
  color(12, 0);
  print(j + 1);
  color(4, 0);
  print(reason);
  color(7, 0);
  return 0;
}
}  // namespace

int applyOperator(char op, int left, int right) {
  const std::int64_t l = left;
  const std::int64_t r = right;
  switch (op) {
    case '+':
      return wrap(l + r);
    case '-':
      return wrap(l - r);
    case '*':
      return wrap(l * r);
    default:
      // INT_MIN / -1 does not fit an int and is undefined in C++, so it is answered with the
      // wrapped value. The caller must have ruled out a zero divisor.
      return left == INT_MIN && right == -1 ? INT_MIN : left / right;
  }
}

int calculateONP(std::string onp, int evaluationDelay) {
  heapPointer(0);
  const int n = static_cast<int>(onp.size());
  std::vector<int> stack;  // grows as needed; the depth is its size
  for (int j = 0; j < n; ++j) {
    gotoxy(j + 41, 4);
    print(" ^");
    const char c = onp[j];
    // Taken before the stack changes: entry i is on row i + 4, and the rows below are counted from
    // this old depth.
    const int depth = static_cast<int>(stack.size());
    if (c >= '0' && c <= '9') {
      stack.push_back(c - '0');
      color(6, 13);
      gotoxy(2, depth + 4);
      print(c);
      color(10, 0);
      markConsumed(c, j);
      color(7, 0);
      heapPointer(depth + 1);
    } else if (isOperator(c)) {
      if (depth < 2) return reportFailure(n, j, c, " (missing operand)");
      // The right operand was pushed last: "34-" computes 3 - 4 = -1.
      const int left = stack[depth - 2];
      const int right = stack[depth - 1];
      if (c == '/' && right == 0) return reportFailure(n, j, c, " (division by zero)");
      const int result = applyOperator(c, left, right);
      stack.pop_back();
      stack.pop_back();
      // At depth 2 the operands are on rows 4 and 5; both are blanked and the result goes on row
      // 4.
      color(6, 13);
      gotoxy(2, depth + 2);
      print("  ");
      gotoxy(2, depth + 3);
      print("  ");
      heapPointer(depth - 2);
      stack.push_back(result);
      heapPointer(depth - 1);
      color(6, 13);
      gotoxy(2, depth + 2);
      print(result);
      color(10, 0);
      markConsumed(c, j);
      color(7, 0);
    }
    delay(evaluationDelay);
  }
  gotoxy(15, 5);
  print("RESULT: ");
  if (stack.empty()) {
    print("(no value)");
    return 0;
  }
  print(stack.back());
  return stack.back();
}
