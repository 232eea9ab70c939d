#include "stages/full_validator.h"

#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/screen_layout.h"
#include "stages/validation_drawing.h"
#include "steps/full_syntax.h"

namespace {
constexpr std::int64_t kLargest = 2147483647;

// What the walk has seen so far: the last character that is no blank, the number being read,
// and the brackets open.
struct Walk {
  std::string_view equation;
  char symbol = 0;    // the last character that is no blank; 0: none yet
  int numberAt = -1;  // the index of the first digit of the number being read
  std::int64_t value = 0;
  int brackets = 0;

  bool afterOperand() const { return symbol != 0 && symbol != '(' && !isFullOperator(symbol); }

  // The rule that lets character i pass; none when it is a fault, which `fault` then names.
  std::optional<AcceptRule> ruleOf(int i, Fault& fault) {
    const char c = equation[i];
    if (c == ' ') return AcceptRule::Blank;
    if (isDigit(c)) return digitRule(i, fault);
    numberAt = -1;
    if (c == '-') return afterOperand() ? AcceptRule::Digits : AcceptRule::UnaryMinus;
    if (c == '^') {
      if (afterOperand()) return AcceptRule::Power;
      fault = Fault::NoLeftOperand;
    } else if (c == ')' || c == '=') {
      if (!isFullOperator(symbol)) return AcceptRule::Digits;
      fault = Fault::NothingAfterOperator;
    } else if (isOperator(c)) {
      if (!isFullOperator(symbol)) return AcceptRule::Digits;
      fault = Fault::OperatorAfterOperator;
    } else if (c == '(') {
      return AcceptRule::Digits;
    } else {
      fault = Fault::NotInCharset;
    }
    return std::nullopt;
  }

  std::optional<AcceptRule> digitRule(int i, Fault& fault) {
    const bool goesOn = i >= 1 && isDigit(equation[i - 1]);
    if (!goesOn && isDigit(symbol)) {
      fault = Fault::NumbersApart;
      return std::nullopt;
    }
    if (!goesOn) {
      numberAt = i;
      value = 0;
    }
    value = value * 10 + (equation[i] - '0');
    if (value > kLargest) {
      fault = Fault::NumberTooLarge;
      return std::nullopt;
    }
    return goesOn ? AcceptRule::NumberGoesOn : AcceptRule::NumberStarts;
  }
};

// The caret under index i, drawn by the last character accepted, goes.
void eraseCaret(int i) {
  color(kWhite, kBlack);
  gotoxy(kEquationColumn + i, kCaretRow);
  print(" ");
}
}  // namespace

bool validateFull(std::string_view equation, int validationDelay) {
  const int length = static_cast<int>(equation.size());
  if (length <= 1) return reportTooShort(equation);
  Walk walk{equation};
  for (int i = 0; i < length; ++i) {
    const char c = equation[i];
    Fault fault = Fault::NotInCharset;
    const std::optional<AcceptRule> rule = walk.ruleOf(i, fault);
    if (!rule) {
      // A number too large is named at its first digit, after the blank or symbol before it.
      const int at = fault == Fault::NumberTooLarge ? walk.numberAt : i;
      if (at != i) eraseCaret(i - 1);
      const char before =
          fault == Fault::NumberTooLarge && at >= 1 ? equation[at - 1] : walk.symbol;
      return reportFailure(equation, at, fault, before);
    }
    drawAccepted(c, i);
    if (c == '(') ++walk.brackets;
    if (c == ')' && --walk.brackets < 0)
      return reportFailure(equation, i, Fault::UnmatchedBracket, walk.symbol);
    report(Accepted{c, c == ' ' ? (i >= 1 ? equation[i - 1] : char{0}) : walk.symbol, walk.brackets,
                    *rule});
    if (c != ' ') walk.symbol = c;
    nameStep(Stage::Validation, i + 1, c);
    delay(validationDelay);
  }
  if (equation.back() != '=') return reportFailure(equation, length - 1, Fault::NoEqualsMark);
  return reportSuccess(equation);
}
