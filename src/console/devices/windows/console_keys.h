// What a key of the Windows console does to a typed line, as the terminal's keys do: the
// cursor keys, Delete and Backspace edit, Ctrl-U and Ctrl-W erase, Enter ends the line, Ctrl-D
// or Ctrl-Z on an empty line is the end of input and Esc quits; a key without a character (an
// arrow up or down, a function key) does nothing, and every other key's character is kept.
#pragma once

#include <windows.h>

#include "console/devices/prompt/line_editor.h"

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
  switch (key.uChar.AsciiChar) {
    case 0:
      return EditKey::None;
    case '\x15':
      return EditKey::EraseToStart;
    case '\x17':
      return EditKey::EraseWord;
    case '\x04':
    case '\x1a':
      return EditKey::EndOfInput;
    default:
      return EditKey::Insert;
  }
}
