// Level 5: equations of the full syntax (--syntax=full) for practice and worksheets, from the
// same stream as the other levels. doc/guide.md defines the draw in words.
#pragma once

#include <string>

#include "practice/random_stream.h"

inline constexpr int kFullSyntaxLevel = 5;

// The next equation of level 5 drawn from `stream`: numbers of up to two digits, unary minus,
// ^ with the exponents 2 and 3 and short ^ chains, bracketed groups; it computes without a failure
// and no value on its stack goes beyond a million either way.
std::string generateFullSyntaxEquation(RandomStream& stream);
