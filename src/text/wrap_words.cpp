#include "text/wrap_words.h"

#include <algorithm>

namespace {
bool continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;  // a byte inside a UTF-8 character
}

// Where the character `count` characters after the one at `from` begins (the end if sooner).
std::size_t advance(std::string_view text, std::size_t from, std::size_t count) {
  std::size_t at = from;
  for (; at < text.size() && count > 0; --count) {
    ++at;
    while (at < text.size() && continues(text[at])) ++at;
  }
  return at;
}

// Where the line that starts at `from` ends, at most `width` characters on: after the last
// word that fits, or at the width when the first word alone is wider.
std::size_t lineEnd(std::string_view text, std::size_t from, std::size_t width) {
  const std::size_t limit = advance(text, from, width);
  if (limit >= text.size()) return text.size();
  if (text[limit] == ' ') return limit;
  // Only this line's characters are searched: a long text costs what its lines hold.
  const std::size_t blank = text.substr(from, limit - from).rfind(' ');
  return blank != std::string_view::npos && blank > 0 ? from + blank : limit;
}
}  // namespace

std::string_view firstColumns(std::string_view text, std::size_t columns) {
  return text.substr(0, advance(text, 0, columns));
}

std::size_t textColumns(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !continues(c); }));
}

std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  while (at < text.size()) {
    const std::size_t end = lineEnd(text, at, width);
    std::string line(text.substr(at, end - at));
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

std::vector<std::string> wrapWords(std::string_view text, std::size_t width, std::size_t lines,
                                   std::string_view ellipsis, std::size_t ellipsisWidth,
                                   bool* cut) {
  std::vector<std::string> wrapped = wrapWords(text, width);
  const bool tooLong = lines > 0 && wrapped.size() > lines;
  if (cut) *cut = tooLong;
  if (!tooLong) return wrapped;
  wrapped.resize(lines);
  // The last line keeps the words that leave room for the ellipsis.
  std::string& last = wrapped.back();
  const std::size_t room = width > ellipsisWidth ? width - ellipsisWidth : 0;
  if (textColumns(last) > room) {
    std::vector<std::string> shorter = wrapWords(last, std::max<std::size_t>(room, 1));
    last = room == 0 ? std::string() : shorter.front();
  }
  last += ellipsis;
  return wrapped;
}
