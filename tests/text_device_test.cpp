/*
 * Checks how a ScreenModel becomes plain text, first by calling screenAsText on hand-made screens,
 * then by running the built program and comparing what it prints. The end-to-end tests pass a
 * shell command tail to runProgram, so equations are quoted and redirections work inside the
 * string. Expected screens are spelled out row by row from row 0, with frameRows filling the empty
 * panel rows, so a change to the layout shows up as a text mismatch here and in the README
 * comparison.
 */
#include "devices/text/text_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "program_output.h"

TEST(ScreenAsText, RowsWithoutTrailingBlanksUpToTheLastThatShowsSomething) {
  ScreenModel screen;
  screen.moveCursor(2, 1);
  screen.write("ab   ");
  screen.moveCursor(0, 3);
  // Neither the escape byte nor 0x80 is printable ASCII, so each becomes '?' and the row reads
  // "?!?".
  screen.write("\x1b!\x80");
  screen.moveCursor(0, 5);
  screen.write("     ");  // written, but blank
  screen.setAttribute(0x00);
  screen.moveCursor(0, 6);
  screen.write("x");  // black on black shows nothing
  EXPECT_EQ(screenAsText(screen), "\n  ab\n\n?!?\n");
  screen.setAttribute(0x22);
  // Row 4 now shows something, so it joins the output, while rows 5 and 6 still show nothing and
  // stay left off the end.
  screen.moveCursor(1, 4);
  screen.write(" a");  // green on green is a solid block, whatever its byte
  EXPECT_EQ(screenAsText(screen), "\n  ab\n\n?!?\n ##\n");
  EXPECT_EQ(screenAsText(ScreenModel{}), "");
}

namespace {
// Both ends are included: frameRows(4, 27) gives 24 rows, which with rows 0 to 3 and the bottom
// edge makes 29 lines.
std::string frameRows(int from, int to) {
  std::string rows;
  for (int y = from; y <= to; ++y) rows += " #           #\n";
  return rows;
}
}  // namespace

TEST(TextDevice, TheProgramPrintsItsFinalScreenOnceWhenItsOutputIsAPipe) {
  struct Case {
    std::string arguments;
    std::string expected;
  };
  // The equation starts at column 51, so a caret under index 2 of "2++3=" stands at column 53. The
  // converted form starts at column 42, which puts the caret under the last of the 26 characters
  // "1(((..." at column 67.
  const Case cases[] = {
      {"'2++3=' 0 0 0",
       "\n"
       " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: 2++3= (failure)\n"
       " #           #                                       ^\n"
       " #MEMORY HEAP# Invalid character '+' at position 3 (cannot use operator as element)\n" +
           frameRows(4, 27) + " #############\n"},
      // The repainted frame cells next to the bar are solid too.
      {"'(2+3)*4=' 0 0 0",
       "1\n"
       " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: (2+3)*4= (success)\n"
       " #           #\n"
       " #MEMORY HEAP# EQUATION CONVERTED TO ONP: 23+4*\n"
       " #20         #                                ^\n"
       " >           < RESULT: 20\n" +
           frameRows(6, 27) + " #############\n"},
      // A stack that went below the frame: the panel is there, with its bottom edge.
      {"'" + std::string(25, '(') + "1=' 0 0 0",
       "1\n"
       " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: " +
           std::string(25, '(') +
           "1= (success)\n"
           " #           #\n"
           " #MEMORY HEAP# EQUATION CONVERTED TO ONP: 1" +
           std::string(25, '(') + "\n #1          #" + std::string(53, ' ') + "^\n" +
           " >           < RESULT: 1\n" + frameRows(6, 27) + " #############\n"},
  };
  for (const Case& test : cases) {
    // The zero delays leave the fixed waits in place; the speed option shortens those.
    const std::string output = runProgram("--speed=64 " + test.arguments);
    EXPECT_EQ(output, test.expected) << test.arguments;
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
  }
}

TEST(TextDevice, TheReadmePictureIsTheProgramsOutput) {
  std::ifstream readme(ONP_SOURCE_DIR "/README.md");
  std::stringstream text;
  text << readme.rdbuf();
  const std::string all = text.str();
  const std::string fence = "```\n";
  // The block is found by its first two rows, so other fenced blocks in the README don't matter.
  const std::size_t begin = all.find(fence + "1\n #NUM BUILDER#");
  // Without this stop, the offsets below would be computed from npos.
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = all.find(fence, begin + fence.size());
  EXPECT_EQ(all.substr(begin + fence.size(), end - begin - fence.size()),
            runProgram("--speed=64 '(2+3)*4=' 0 0 0"));
}

TEST(TextDevice, OptionsThatDrawNothing) {
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(runProgram("--help").rfind("Usage: onp", 0), 0u);
  EXPECT_EQ(runProgram("--version"), "onp 1.1.0\n");
  EXPECT_EQ(runProgram("--no-color --version"), "onp 1.1.0\n");
  // An unknown option: a message and a pointer to --help on standard error, status 2.
  EXPECT_EQ(runProgram("--frobnicate '2+3=' 2>&1; echo status $?"),
            "onp: unknown option '--frobnicate'\nTry 'onp --help' for more information.\n"
            "status 2\n");
  // Standard error is discarded, so only the exit status is compared.
  EXPECT_EQ(runProgram("--record 2>/dev/null; echo status $?"), "status 2\n");
}

TEST(TextDevice, AnEquationFromStandardInputWithDelaysFromTheArguments) {
  const std::string output = runProgram("--speed=64 - 0 0 0 <<'EOF'\n(2+3)*4=\nEOF\n");
  // Index 1 is the newline after "1", so searching from 2 finds the end of row 1 and the substring
  // holds exactly the first two rows.
  EXPECT_EQ(output.substr(0, output.find('\n', 2) + 1),
            "1\n #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: (2+3)*4= (success)\n");
}

TEST(TextDevice, NothingIsCutOffPastTheConsolesCoordinates) {
  // 40000 digits: a row 1 of more than 40000 columns and a value stack 40000 deep.
  const std::string digits(40000, '1');
  const std::string output = runProgram("--speed=64 '" + digits + "=' 0 0 0");
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Fatal on mismatch, because the fixed indices below need all these lines.
  ASSERT_EQ(lines.size(), 40005u);  // rows 0 to 40004, the bar's row below the last entry
  EXPECT_EQ(lines[0], "40000");
  EXPECT_EQ(lines[1],
            " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: " + digits + "= (success)");
  EXPECT_EQ(lines[3], " #MEMORY HEAP# EQUATION CONVERTED TO ONP: " + digits);
  // Only the start is compared, since the rest of the row can hold a caret far to the right.
  EXPECT_EQ(lines[4].substr(0, 3), " #1");
  EXPECT_EQ(lines[5].substr(0, 24), " #1          # RESULT: 1");
  // Entry n stands on row n + 3: entry 1 on row 4, entry 32797 on row 32800.
  EXPECT_EQ(lines[32800], "  1");  // entry 32797, past row 32767
  EXPECT_EQ(lines[40003], "  1");  // entry 40000
  EXPECT_EQ(lines[40004], " >           <");
}
