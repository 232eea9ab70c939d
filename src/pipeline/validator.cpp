/*
 * Checks an equation from left to right, painting each accepted character and pausing after it,
 * and stops at the first character that breaks a rule. The helpers draw the verdict and return it,
 * so validate passes their value straight on. The final '=' is tested only once the loop has
 * accepted every character.
 */
#include "pipeline/validator.h"

#include "console/console.h"
#include "console/screen_layout.h"
#include "pipeline/characters.h"

namespace {
// The text starts one column early so that its space wipes the caret under the previous character:
// for i = 3 the space falls under index 2 and the caret under index 3.
void drawAccepted(char c, int i) {
  gotoxy(kEquationColumn + i, kEquationRow);
  color(kLightGreen, kBlack);
  print(c);
  gotoxy(kEquationColumn + i - 1, kCaretRow);
  print(" ^");
}

// Nothing has been drawn as accepted yet, so the whole equation is painted red here.
bool reportTooShort(std::string_view equation) {
  gotoxy(kEquationColumn, kEquationRow);
  color(kLightRed, kBlack);
  print(equation);
  gotoxy(statusColumn(static_cast<int>(equation.size())), kEquationRow);
  color(kRed, kBlack);
  print("(failure)    ");
  gotoxy(kLabelColumn, kMessageRow);
  color(kRed, kBlack);
  print("Invalid formula (too short)");
  color(kWhite, kBlack);
  return false;
}

// The failures that name the character at index i.
bool reportFailure(std::string_view equation, int i, const char* reason) {
  // The index must lie inside the equation; the message counts from 1, so index 2 is reported as
  // position 3.
  const char c = equation[i];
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
  print("Invalid character '");
  color(kLightRed, kBlack);
  print(c);
  color(kRed, kBlack);
  print("' at position ");
  color(kLightRed, kBlack);
  print(i + 1);
  color(kRed, kBlack);
  print(reason);
  color(kWhite, kBlack);
  return false;
}

// The last caret is blanked and the label says "(success)", in green, which stays in force.
bool reportSuccess(std::string_view equation) {
  const int length = static_cast<int>(equation.size());
  gotoxy(kEquationColumn + length - 1, kCaretRow);
  print(" ");
  gotoxy(statusColumn(length), kEquationRow);
  color(kGreen, kBlack);
  print("(success)    ");
  return true;
}
}  // namespace

bool validate(std::string_view equation, int validationDelay) {
  const int length = static_cast<int>(equation.size());
  // Empty input leaves here too, so equation.back() after the loop has a character to read.
  if (length <= 1) return reportTooShort(equation);
  int brackets = 0;
  for (int i = 0; i < length; ++i) {
    const char c = equation[i];
    if (isDigit(c) || c == '=' || c == '(') {
      if (c == '(') ++brackets;
    } else if (c == ')') {
      // Drawn before the bracket test, so a failing ')' is then repainted red. The branch does its
      // own naming and waiting, and `continue` keeps the common tail from repeating them.
      drawAccepted(c, i);
      // The count drops below zero at a ')' with no '(' open: "())" counts 1, 0, -1 and fails at
      // position 3.
      if (--brackets < 0) return reportFailure(equation, i, " (brackets do not match)");
      nameStep("validation", i + 1, c);
      delay(validationDelay);
      continue;
    } else if (isOperator(c)) {
      // An operator at index 0 has no left neighbour, so the index is tested first. In "1+*2=" the
      // '*' fails at position 3.
      if (i >= 1 && isOperator(equation[i - 1]))
        return reportFailure(equation, i, " (cannot use operator as element)");
    } else {
      return reportFailure(equation, i, " (not present in charset)");
    }
    drawAccepted(c, i);
    nameStep("validation", i + 1, c);
    delay(validationDelay);
  }
  if (equation.back() != '=')
    return reportFailure(equation, length - 1, " (missing equation mark '=')");
  return reportSuccess(equation);
}
