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

// The validation let `character` pass; `before` is the character it follows (0: it is the
// first), `open` the brackets open after it.
struct Accepted {
  char character;
  char before;
  int open;
};

// Every character passed and the last one is '=': the equation is valid.
struct Valid {};

enum class Fault { TooShort, NotInCharset, OperatorAfterOperator, UnmatchedBracket, NoEqualsMark };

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

// The evaluation passes over `character` (a '(' written into the ONP string).
struct Skipped {
  char character;
};

enum class Failure { DivisionByZero, MissingOperand };

// The evaluation stops at the operator `op` at `position` (1-based) of the ONP string; `left`
// is the dividend of a division by zero, `depth` the values the stack holds.
struct OperationFailed {
  Failure failure;
  char op;
  int position;
  int left;
  int depth;
};

// The evaluation ends: `result` is the top value (none: the stack is empty), `beneath` the
// values under it, from the bottom.
struct Finished {
  std::optional<int> result;
  std::span<const int> beneath;
};

using StepAction = std::variant<Accepted, Valid, Rejected, WrittenToOnp, Pushed, Popped,
                                BracketRemoved, Dropped, ConversionEnded, OnpComplete, ValuePushed,
                                Applied, Skipped, OperationFailed, Finished>;
// Plain data, so that noting an action copies bytes and nothing more.
static_assert(std::is_trivially_copyable_v<StepAction>);
