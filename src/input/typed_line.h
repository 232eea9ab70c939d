// The equation being typed on a device that shows it in a field (the terminal, the Windows
// console): where its field stands, which part of the line the field shows, and what a key
// comes to. Pure: each device draws the field's cells and reads its own keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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

// A key read while the line is typed: what it does to the line, and its bytes.
using EditKeyPress = std::pair<EditKey, std::string>;

// Typing the equation, on every device that shows it in a field: shows the line with `show()`,
// takes the keys `nextKeys()` gives (none: the input has gone, the line is given as it is)
// until one gives the line, and calls `quit()` (which does not return) for Esc. The line given.
template <class Show, class NextKeys, class Quit>
std::string typeEquation(TypedLine& line, Show show, NextKeys nextKeys, Quit quit) {
  for (;;) {
    show();
    const std::optional<std::vector<EditKeyPress>> keys = nextKeys();
    if (!keys) return line.editor.line();
    for (const auto& [key, bytes] : *keys) {
      const TypedKey typed = pressKey(line, key, bytes);
      if (std::holds_alternative<QuitTyping>(typed)) quit();
      if (const std::string* word = std::get_if<std::string>(&typed)) return *word;
    }
  }
}

// The most keys of an answer taken at once between two showings of its field: a long paste is
// shown a batch at a time, its keys never all held at once.
inline constexpr std::size_t kAnswerBatch = 4096;

// Typing an answer of practice, on every device that shows it on its status area: shows the
// line with `show(line, cursor, refused)`, takes the keys `nextKeys()` gives until Enter gives
// the line (none: the input has gone), and calls `quit()` (which does not return) for Esc and
// for Ctrl-D on an empty line. A key that would make the line longer than `longest` bytes is
// refused, and `refused` says so until the next key.
template <class Show, class NextKeys, class Quit>
std::optional<std::string> typeAnswer(std::size_t longest, Show show, NextKeys nextKeys,
                                      Quit quit) {
  LineEditor editor;
  bool refused = false;
  for (;;) {
    show(editor.line(), editor.cursor(), refused);
    const std::optional<std::vector<EditKeyPress>> keys = nextKeys();
    if (!keys) return std::nullopt;
    for (const auto& [key, bytes] : *keys) {
      refused = key == EditKey::Insert && editor.line().size() + bytes.size() > longest;
      if (refused) continue;
      switch (editor.press(key, bytes)) {
        case LineEditor::Outcome::Editing:
          break;
        case LineEditor::Outcome::Entered:
          return editor.line();
        case LineEditor::Outcome::EndOfInput:
        case LineEditor::Outcome::Quit:
          quit();
          return std::nullopt;  // a device that cannot end its program: the practice ends
      }
    }
  }
}
