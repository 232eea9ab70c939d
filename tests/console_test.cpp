#include "memory_screen.h"
#include "screen/screen_model.h"

using ConsolePrimitives = OnMemoryDevice;

TEST_F(ConsolePrimitives, ColourIsForegroundPlusSixteenTimesBackground) {
  color(2, 2);
  print("a");
  color(6, 13);
  print("b");
  EXPECT_EQ(attr(0, 0), 0x22);
  EXPECT_EQ(attr(1, 0), 0xD6);
}

TEST_F(ConsolePrimitives, TextGoesRightFromTheCursor) {
  gotoxy(51, 1);
  print("2+3=");
  EXPECT_EQ(cells(1, 51, 54), "2+3=");
  EXPECT_EQ(device.screen().cursorX(), 55);
  print(-81);
  EXPECT_EQ(row(1, 51), "2+3=-81");
}

TEST_F(ConsolePrimitives, ReadCharLeavesTheCursorOnTheCellRead) {
  gotoxy(4, 2);
  print("#");
  EXPECT_EQ(readChar(9, 9), ' ');  // never written
  print("x");
  EXPECT_EQ(cells(9, 9, 9), "x");
  EXPECT_EQ(readChar(4, 2), '#');
  print("y");
  EXPECT_EQ(cells(2, 4, 4), "y");
}

TEST_F(ConsolePrimitives, AnInvalidHandleReadsZeroAndDrawsNothing) {
  hConsole = nullptr;
  gotoxy(0, 0);
  print("x");
  EXPECT_EQ(getCursorChar(), 0);
  EXPECT_EQ(readChar(0, 0), 0);
}

TEST_F(ConsolePrimitives, VanishCursorHidesIt) {
  EXPECT_TRUE(device.screen().cursorVisible());
  vanishCursor();
  EXPECT_FALSE(device.screen().cursorVisible());
}

TEST_F(ConsolePrimitives, EveryCellAtAColumnAndRowOfZeroOrMoreIsKept) {
  gotoxy(32767, 0);
  print("ab");  // past the 16-bit coordinates of a console
  gotoxy(32767 + 5 + 65536, 40000);
  print("c");  // would land in column 4 if the column were cut to 16 bits
  gotoxy(3, -2);
  print("d");
  gotoxy(-1, 3);
  print("ef");  // 'e' is outside, 'f' falls on column 0
  EXPECT_EQ(cells(0, 32767, 32768), "ab");
  EXPECT_EQ(readChar(32768, 0), 'b');
  EXPECT_EQ(readChar(32767 + 5 + 65536, 40000), 'c');
  EXPECT_EQ(readChar(4, 40000), ' ');
  EXPECT_EQ(device.screen().rowCount(), 40001);
  EXPECT_EQ(device.screen().rowWidth(39999), 0);  // no dense grid: rows between hold nothing
  EXPECT_EQ(row(3), "f");
  gotoxy(-1, 0);
  EXPECT_EQ(getCursorChar(), 0);
}

TEST_F(ConsolePrimitives, ANegativeDelayWaitsForAKeyInstead) {
  delay(40);
  delay(0);
  delay(-1);
  EXPECT_EQ(device.waitedMilliseconds(), 40);
  EXPECT_EQ(device.keyWaits(), 1);
}

TEST(DisplayByte, OnlyPrintableAsciiIsShownAsItself) {
  EXPECT_EQ(displayByte('a'), 'a');
  EXPECT_EQ(displayByte(' '), ' ');
  EXPECT_EQ(displayByte('~'), '~');
  for (char c : {'\x1b', '\n', '\0', '\x7f', '\x80', '\xff'}) EXPECT_EQ(displayByte(c), '?');
}

// The memory device's standard input reads as `std::cin >> word` does: blanks of every kind
// skipped, one word at a time, then nothing.
TEST(MemoryDeviceInput, ReadsOneWordAtATimeAsAStreamWould) {
  MemoryDevice device(" \t(2+3)*4=\n\v\f\r 1+1=  ");
  UseDevice use(device);
  EXPECT_EQ(readEquation(), "(2+3)*4=");
  EXPECT_EQ(readEquation(), "1+1=");
  EXPECT_EQ(readEquation(), "");
  EXPECT_EQ(readEquation(), "");
}
