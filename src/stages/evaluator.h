// The third stage: computes the ONP string on a stack of int values, shown in the memory heap
// panel, marking each consumed character, and prints the result on row 5.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The top value once the whole string is processed. 0 when the evaluation fails (a division by
// zero, an operator with fewer than two values) or ends with no value on the stack.
int calculateONP(std::string_view onp, int evaluationDelay);

// "Invalid operation at position " with `position` and `reason` (" (division by zero)") on row
// 5, where a failed evaluation says why; both syntaxes fail so.
void printFailureLabel(int position, const char* reason);

// "RESULT: " at row 5 and the top value of `stack` (or "(no value)"), in the colour in force,
// the run's end reported and named; the value returned (0 for none). Both syntaxes end so.
int printEvaluationResult(const std::vector<int>& stack);

// One operator step in 32-bit two's-complement arithmetic: sums, differences and products wrap
// around, the quotient is truncated toward zero, and the most negative int divided by -1 gives
// the most negative int. The divisor of '/' must not be 0.
int applyOperator(char op, int left, int right);
// The same without the wrap: the exact value in 64 bits, which the step's sentence compares
// with the 32-bit one.
std::int64_t exactResult(char op, int left, int right);
