// The full syntax (--syntax=full): numbers of several digits, a unary minus written '~' in
// ONP, '^' and blanks between symbols. Its operators and their priorities live here; the
// digits syntax keeps characters.h.
#pragma once

#include "steps/characters.h"

// The language an equation is read in: the described one of single digits, or the full one.
enum class Syntax { Digits, Full };

// The operators of the full syntax, the unary minus '~' of its ONP included.
inline constexpr bool isFullOperator(char c) {
  return isOperator(c) || c == '^' || c == '~';
}

// 4 for ^, 3 for the unary ~, 2 for * and /, 1 for + and -, 0 for everything else.
inline constexpr int fullPriority(char c) {
  if (c == '^') return 4;
  if (c == '~') return 3;
  return priority(c);
}

// '^' groups from the right (2^3^2 is 2^(3^2)); every binary operator else from the left.
inline constexpr bool isRightAssociative(char c) {
  return c == '^';
}
