// A key as the browser names it (KeyboardEvent.key) turned into the bytes a VT terminal sends
// for it, so that whatever reads keys sees the same key from the page as from a terminal.
#pragma once

#include <string>
#include <string_view>

// The terminal's bytes for `name`: a character as its UTF-8 bytes, Enter, Esc, Backspace, the
// arrows and the editing keys as their sequences. Empty for a key the program does not take
// (a modifier alone, Tab, a function key), which the page leaves to the browser.
inline std::string browserKey(std::string_view name) {
  struct Named {
    std::string_view name;
    std::string_view bytes;
  };
  static constexpr Named kNamed[] = {
      {"Enter", "\r"},         {"Escape", "\x1b"},      {"Backspace", "\x7f"},
      {"ArrowUp", "\x1b[A"},   {"ArrowDown", "\x1b[B"}, {"ArrowRight", "\x1b[C"},
      {"ArrowLeft", "\x1b[D"}, {"Home", "\x1b[H"},      {"End", "\x1b[F"},
      {"Insert", "\x1b[2~"},   {"Delete", "\x1b[3~"},   {"PageUp", "\x1b[5~"},
      {"PageDown", "\x1b[6~"},
  };
  for (const Named& named : kNamed) {
    if (name == named.name) return std::string(named.bytes);
  }
  // One character (of one to four UTF-8 bytes) is itself; a longer name is a key not taken.
  if (name.empty()) return {};
  const auto first = static_cast<unsigned char>(name[0]);
  const std::size_t length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  if (name.size() != length || first < 0x20 || first == 0x7f) return {};
  return std::string(name);
}
