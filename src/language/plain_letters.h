// Text for a character set that has no byte for a character (ASCII, or ISO-8859-2 for „ and ←):
// the letters with marks of the catalogs' languages written without them (ą as a, Ł as L), their
// quotation marks, dashes and arrows as ASCII ones, never as bytes it would garble.
#pragma once

#include <string>
#include <string_view>

// `utf8` with each letter with a mark written as its plain letter, typographic quotes, dashes,
// arrows (← as <) and the ellipsis as ASCII, and any other character outside ASCII as '?'.
std::string plainLetters(std::string_view utf8);
