#include "text/json_string.h"

namespace {
// A byte written as it is: printable ASCII but the quote and the backslash.
bool plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 32 && u < 127 && c != '"' && c != '\\';
}
}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && plain(text[run])) ++run;
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const auto u = static_cast<unsigned char>(text[run]);
    if (u == '"' || u == '\\') {
      out += '\\';
      out += text[run];
    } else {
      const char escape[] = {'\\', 'u', '0', '0', kHex[u >> 4], kHex[u & 15]};
      out.append(escape, sizeof escape);
    }
    i = run + 1;
  }
  out += '"';
}
