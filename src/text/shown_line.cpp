#include "text/shown_text.h"

namespace {
// The length of the well-formed UTF-8 character at `at` from U+00A0 on, or 0.
std::size_t printableSequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4
                             : lead >= 0xE0               ? 3
                             : lead >= 0xC2               ? 2
                                                          : 0;
  if (length == 0 || at + length > text.size()) return 0;
  unsigned long code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  const unsigned long shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < shortest || code < 0xA0 || surrogate || code > 0x10FFFF) return 0;
  return length;
}
}  // namespace

std::string shownLine(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = printableSequence(text, i);
    if (length > 0) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      shown += displayByte(text[i]);
      ++i;
    }
  }
  return shown;
}
