/*
 * Edits a typed line by keys and picks the part of it that a narrow field shows. A byte's key goes
 * to press, which changes the line or reports that typing is over. Between calls the cursor stays
 * from 0 to the line's length, which the inserts and erases rely on.
 */
#include "input/line_editor.h"

#include <algorithm>

#include "text/word_space.h"

EditKey editKeyForByte(char c) {
  switch (c) {
    case '\x7f':
    case '\b':
      return EditKey::Backspace;
    case '\x15':
      return EditKey::EraseToStart;
    case '\x17':
      return EditKey::EraseWord;
    case '\r':
    case '\n':
      return EditKey::Enter;
    case '\x04':
      return EditKey::EndOfInput;
    case '\x1b':
      return EditKey::Quit;
    default:
      return EditKey::Insert;
  }
}

LineEditor::Outcome LineEditor::press(EditKey key, std::string_view bytes) {
  switch (key) {
    case EditKey::Insert:
      line_.insert(cursor_, bytes);
      cursor_ += bytes.size();
      break;
    case EditKey::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case EditKey::Right:
      if (cursor_ < line_.size()) ++cursor_;
      break;
    case EditKey::Home:
      cursor_ = 0;
      break;
    case EditKey::End:
      cursor_ = line_.size();
      break;
    case EditKey::Delete:
      if (cursor_ < line_.size()) line_.erase(cursor_, 1);
      break;
    case EditKey::Backspace:
      if (cursor_ > 0) line_.erase(--cursor_, 1);
      break;
    case EditKey::EraseToStart:
      line_.erase(0, cursor_);
      cursor_ = 0;
      break;
    case EditKey::EraseWord: {
      // Blanks go first, then the word: in "ab cd  " with the cursor at 7, start falls to 5, then
      // to 3, leaving "ab ".
      std::size_t start = cursor_;
      while (start > 0 && isWordSpace(line_[start - 1])) --start;
      while (start > 0 && !isWordSpace(line_[start - 1])) --start;
      line_.erase(start, cursor_ - start);
      cursor_ = start;
      break;
    }
    case EditKey::Enter:
      return Outcome::Entered;
    case EditKey::EndOfInput:
      if (line_.empty()) return Outcome::EndOfInput;
      break;
    case EditKey::Quit:
      return Outcome::Quit;
    case EditKey::None:
      break;
  }
  return Outcome::Editing;
}

void LineEditor::clear() {
  line_.clear();
  cursor_ = 0;
}

std::size_t shownFrom(std::size_t first, std::size_t cursor, int width) {
  if (width <= 0) return cursor;
  const auto cells = static_cast<std::size_t>(width);
  // At least 1, or a width of 1 would divide by zero below.
  const std::size_t step = std::max<std::size_t>(cells / 2, 1);
  // Rounds up to whole steps: width 10, first 20 and cursor 13 give 20 - 10 = 10. The min keeps
  // the unsigned result from wrapping below 0.
  if (cursor < first) return first - std::min(first, (first - cursor + step - 1) / step * step);
  // Width 10, first 0 and cursor 10 give 5, so the cursor lands mid-field.
  if (cursor >= first + cells) return first + (cursor - first - cells + step) / step * step;
  return first;
}
