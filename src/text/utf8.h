// Reading UTF-8: where the program's own texts (a translation's letters) are told from bytes of
// input that are not text.
#pragma once

#include <cstddef>
#include <string_view>

// A character of more than one byte: its length in bytes and its code point.
struct Utf8Character {
  std::size_t length = 0;  // 0: the bytes at that place are not a well-formed character
  unsigned long code = 0;
};

// The well-formed UTF-8 character of two to four bytes at `at` (no overlong form, no surrogate,
// nothing past U+10FFFF), or one of length 0.
Utf8Character utf8CharacterAt(std::string_view text, std::size_t at);
