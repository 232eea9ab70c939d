// What a key of the Windows console does to a typed line, as the terminal's keys do: the
// cursor keys, Delete and Backspace edit, Enter ends the line and Esc quits; a key without a
// character (an arrow up or down, a function key) does nothing; a character means what the
// same byte means on a terminal (Ctrl-U, Ctrl-W, Ctrl-D), Ctrl-Z on an empty line being the
// end of input too, as is Windows' way; every other character is kept.
#pragma once

#include <windows.h>

#include "input/line_editor.h"

inline EditKey editKeyFor(const KEY_EVENT_RECORD& key) {
  switch (key.wVirtualKeyCode) {
    case VK_LEFT:
      return EditKey::Left;
    case VK_RIGHT:
      return EditKey::Right;
    case VK_HOME:
      return EditKey::Home;
    case VK_END:
      return EditKey::End;
    case VK_DELETE:
      return EditKey::Delete;
    case VK_BACK:
      return EditKey::Backspace;
    case VK_RETURN:
      return EditKey::Enter;
    case VK_ESCAPE:
      return EditKey::Quit;
    default:
      break;
  }
  const char c = key.uChar.AsciiChar;
  if (c == 0) return EditKey::None;
  if (c == '\x1a') return EditKey::EndOfInput;
  return editKeyForByte(c);
}
