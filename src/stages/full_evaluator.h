// The third stage in the full syntax: the ONP string's symbols, parted by blanks, computed on
// the value stack of the panel; '~' negates the top value and '^' raises.
#pragma once

#include <string_view>

// The top value once every symbol is processed; 0 when the evaluation fails (a division by
// zero, a negative exponent, an operator short of values) or ends with no value.
int calculateFullOnp(std::string_view onp, int evaluationDelay);

// base multiplied `exponent` times (1 for the exponent 0, 0^0 included), wrapping around in
// 32 bits as '*' does; the exponent must not be negative. `wrapped` says whether the exact
// power does not fit in 32 bits.
int power(int base, int exponent, bool* wrapped = nullptr);
