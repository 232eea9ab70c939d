// How the program's bytes are shown on every device: printable ASCII as itself, every other byte
// as '?', so that no byte of input can ever act as a control sequence.
#pragma once

#include <string>
#include <string_view>

// How a stored byte is shown: printable ASCII as itself, every other byte as '?', so that no
// byte of input can ever act as a control sequence.
inline char displayByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 32 && u < 127 ? c : '?';
}

// `text` with each byte as displayByte shows it: a message that quotes an argument, a path or
// a typed byte can never send a control sequence to the terminal.
inline std::string shownText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) c = displayByte(c);
  return shown;
}

// A line of the program's own messages as a device shows it: printable ASCII, and every well-
// formed UTF-8 character from U+00A0 on (a translation's letters), as they are; every other
// byte as '?'. Values quoted from input are shownText already; this keeps any that is not from
// ever sending a control sequence.
std::string shownLine(std::string_view text);

// A file name or an argument quoted in a message: its well-formed UTF-8 letters as they are
// ("żółw.cast"), '?' for each byte that is not one and for every control character.
std::string shownName(std::string_view name);
