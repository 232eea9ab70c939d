#include "input/typed_line.h"

#include <algorithm>

#include "text/word_space.h"

TypedField layOutField(TypedLine& line, int columns) {
  const std::string& text = line.editor.line();
  const int width = fieldWidth(line.x, columns);
  line.first = shownFrom(line.first, line.editor.cursor(), width);
  const std::size_t count = std::min(text.size() - line.first, static_cast<std::size_t>(width));
  TypedField field;
  field.cells = text.substr(line.first, count);
  const int written = static_cast<int>(count);
  field.erased = std::max(line.shown - written, 0);
  line.shown = written;
  field.cursorX = line.x + static_cast<int>(line.editor.cursor() - line.first);
  return field;
}

CellAt typedLineFocus(const TypedLine& line, int columns) {
  return CellAt{line.x + fieldWidth(line.x, columns) - 1, line.y};
}

TypedKey pressKey(TypedLine& line, EditKey key, std::string_view bytes) {
  switch (line.editor.press(key, bytes)) {
    case LineEditor::Outcome::Editing:
      return KeepTyping{};
    case LineEditor::Outcome::Entered:
      // The line is the equation, whole, as an argument is: a blank in it is a fault. A line
      // of blanks alone keeps waiting, as an empty one does.
      if (std::any_of(line.editor.line().begin(), line.editor.line().end(),
                      [](char c) { return !isWordSpace(c); }))
        return line.editor.line();
      line.editor.clear();
      return KeepTyping{};
    case LineEditor::Outcome::EndOfInput:
      return std::string();
    case LineEditor::Outcome::Quit:
      break;
  }
  return QuitTyping{};
}
