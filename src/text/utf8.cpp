/*
 * Decodes one multi-byte character: the lead byte gives the length, and each following byte adds
 * six bits. A plain ASCII byte yields length 0, so callers handle it themselves.
 */
#include "text/utf8.h"

Utf8Character utf8CharacterAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4
                             : lead >= 0xE0               ? 3
                             : lead >= 0xC2               ? 2
                                                          : 0;
  if (length == 0 || at + length > text.size()) return {};
  // The mask keeps the lead byte's payload: for C3 A9 it leaves 3, and 3 << 6 | 0x29 is 0xE9.
  unsigned long code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    code = code << 6 | (next & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  const unsigned long shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < shortest || surrogate || code > 0x10FFFF) return {};
  return {length, code};
}
