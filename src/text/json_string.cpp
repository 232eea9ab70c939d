#include "text/json_string.h"

#include "text/utf8.h"

namespace {
// A byte written as it is: printable ASCII but the quote and the backslash.
bool plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 32 && u < 127 && c != '"' && c != '\\';
}

void appendEscape(std::string& out, unsigned long unit) {
  static const char kHex[] = "0123456789abcdef";
  const char escape[] = {
      '\\',           'u', kHex[unit >> 12 & 15], kHex[unit >> 8 & 15], kHex[unit >> 4 & 15],
      kHex[unit & 15]};
  out.append(escape, sizeof escape);
}

// A code point as JSON's escapes of its UTF-16 units: one, or a surrogate pair past U+FFFF.
void appendCodePoint(std::string& out, unsigned long code) {
  if (code < 0x10000) return appendEscape(out, code);
  code -= 0x10000;
  appendEscape(out, 0xD800 + (code >> 10));
  appendEscape(out, 0xDC00 + (code & 0x3FF));
}
}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && plain(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const auto u = static_cast<unsigned char>(text[run]);
    const Utf8Character character = utf8CharacterAt(text, run);
    if (u == '"' || u == '\\') {
      out += '\\';
      out += text[run];
    } else if (character.length > 0) {
      appendCodePoint(out, character.code);
      run += character.length - 1;
    } else {
      appendEscape(out, u);
    }
    i = run + 1;
  }
  out += '"';
}
