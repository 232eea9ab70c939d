// Text broken into lines at its blanks: a table of texts and widths, and long texts, which must
// wrap as the first way of finding a line's last blank (a search back from the line's end over
// the whole text before it) wrapped them.
#include "text/wrap_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
struct WrapCase {
  const char* text;
  std::size_t width;
  std::vector<std::string> lines;
};

void PrintTo(const WrapCase& test, std::ostream* out) {
  *out << '"' << test.text << "\" at " << test.width;
}

class WrapWords : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapWords, BreaksAtTheLastBlankThatFits) {
  EXPECT_EQ(wrapWords(GetParam().text, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapWords,
    ::testing::Values(
        WrapCase{"", 10, {""}}, WrapCase{"   ", 10, {""}}, WrapCase{"two words", 20, {"two words"}},
        WrapCase{"two words", 9, {"two words"}}, WrapCase{"two words", 8, {"two", "words"}},
        WrapCase{"two words", 3, {"two", "wor", "ds"}},  // a blank right at the width
        WrapCase{"a bb ccc dddd", 6, {"a bb", "ccc", "dddd"}},
        WrapCase{"  lead and  double  blanks ", 9, {"lead and", "double", "blanks"}},
        WrapCase{"abcdefghij", 4, {"abcd", "efgh", "ij"}},  // a word wider than a line
        WrapCase{"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
        WrapCase{"x", 0, {"x"}},  // at least one column
        // Characters, not bytes: each of these letters is two bytes of UTF-8.
        WrapCase{"\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC4\x85\xC4\x99",
                 4,
                 {"\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "\xC4\x85\xC4\x99"}},
        WrapCase{"\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\xC4\x85",
                 2,
                 {"\xC5\xBC\xC3\xB3", "\xC5\x82\xC4\x87", "\xC4\x85"}}));

// The lines as they were found before: the last blank searched for back from the line's end,
// over the whole text before it, and taken when it lies inside the line.
std::vector<std::string> formerWrap(std::string_view text, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  const auto advance = [&](std::size_t at, std::size_t count) {
    for (; at < text.size() && count > 0; --count) {
      ++at;
      while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
  };
  std::vector<std::string> lines;
  std::size_t at = text.find_first_not_of(' ');
  while (at != std::string_view::npos && at < text.size()) {
    std::size_t end = advance(at, width);
    if (end < text.size() && text[end] != ' ') {
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string_view::npos && blank > at) end = blank;
    }
    std::string line(text.substr(at, end - at));
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    at = text.find_first_not_of(' ', end);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

TEST(WrapWordsLong, LongTextsWrapAsBefore) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a",
                                "bb",
                                "word",
                                "longerword",
                                "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87",
                                " ",
                                "  ",
                                std::string(50, 'x')};
  for (int round = 0; round < 20; ++round) {
    std::string text;
    while (text.size() < 5000) text += pieces[random() % std::size(pieces)];
    for (std::size_t width : {1, 2, 7, 13, 40, 80, 300}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", width " + std::to_string(width));
      EXPECT_EQ(wrapWords(text, width), formerWrap(text, width));
    }
  }
}
}  // namespace
