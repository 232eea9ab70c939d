/*
 * Scans an equation from left to right and stops at the first fault. Each character that passes is
 * redrawn, reported with the count of open brackets, named as a step and held for the delay. A
 * fault ends the scan through one of the failure reports, which draw the message, report a
 * rejection and return false, so validate can return their result directly. The drawing functions
 * are shared with the other syntax's validator.
 */
#include "stages/validator.h"

#include <string>

#include "console/console.h"
#include "console/screen_layout.h"
#include "stages/validation_drawing.h"
#include "steps/characters.h"

namespace {
constexpr const char* kTooShort = "Invalid formula (too short)";
constexpr const char* kInvalidCharacter = "Invalid character '";
constexpr const char* kAtPosition = "' at position ";

// Each reason starts with a blank because it is printed straight after the position number. The
// default serves the missing '='.
const char* reasonOf(Fault fault) {
  switch (fault) {
    case Fault::NotInCharset:
      return " (not present in charset)";
    case Fault::OperatorAfterOperator:
      return " (cannot use operator as element)";
    case Fault::UnmatchedBracket:
      return " (brackets do not match)";
    case Fault::NumberTooLarge:
      return " (number too large)";
    case Fault::NothingAfterOperator:
      return " (operator with nothing after it)";
    case Fault::NoLeftOperand:
      return " (power with no left operand)";
    case Fault::NumbersApart:
      return " (two numbers with only blanks between them)";
    default:
      return " (missing equation mark '=')";
  }
}

// The character before index i, or 0 for the first.
char before(std::string_view equation, int i) {
  return i >= 1 ? equation[i - 1] : 0;
}
}  // namespace

void drawAccepted(char c, int i) {
  gotoxy(kEquationColumn + i, kEquationRow);
  color(kLightGreen, kBlack);
  print(c);
  // The caret is printed from one column to the left, so its leading blank erases the caret of the
  // previous character.
  gotoxy(kEquationColumn + i - 1, kCaretRow);
  print(" ^");
}

bool reportTooShort(std::string_view equation) {
  gotoxy(kEquationColumn, kEquationRow);
  color(kLightRed, kBlack);
  print(equation);
  gotoxy(statusColumn(static_cast<int>(equation.size())), kEquationRow);
  color(kRed, kBlack);
  print("(failure)    ");
  gotoxy(kLabelColumn, kMessageRow);
  color(kRed, kBlack);
  print(kTooShort);
  color(kWhite, kBlack);
  // No single character is at fault, so the position field carries the equation's length, 0 or 1,
  // which the explanation prints as a count.
  report(Rejected{Fault::TooShort, 0, static_cast<int>(equation.size()), 0, kTooShort});
  nameStep(Stage::Validation, 0, 0);
  return false;
}

bool reportFailure(std::string_view equation, int i, Fault fault) {
  return reportFailure(equation, i, fault, before(equation, i));
}

bool reportFailure(std::string_view equation, int i, Fault fault, char previous) {
  const char c = equation[i];
  const char* reason = reasonOf(fault);
  gotoxy(statusColumn(static_cast<int>(equation.size())), kEquationRow);
  color(kRed, kBlack);
  print("(failure)    ");
  gotoxy(kEquationColumn + i - 1, kCaretRow);
  color(kLightRed, kBlack);
  print(" ^");
  gotoxy(kEquationColumn + i, kEquationRow);
  print(c);
  gotoxy(kLabelColumn, kMessageRow);
  color(kRed, kBlack);
  print(kInvalidCharacter);
  color(kLightRed, kBlack);
  print(c);
  color(kRed, kBlack);
  print(kAtPosition);
  color(kLightRed, kBlack);
  print(i + 1);
  color(kRed, kBlack);
  print(reason);
  color(kWhite, kBlack);
  // The same text as drawn on the message row, but with the character passed through displayByte.
  const std::string message = kInvalidCharacter + std::string(1, displayByte(c)) + kAtPosition +
                              std::to_string(i + 1) + reason;
  report(Rejected{fault, c, i + 1, previous, message});
  nameStep(Stage::Validation, i + 1, c);
  return false;
}

bool reportSuccess(std::string_view equation) {
  const int length = static_cast<int>(equation.size());
  // The caret of the last index: for "1+2=" the length is 4 and the caret stands at offset 3.
  gotoxy(kEquationColumn + length - 1, kCaretRow);
  print(" ");
  gotoxy(statusColumn(length), kEquationRow);
  color(kGreen, kBlack);
  print("(success)    ");
  report(Valid{});
  return true;
}

bool validate(std::string_view equation, int validationDelay) {
  const int length = static_cast<int>(equation.size());
  // Also catches the empty equation, so back() below has a character to read.
  if (length <= 1) return reportTooShort(equation);
  int brackets = 0;
  for (int i = 0; i < length; ++i) {
    const char c = equation[i];
    if (isDigit(c) || c == '=' || c == '(') {
      if (c == '(') ++brackets;
    } else if (c == ')') {
      drawAccepted(c, i);
      // The count drops before the test: in "())=" it goes 1, 0, -1, so the fault is at position
      // 3. The green character just drawn is then overwritten in light red.
      if (--brackets < 0) return reportFailure(equation, i, Fault::UnmatchedBracket);
      report(Accepted{c, before(equation, i), brackets});
      nameStep(Stage::Validation, i + 1, c);
      delay(validationDelay);
      continue;
    } else if (isOperator(c)) {
      // Only the character directly before counts: "1+-2=" fails at position 3, while an operator
      // that comes first or after '(' passes.
      if (i >= 1 && isOperator(equation[i - 1]))
        return reportFailure(equation, i, Fault::OperatorAfterOperator);
    } else {
      return reportFailure(equation, i, Fault::NotInCharset);
    }
    drawAccepted(c, i);
    report(Accepted{c, before(equation, i), brackets});
    nameStep(Stage::Validation, i + 1, c);
    delay(validationDelay);
  }
  // The loop takes '=' anywhere, so the ending is checked here, after the last character was
  // already reported as accepted. Brackets still open are no fault: "(1=" is valid.
  if (equation.back() != '=') return reportFailure(equation, length - 1, Fault::NoEqualsMark);
  return reportSuccess(equation);
}
