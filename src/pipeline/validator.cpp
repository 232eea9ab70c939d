#include "pipeline/validator.h"

#include "console/console.h"

namespace {
bool isOperator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

void drawAccepted(char c, int i) {
  gotoxy(51 + i, 1);
  color(10, 0);
  print(c);
  gotoxy(50 + i, 2);
  print(" ^");
}

bool reportTooShort(const std::string& equation) {
  gotoxy(51, 1);
  color(12, 0);
  print(equation);
  gotoxy(static_cast<int>(equation.size()) + 52, 1);
  color(4, 0);
  print("(failure)    ");
  gotoxy(15, 3);
  color(4, 0);
  print("Invalid formula (too short)");
  color(7, 0);
  return false;
}

// The failures that name the character at index i.
bool reportFailure(const std::string& equation, int i, const char* reason) {
  const char c = equation[i];
  gotoxy(static_cast<int>(equation.size()) + 52, 1);
  color(4, 0);
  print("(failure)    ");
  gotoxy(50 + i, 2);
  color(12, 0);
  print(" ^");
  gotoxy(51 + i, 1);
  print(c);
  gotoxy(15, 3);
  color(4, 0);
  print("Invalid character '");
  color(12, 0);
  print(c);
  color(4, 0);
  print("' at position ");
  color(12, 0);
  print(i + 1);
  color(4, 0);
  print(reason);
  color(7, 0);
  return false;
}
}  // namespace

bool validate(std::string equation, int validationDelay) {
  const int length = static_cast<int>(equation.size());
  if (length <= 1) return reportTooShort(equation);
  int brackets = 0;
  for (int i = 0; i < length; ++i) {
    const char c = equation[i];
    if (isDigit(c) || c == '=' || c == '(') {
      if (c == '(') ++brackets;
    } else if (c == ')') {
      drawAccepted(c, i);
      if (--brackets < 0) return reportFailure(equation, i, " (brackets do not match)");
      delay(validationDelay);
      continue;
    } else if (isOperator(c)) {
      if (i >= 1 && isOperator(equation[i - 1]))
        return reportFailure(equation, i, " (cannot use operator as element)");
    } else {
      return reportFailure(equation, i, " (not present in charset)");
    }
    drawAccepted(c, i);
    delay(validationDelay);
  }
  if (equation.back() != '=')
    return reportFailure(equation, length - 1, " (missing equation mark '=')");
  return true;
}
