// The second stage in the full syntax: numbers of several digits, the unary minus '~' (a
// prefix, pushed without popping), '^' (right-associative) and blanks, converted with the
// operator stack of the panel. The caret stands under each symbol's first character.
#pragma once

#include <string>
#include <string_view>

// The ONP string of the equation up to its first '=', one blank between symbols. Brackets
// still open at the '=' are written into it in stack order, as the digits syntax does.
std::string stringToFullOnp(std::string_view equation, int conversionDelay);
