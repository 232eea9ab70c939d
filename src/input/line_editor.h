// The line of a typed equation and its editing, as a shell edits a line: the cursor moves
// with Left, Right, Home and End; Delete and Backspace erase one byte; Ctrl-U erases up to
// the line's start and Ctrl-W the word before the cursor. Every other byte is kept where the
// cursor stands. Pure: the devices that read a typed equation (the terminal, the Windows
// console) turn their keys into these and show the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "language/messages.h"

// What the status line says while the equation is typed.
inline constexpr const char* kPromptText = toTranslate("type the equation, then Enter (Esc: quit)");

enum class EditKey {
  Insert,  // the key's bytes go into the line
  Left,
  Right,
  Home,
  End,
  Delete,        // the byte under the cursor
  Backspace,     // the byte before the cursor
  EraseToStart,  // Ctrl-U
  EraseWord,     // Ctrl-W: the blanks before the cursor and the word before them
  Enter,
  EndOfInput,  // Ctrl-D: the end of input, on an empty line
  Quit,        // Esc
  None,        // a key that does nothing here (another arrow, a function key)
};

// What a typed byte does, as terminals send the keys: DEL or Ctrl-H is Backspace, Ctrl-U and
// Ctrl-W erase, CR or LF is Enter, Ctrl-D the end of input, ESC quits; any other byte is kept.
EditKey editKeyForByte(char c);

class LineEditor {
 public:
  enum class Outcome { Editing, Entered, EndOfInput, Quit };

  // Applies one key; `bytes` are the key's bytes, which Insert keeps.
  Outcome press(EditKey key, std::string_view bytes = {});
  void clear();

  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }

 private:
  std::string line_;
  std::size_t cursor_ = 0;
};

// The first byte of a line that a field of `width` cells shows: `first` as long as the
// cursor stays in the field, else moved by half fields until it is (never before the line's
// start). The cursor after the line's last byte takes a cell of its own.
std::size_t shownFrom(std::size_t first, std::size_t cursor, int width);
