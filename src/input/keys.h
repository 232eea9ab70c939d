// Where one key ends in the bytes a terminal sends: an escape sequence (an arrow or function
// key) is one key, and so is a character of several UTF-8 bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "input/controls.h"
#include "input/line_editor.h"

// The length of the first key in `bytes`, or 0 when the bytes so far end inside it. A lone Esc
// is told from the start of a sequence by time: the caller waits briefly and then takes it.
// `checked` bytes are known not to end it (an earlier look), so that a long sequence that comes
// in pieces is read once, not again at each piece.
inline std::size_t keyLength(std::string_view bytes, std::size_t checked = 0) {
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
  if (bytes[1] == '[') {
    // A mouse report (X10 form): Esc [ M and three bytes of any value.
    if (bytes.size() >= 3 && bytes[2] == 'M') return bytes.size() >= 6 ? 6 : 0;
    // CSI: parameters and intermediates up to a final byte.
    for (std::size_t i = std::max<std::size_t>(checked, 2); i < bytes.size(); ++i) {
      const unsigned char c = byteAt(i);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (c < 0x20 || c > 0x7E) return i;
    }
    return 0;
  }
  if (bytes[1] == 'O') return bytes.size() >= 3 ? 3 : 0;  // SS3: F1-F4, keypad arrows
  return 2;                                               // Alt with a key
}

// True for a report the terminal sends of the mouse, which is no key of the person's: the X10
// form and the SGR form (Esc [ < ... M or m).
inline bool isMouseReport(std::string_view key) {
  if (key.size() == 6 && key.substr(0, 3) == "\x1b[M") return true;
  return key.size() >= 4 && key.substr(0, 3) == "\x1b[<" &&
         (key.back() == 'M' || key.back() == 'm');
}

// The bytes a terminal has sent, cut into whole keys in time that grows with their number
// alone, however they come (a long sequence in pieces, a burst of thousands of keys).
class KeyBuffer {
 public:
  void append(std::string_view bytes) { bytes_.append(bytes); }
  bool empty() const { return start_ == bytes_.size(); }
  void clear() {
    bytes_.clear();
    start_ = checked_ = 0;
  }
  // The next whole key; empty when the bytes end inside one (or there are none).
  std::string take() {
    const std::string_view rest = std::string_view(bytes_).substr(start_);
    const std::size_t length = keyLength(rest, checked_);
    if (length == 0) {
      checked_ = rest.size();
      return {};
    }
    std::string key(rest.substr(0, length));
    start_ += length;
    checked_ = 0;
    // What was taken is let go once it is most of the buffer: each byte moves once or so.
    if (start_ == bytes_.size() || start_ > bytes_.size() / 2) {
      bytes_.erase(0, start_);
      start_ = 0;
    }
    return key;
  }
  // Everything left, as one key: what has not ended when no more can come (a lone Esc).
  std::string takeAll() {
    std::string key = bytes_.substr(start_);
    clear();
    return key;
  }

 private:
  std::string bytes_;
  std::size_t start_ = 0;
  std::size_t checked_ = 0;  // bytes after start_ known not to end the key there
};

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
  if (key == "n") return Control::Next;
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
  if (key.empty()) return EditKey::None;  // a key without bytes (the console's function keys)
  if (key.size() == 1) return editKeyForByte(key[0]);
  if (!key.empty() && key[0] == '\x1b') return EditKey::None;
  return EditKey::Insert;  // a character of several bytes
}
