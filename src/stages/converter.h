// The second stage: turns the validated equation into ONP (postfix) with one operator stack,
// shown in the memory heap panel, while the caret walks under the equation and the ONP string
// grows on row 3.
#pragma once

#include <string>
#include <string_view>

#include "steps/characters.h"

// The ONP string of the equation up to its first '='. Brackets still open at the '=' are
// written into it in stack order; every digit is an operand of its own.
std::string stringToONP(std::string_view equation, int conversionDelay);
