// The equation being typed on a device that shows it in a field (the terminal, the Windows
// console): where its field stands, which part of the line the field shows, and what a key
// comes to. Pure: each device draws the field's cells and reads its own keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "input/line_editor.h"
#include "screen/view_window.h"

struct TypedLine {
  LineEditor editor;
  int x = 0;  // where the typing began
  int y = 0;
  std::size_t first = 0;  // the first byte of the line that its field shows
  int shown = 0;          // the cells of the field written
};

// What the field shows now on a view `columns` wide: `cells` from (x, y), blanks for
// whitespace; then `erased` cells that the line no longer takes, to be given back as they
// were before the typing; the cursor at `cursorX`. Keeps the line's `first` and `shown`.
struct TypedField {
  std::string cells;
  int erased = 0;
  int cursorX = 0;
};
TypedField layOutField(TypedLine& line, int columns);

// The cell the view follows while the line is typed: its field's last one.
CellAt typedLineFocus(const TypedLine& line, int columns);

// What one key comes to: typing goes on, the equation is given (empty at the end of input),
// or the program is to end. An Enter on a blank line clears it and typing goes on.
struct KeepTyping {};
struct QuitTyping {};
using TypedKey = std::variant<KeepTyping, std::string, QuitTyping>;
TypedKey pressKey(TypedLine& line, EditKey key, std::string_view bytes);
