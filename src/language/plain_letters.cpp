#include "language/plain_letters.h"

#include <array>
#include <utility>

namespace {
// Polish letters with marks and the catalogs' typographic punctuation and arrows, as UTF-8, and
// their plain forms: one column each, as the area's layout counted them, but for the ellipsis.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kPlain = {{
    {"ą", "a"}, {"ć", "c"}, {"ę", "e"}, {"ł", "l"},   {"ń", "n"},  {"ó", "o"},  {"ś", "s"},
    {"ź", "z"}, {"ż", "z"}, {"Ą", "A"}, {"Ć", "C"},   {"Ę", "E"},  {"Ł", "L"},  {"Ń", "N"},
    {"Ó", "O"}, {"Ś", "S"}, {"Ź", "Z"}, {"Ż", "Z"},   {"„", "\""}, {"”", "\""}, {"“", "\""},
    {"’", "'"}, {"–", "-"}, {"—", "-"}, {"…", "..."}, {"←", "<"},  {"→", ">"},
}};

// The length of the UTF-8 sequence that `lead` starts (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}
}  // namespace

std::string plainLetters(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      text += utf8[i++];
      continue;
    }
    const std::string_view sequence = utf8.substr(i, sequenceLength(byte));
    std::string_view plain = "?";
    for (const auto& [marked, ascii] : kPlain) {
      if (marked == sequence) plain = ascii;
    }
    text += plain;
    i += sequence.size();
  }
  return text;
}
