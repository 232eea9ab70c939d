// The typed line's editing, key by key, as a shell edits a line.
#include "input/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/keys.h"

namespace {
// Keys as a terminal sends them.
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDelete = "\x1b[3~";
const std::string kBackspace = "\x7f";
// Ctrl with a letter sends the letter's low five bits: U is 0x55 and gives 0x15, W is 0x57 and
// gives 0x17.
const std::string kCtrlU = "\x15";
const std::string kCtrlW = "\x17";
}  // namespace

TEST(LineEditor, EachKeyGivesTheLineAndTheCursor) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string line;
    // A position in bytes, from 0 to the length of the line, so a typed × moves it by 2.
    std::size_t cursor;
  };
  // Cursor positions follow from the keys: "23=" leaves it at 3, two lefts bring it to 1, and the
  // + goes in there, giving "2+3=" with the cursor at 2. In "12 34" one left puts it at 4, so
  // ctrl-w takes just the 3 and leaves the 4 behind the cursor.
  const Case cases[] = {
      {"typed", {"2", "+", "3"}, "2+3", 3},
      {"inserted before the cursor", {"2", "3", "=", kLeft, kLeft, "+"}, "2+3=", 2},
      {"left stops at the start", {"2", kLeft, kLeft, "1"}, "12", 1},
      {"right stops at the end", {"2", kRight, "3"}, "23", 2},
      {"home and end", {"23", kHome, "(", kEnd, ")"}, "(23)", 4},
      {"home by other sequences",
       {"23", "\x1bOH", "a", "\x1b[1~", "b", "\x1b[7~", "c"},
       "cba23",
       1},
      {"end by other sequences", {"23", kHome, "\x1bOF", "a", kHome, "\x1b[4~", "b"}, "23ab", 4},
      {"delete under the cursor", {"2", "x", "3", kLeft, kLeft, kDelete}, "23", 1},
      {"delete at the end", {"23", kDelete}, "23", 2},
      {"backspace before the cursor", {"2", "x", "3", kLeft, kBackspace}, "23", 1},
      {"backspace at the start", {"23", kHome, kBackspace, "\b"}, "23", 0},
      {"backspace takes one byte", {"2", "\xc3\xa9", kBackspace}, "2\xc3", 2},
      {"ctrl-u erases to the start", {"12+34", kLeft, kLeft, kCtrlU}, "34", 0},
      {"ctrl-w erases the word", {"1+2 3+4", kCtrlW}, "1+2 ", 4},
      {"ctrl-w takes the blanks first", {"1+2  3+4  ", kCtrlW}, "1+2  ", 5},
      {"ctrl-w before the cursor", {"12 34", kLeft, kCtrlW}, "12 4", 3},
      {"ctrl-w at the start", {"12", kHome, kCtrlW}, "12", 0},
      {"arrow keys are no bytes",
       {"2", "\x1b[A", "\x1b[B", "\x1bOP", "\x1b[15~", "\x1bx", "3"},
       "23",
       2},
      {"other bytes are kept",
       {"\x01", "2", "\t", "\xc3\x97"},
       "\x01"
       "2\t\xc3\x97",
       5},
      {"ctrl-d on a line does nothing", {"2", "\x04", "3"}, "23", 2},
  };
  for (const Case& test : cases) {
    LineEditor editor;
    for (const std::string& key : test.keys) {
      // press gets both the meaning of the key and its bytes, as an inserted key needs its text.
      // No key in this table may end the editing, ignored sequences included.
      EXPECT_EQ(editor.press(editKeyFor(key), key), LineEditor::Outcome::Editing) << test.name;
    }
    EXPECT_EQ(editor.line(), test.line) << test.name;
    EXPECT_EQ(editor.cursor(), test.cursor) << test.name;
  }
}

// Ctrl-d ends the input only on an empty line; on a typed one it keeps editing, as the table above
// shows. Esc quits in both cases.
TEST(LineEditor, EnterEscAndCtrlDEndTheLine) {
  struct Case {
    std::string typed;
    std::string key;
    LineEditor::Outcome outcome;
  };
  const Case cases[] = {
      {"2+3=", "\r", LineEditor::Outcome::Entered},  {"2+3=", "\n", LineEditor::Outcome::Entered},
      {"", "\x1b", LineEditor::Outcome::Quit},       {"2+3", "\x1b", LineEditor::Outcome::Quit},
      {"", "\x04", LineEditor::Outcome::EndOfInput},
  };
  for (const Case& test : cases) {
    LineEditor editor;
    // One Insert can carry several characters, so the whole line is typed in a single press.
    if (!test.typed.empty()) editor.press(EditKey::Insert, test.typed);
    EXPECT_EQ(editor.press(editKeyFor(test.key), test.key), test.outcome) << test.typed;
  }
}

TEST(LineEditor, TheFieldShowsTheCursorMovingByHalfFields) {
  struct Case {
    std::size_t first;
    std::size_t cursor;
    int width;
    std::size_t shown;
  };
  // With width 10 the start moves by 5 until the cursor is visible: for cursor 23 it goes 0, 5,
  // 10, 15, and 15 shows 15 to 24. Going back from 15 to reach cursor 3 it passes 10 and 5 and
  // ends at 0. A width of 1 has no half, yet the start still reaches the cursor, 4.
  const Case cases[] = {
      {0, 0, 10, 0},    {0, 9, 10, 0},  {0, 10, 10, 5}, {0, 23, 10, 15}, {15, 16, 10, 15},
      {15, 14, 10, 10}, {15, 0, 10, 0}, {15, 3, 10, 0}, {0, 4, 1, 4},    {7, 2, 0, 2},
  };
  for (const Case& test : cases) {
    const std::size_t shown = shownFrom(test.first, test.cursor, test.width);
    EXPECT_EQ(shown, test.shown) << test.first << " " << test.cursor << " " << test.width;
    // A field of width 0 shows no position at all, so the cursor cannot lie inside it and only the
    // exact result is checked.
    if (test.width > 0) {
      EXPECT_LE(shown, test.cursor);
      EXPECT_LT(test.cursor, shown + static_cast<std::size_t>(test.width));
    }
  }
}
