// What the stages report of a step while they draw it: the facts its explanation is made of
// (explanation.h). A character is the byte of the equation; 0 stands for none. Every action is
// plain data; its views (a message, the values beneath a result) point into the stage's own
// data, which lives until the stage names the step.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

// Why the full syntax lets a character pass where the digits syntax has no rule of its own.
enum class AcceptRule {
  Digits,        // the rules both syntaxes share
  Blank,         // a blank between symbols, skipped
  NumberStarts,  // a digit that starts a number: not after a number and blanks
  NumberGoesOn,  // a digit right after a digit: the same number
  UnaryMinus,    // a '-' at the start, after '(' or after an operator
  Power,         // a '^' after an operand
};

// The validation let `character` pass; `before` is the character it follows (0: it is the
// first), `open` the brackets open after it.
struct Accepted {
  char character;
  char before;
  int open;
  AcceptRule rule = AcceptRule::Digits;
};

// Every character passed and the last one is '=': the equation is valid.
struct Valid {};

enum class Fault {
  TooShort,
  NotInCharset,
  OperatorAfterOperator,
  UnmatchedBracket,
  NoEqualsMark,
  // The full syntax's: a literal beyond 32 bits (at its first digit), an operator followed by
  // ')' or '=', a '^' with no operand before it, a number after a number and blanks.
  NumberTooLarge,
  NothingAfterOperator,
  NoLeftOperand,
  NumbersApart,
};

// The validation stops at `character`, at `position` (1-based) after `before`; `message` is the
// one the screen shows, a byte that is not printable ASCII in it as '?'. A TooShort equation
// names no character: `position` is its length.
struct Rejected {
  Fault fault;
  char character;
  int position;
  char before;
  std::string_view message;
};

// The conversion writes the digit `character`, character `position` of the equation, to index
// `index` of the ONP string.
struct WrittenToOnp {
  char character;
  int position;
  int index;
};

// The full syntax's conversion writes the number `value`, whose `length` digits start at
// character `position` of the equation, to index `index` of the ONP string (a blank before it
// when the index is past the string's end).
struct NumberWritten {
  int value;
  int position;
  int index;
  int length;
};

// The conversion pushes `character`; `below` is the entry it lands on (0: the stack was empty).
struct Pushed {
  char character;
  char below;
};

enum class PopCause {
  Priority,  // an operator came whose priority is not higher: `compared` is that operator
  Bracket,   // a ')': the popped priority is higher than that of `compared`, the entry below
  End,       // the '=': everything left goes
};

// The conversion pops `character`, pushed at character `position` of the equation, to index
// `index` of the ONP string.
struct Popped {
  char character;
  int position;
  int index;
  PopCause cause;
  char compared;
};

// A ')' removes the '(' it walked down to.
struct BracketRemoved {};

// A ')' leaves `character` behind: not higher than the entry below it, and above the '(' that
// the stack is cut back to.
struct Dropped {
  char character;
};

// The '=' ends the conversion: what is left on the stack goes to the ONP string.
struct ConversionEnded {
  int rest = 0;  // the characters after this '=', which are not converted
};

// The whole ONP string is shown.
struct OnpComplete {};

// The evaluation pushes the digit's value.
struct ValuePushed {
  int value;
};

// The evaluation pops `right` and then `left` and pushes `left op right`, which is `result` in
// 32 bits and `exact` without the wrap (the quotient truncated toward zero in both).
struct Applied {
  char op;
  int left;
  int right;
  int result;
  long long exact;
};

// The full syntax's evaluation pops `value` and pushes its negation, `result` in 32 bits (the
// most negative int stays itself).
struct Negated {
  int value;
  int result;
};

// The full syntax's evaluation pops `exponent` and then `base` and pushes `base` multiplied
// `exponent` times, `result` in 32 bits; `wrapped`: the exact power does not fit.
struct Raised {
  int base;
  int exponent;
  int result;
  bool wrapped;
};

// The evaluation passes over `character` (a '(' written into the ONP string).
struct Skipped {
  char character;
};

enum class Failure { DivisionByZero, MissingOperand, NegativeExponent };

// The evaluation stops at the operator `op` at `position` (1-based) of the ONP string; `left`
// is the dividend of a division by zero or the base of a negative exponent, `depth` the values
// the stack holds; `right` is the negative exponent.
struct OperationFailed {
  Failure failure;
  char op;
  int position;
  int left;
  int depth;
  int right = 0;
};

// The evaluation ends: `result` is the top value (none: the stack is empty), `beneath` the
// values under it, from the bottom.
struct Finished {
  std::optional<int> result;
  std::span<const int> beneath;
};

using StepAction =
    std::variant<Accepted, Valid, Rejected, WrittenToOnp, Pushed, Popped, BracketRemoved, Dropped,
                 ConversionEnded, OnpComplete, ValuePushed, Applied, Skipped, OperationFailed,
                 Finished, NumberWritten, Negated, Raised>;
// Plain data, so that noting an action copies bytes and nothing more.
static_assert(std::is_trivially_copyable_v<StepAction>);
