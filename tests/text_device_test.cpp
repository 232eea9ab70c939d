#include "console/devices/text_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

TEST(ScreenAsText, RowsWithoutTrailingBlanksUpToTheLastThatShowsSomething) {
  ScreenModel screen;
  screen.moveCursor(2, 1);
  screen.write("ab   ");
  screen.moveCursor(0, 3);
  screen.write("\x1b!\x80");
  screen.moveCursor(0, 5);
  screen.write("     ");  // written, but blank
  EXPECT_EQ(screenAsText(screen), "\n  ab\n\n?!?\n");
  EXPECT_EQ(screenAsText(ScreenModel{}), "");
}

namespace {
// Runs the built program with its standard output on a pipe and returns what it printed.
std::string runProgram(const std::string& arguments) {
  const std::string command = std::string(ONP_BINARY) + " " + arguments + " </dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
    output.append(buffer.data(), n);
  return output;
}
}  // namespace

TEST(TextDevice, TheProgramPrintsItsFinalScreenOnceWhenItsOutputIsAPipe) {
  const std::string output = runProgram("'2++3=' 0 0 0");
  std::string expected =
      "\n"
      " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: 2++3= (failure)\n"
      " #           #                                       ^\n"
      " #MEMORY HEAP# Invalid character '+' at position 3 (cannot use operator as element)\n";
  for (int y = 4; y <= 27; ++y) expected += " #           #\n";
  expected += " #############\n";
  EXPECT_EQ(output, expected);
  EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

TEST(TextDevice, HelpAndVersionPrintWithoutDrawing) {
  EXPECT_EQ(runProgram("--help").rfind("Usage: onp", 0), 0u);
  EXPECT_EQ(runProgram("--version"), "onp 1.0.0\n");
}
