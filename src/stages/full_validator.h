// The first stage in the full syntax: the validation of numbers of several digits, the unary
// minus, '^' and blanks, drawn as the digits syntax's is, a character at a time.
#pragma once

#include <string_view>

// True when the equation is valid in the full syntax: the digits syntax's rules with blanks
// between symbols, numbers that fit in 32 bits, a '-' that may follow '(' or an operator, a
// '^' after an operand, and no operator right before ')' or '='.
bool validateFull(std::string_view equation, int validationDelay);
