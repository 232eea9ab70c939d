// Where one key ends in the bytes a terminal sends: an escape sequence (an arrow or function
// key) is one key, and so is a character of several UTF-8 bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/devices/prompt/line_editor.h"
#include "console/viewer/viewer.h"

// The length of the first key in `bytes`, or 0 when the bytes so far end inside it. A lone Esc
// is told from the start of a sequence by time: the caller waits briefly and then takes it.
inline std::size_t keyLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byteAt(0);
  if (first != 0x1b) {
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < length; ++i) {
      if (i >= bytes.size()) return 0;
      if ((byteAt(i) & 0xC0) != 0x80) return i;
    }
    return length;
  }
  if (bytes.size() < 2) return 0;
  if (bytes[1] == '[') {  // CSI: parameters and intermediates up to a final byte
    for (std::size_t i = 2; i < bytes.size(); ++i) {
      const unsigned char c = byteAt(i);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (c < 0x20 || c > 0x7E) return i;
    }
    return 0;
  }
  if (bytes[1] == 'O') return bytes.size() >= 3 ? 3 : 0;  // SS3: F1-F4, keypad arrows
  return 2;                                               // Alt with a key
}

// What a key, as keyLength cuts it, asks of the viewer.
inline Control controlFor(std::string_view key) {
  if (key == " ") return Control::PlayPause;
  if (key == "." || key == "\x1b[C" || key == "\x1bOC") return Control::Forward;
  if (key == "," || key == "\x1b[D" || key == "\x1bOD") return Control::Back;
  if (key == "+") return Control::Faster;
  if (key == "-") return Control::Slower;
  if (key == "1") return Control::NormalSpeed;
  if (key == "r" || key == "\x1b[H" || key == "\x1bOH" || key == "\x1b[1~" || key == "\x1b[7~")
    return Control::Restart;
  if (key == "q" || key == "\x1b") return Control::Quit;
  if (key == "?") return Control::Help;
  return Control::Other;
}

// What a key, as keyLength cuts it, does to a typed line. An escape sequence is a key of its
// own, never bytes of the equation; every other key's bytes are kept.
inline EditKey editKeyFor(std::string_view key) {
  if (key == "\x1b[D" || key == "\x1bOD") return EditKey::Left;
  if (key == "\x1b[C" || key == "\x1bOC") return EditKey::Right;
  if (key == "\x1b[H" || key == "\x1bOH" || key == "\x1b[1~" || key == "\x1b[7~")
    return EditKey::Home;
  if (key == "\x1b[F" || key == "\x1bOF" || key == "\x1b[4~" || key == "\x1b[8~")
    return EditKey::End;
  if (key == "\x1b[3~") return EditKey::Delete;
  if (key.size() == 1) return editKeyForByte(key[0]);
  if (!key.empty() && key[0] == '\x1b') return EditKey::None;
  return EditKey::Insert;  // a character of several bytes
}
