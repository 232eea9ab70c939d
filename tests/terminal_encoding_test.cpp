#include <gtest/gtest.h>

#include "input/keys.h"
#include "screen/ansi_encoding.h"

namespace {
class TerminalEncoding : public ::testing::Test {
 protected:
  TerminalEncoding() {
    screen.trackChanges(true);
    view.columns = 20;
    view.rows = 5;
  }
  void write(int x, int y, std::uint16_t attribute, std::string_view text) {
    screen.moveCursor(x, y);
    screen.setAttribute(attribute);
    screen.write(text);
  }
  std::string frame() {
    std::string bytes;
    encodeChanges(screen, screen.takeChanges(), view, bytes);
    return bytes;
  }
  ScreenModel screen;
  TerminalView view;
};
}  // namespace

TEST(Sgr, ConsoleColoursMapToAnsiWithRedAndBlueSwapped) {
  EXPECT_EQ(sgrFor(0x07), "\x1b[37;40m");
  EXPECT_EQ(sgrFor(0x0A), "\x1b[92;40m");   // light green
  EXPECT_EQ(sgrFor(0x0C), "\x1b[91;40m");   // light red
  EXPECT_EQ(sgrFor(0x04), "\x1b[31;40m");   // red
  EXPECT_EQ(sgrFor(0x01), "\x1b[34;40m");   // blue
  EXPECT_EQ(sgrFor(0x22), "\x1b[32;42m");   // green on green
  EXPECT_EQ(sgrFor(0x54), "\x1b[31;45m");   // red on purple
  EXPECT_EQ(sgrFor(0xD6), "\x1b[33;105m");  // yellow on light purple
  EXPECT_EQ(sgrFor(0xFB), "\x1b[96;107m");
}

TEST_F(TerminalEncoding, PositionAndColourAreSentOnlyWhenTheyChange) {
  write(2, 1, 0x0A, "ab");
  write(4, 1, 0x0A, "c");  // continues where the cursor stands, same colour
  write(0, 3, 0x0C, "d");
  EXPECT_EQ(frame(), "\x1b[2;3H\x1b[92;40mabc\x1b[4;1H\x1b[91;40md");
  write(1, 3, 0x0C, "e");
  EXPECT_EQ(frame(), "e");
}

TEST_F(TerminalEncoding, CellsThatLookAsBeforeAreNotSent) {
  write(0, 0, 0x07, "xy");
  frame();
  write(0, 0, 0x07, "x");  // the same look again
  write(1, 0, 0x0C, "q");  // changed ...
  write(1, 0, 0x07, "y");  // ... and back within the frame
  EXPECT_EQ(frame(), "");
  write(0, 0, 0x0C, "x");  // the same byte in another colour is a change
  EXPECT_EQ(frame(), "\x1b[1;1H\x1b[91;40mx");
}

TEST_F(TerminalEncoding, ChangesAreSentInScreenOrder) {
  write(5, 2, 0x07, "b");
  write(3, 0, 0x07, "a");
  EXPECT_EQ(frame(), "\x1b[1;4H\x1b[37;40ma\x1b[3;6Hb");
}

TEST_F(TerminalEncoding, CellsBeyondTheTerminalAreNotSent) {
  write(18, 0, 0x07, "abcd");  // columns 20 and 21 lie beyond 20 columns
  write(0, 5, 0x07, "z");      // row 5 lies beyond 5 rows
  EXPECT_EQ(frame(), "\x1b[1;19H\x1b[37;40mab");
  write(0, 1, 0x07, "w");  // after the last column the cursor's place is not trusted
  EXPECT_EQ(frame(), "\x1b[2;1Hw");
}

TEST_F(TerminalEncoding, BytesThatAreNotPrintableAreSentAsQuestionMarks) {
  write(0, 0, 0x07, "a\x1b[2J\x07\n\xc3\xa9");
  EXPECT_EQ(frame(), "\x1b[1;1H\x1b[37;40ma?[2J????");
}

TEST_F(TerminalEncoding, ARedrawClearsAndSendsTheVisibleWrittenCells) {
  write(1, 0, 0x22, "#");
  write(3, 0, 0x22, "#");
  write(30, 1, 0x07, "hidden");
  std::string bytes;
  screen.takeChanges();
  encodeRedraw(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[0m\x1b[H\x1b[2J\x1b[1;2H\x1b[32;42m#\x1b[1;4H#");
}

TEST_F(TerminalEncoding, TheCursorFollowsTheModelAndTheRestoreGoesBelowTheDrawing) {
  std::string bytes;
  screen.moveCursor(7, 2);
  encodeCursor(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[3;8H");
  bytes.clear();
  screen.setCursorVisible(false);
  encodeCursor(screen, view, bytes);
  encodeCursor(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[?25l");
  bytes.clear();
  write(0, 2, 0x07, "x");
  encodeRestore(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[0m\x1b[?25h\x1b[4;1H");
  bytes.clear();
  write(0, 4, 0x07, "x");  // the drawing reaches the last row: a line feed makes room
  encodeRestore(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[0m\x1b[5;1H\r\n");
}

TEST_F(TerminalEncoding, AWindowShowsTheModelFromItsOriginOutsideTheStatusRows) {
  view.originX = 40;
  view.originY = 2;
  view.reservedRows = 1;  // terminal row 4: the notice's
  view.coveredRow = 1;    // terminal row 1: a status line's
  view.coveredRows = 1;
  write(38, 2, 0x07, "abcd");  // columns 38 and 39 lie left of the window
  write(59, 2, 0x07, "ef");    // column 60 lies right of it
  write(40, 1, 0x07, "g");     // row 1 lies above it
  write(45, 6, 0x07, "h");     // model row 6 is the notice's terminal row
  write(41, 3, 0x07, "j");     // under the status line
  write(41, 4, 0x07, "i");
  EXPECT_EQ(frame(), "\x1b[1;1H\x1b[37;40mcd\x1b[1;20He\x1b[3;2Hi");

  std::string bytes;
  encodeRow(screen, 1, view, bytes);  // the status line leaves: model row 3 comes back
  EXPECT_EQ(bytes, "\x1b[2;1H\x1b[0m\x1b[2K\x1b[2;2H\x1b[37;40mj");
  bytes.clear();
  encodeRow(screen, 4, view, bytes);  // a reserved row is left blank
  EXPECT_EQ(bytes, "\x1b[5;1H\x1b[0m\x1b[2K");
  bytes.clear();
  screen.moveCursor(41, 3);
  encodeCursor(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[2;2H");
  bytes.clear();
  encodeRedraw(screen, view, bytes);
  EXPECT_EQ(bytes, "\x1b[0m\x1b[H\x1b[2J\x1b[37;40mcd\x1b[1;20He\x1b[3;2Hi");
}

TEST_F(TerminalEncoding, AStepShownInAWindowSendsOnlyTheDifferencesInIt) {
  view.originX = 10;
  ScreenModel to;
  to.moveCursor(8, 0);
  to.write("xyz");  // columns 8 and 9 lie left of the window
  to.moveCursor(29, 1);
  to.write("uv");  // column 30 lies right of it
  std::string bytes;
  EXPECT_EQ(encodeDifference(screen, to, view, bytes), 2);
  EXPECT_EQ(bytes, "\x1b[1;1H\x1b[37;40mz\x1b[2;20Hu");
}

TEST_F(TerminalEncoding, AStatusLineTakesItsWholeRow) {
  std::string bytes;
  view.attribute = 0x22;
  encodeStatus("paused \x1b", 3, view, bytes);
  EXPECT_EQ(bytes, "\x1b[4;1H\x1b[0m\x1b[2K\x1b[7mpaused ?\x1b[0m");
}

// A translation's letters are sent as they are; a C1 control, a broken or overlong sequence
// and a control byte are each '?'; the row is cut after its 20th character, not byte.
TEST_F(TerminalEncoding, AStatusLineKeepsLettersAndNothingElseBeyondAscii) {
  std::string bytes;
  encodeStatus("żółw \xc2\x9b \xc3 \xc0\xaf \x07 gęślą jaźń", 3, view, bytes);
  EXPECT_EQ(bytes, "\x1b[4;1H\x1b[2K\x1b[7mżółw ?? ? ?? ? gęślą\x1b[0m");
}

TEST(KeyLength, OneKeyAtATime) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"a", 1},        {"ab", 1},       {"\r", 1},   {"\x1b[A", 3},        {"\x1b[Ax", 3},
      {"\x1b[15~", 5}, {"\x1bOP", 3},   {"\x1b", 0}, {"\x1b[", 0},         {"\x1b[1;5", 0},
      {"\x1bx", 2},    {"\xc3\xa9", 2}, {"\xc3", 0}, {"\xe2\x82\xac!", 3}, {"\x1b[1\x1b[B", 3},
      {"", 0},
  };
  for (const auto& [bytes, length] : cases) EXPECT_EQ(keyLength(bytes), length) << bytes;
}
