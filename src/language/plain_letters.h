// Text for a terminal whose character set is not UTF-8: the letters with marks of the
// catalogs' languages written without them (ą as a, Ł as L) and their quotation marks and
// dashes as ASCII ones, never as bytes it would garble.
#pragma once

#include <string>
#include <string_view>

// `utf8` with each letter with a mark written as its plain letter, typographic quotes, dashes
// and the ellipsis as ASCII, and any other character outside ASCII as '?'.
std::string plainLetters(std::string_view utf8);
