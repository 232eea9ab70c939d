/*
 * Checks how arguments become a command and its options, and what whole runs leave on the screen.
 * The parsing tests go through tables of arguments and need no device. The run tests play an
 * equation through validation, conversion and evaluation, each with its own delay, on a device in
 * memory that keeps the cells and adds up the timed waits and key waits. They then compare text,
 * colours and totals, mostly after the run has ended; one test looks at the screen as it stood at
 * a pause in the middle.
 */
#include "run/driver.h"

#include <climits>
#include <sstream>

#include "memory_screen.h"
#include "options/command_line.h"
#include "step_screens.h"

TEST(CommandLine, ArgumentsAndDelays) {
  struct Case {
    std::vector<std::string> arguments;
    Command command;
    std::optional<std::string> equation;
    // In the order of the arguments: validation, conversion, evaluation.
    int delays[3];
  };
  // A delay is read from its leading number, so "250ms" gives 250, and a value too large for an
  // int is held at INT_MAX or INT_MIN. Text with no number, or a missing argument, leaves the
  // default of 250. A refused line reports the defaults and no equation, even when a valid
  // equation came before the bad option.
  const Case cases[] = {
      {{}, Command::Run, std::nullopt, {250, 250, 250}},
      {{"2+3=", "100", "200", "300"}, Command::Run, "2+3=", {100, 200, 300}},
      {{"2+3=", "250ms", " 7", "+8"}, Command::Run, "2+3=", {250, 7, 8}},
      {{"2+3=", "abc", "-5", "+"}, Command::Run, "2+3=", {250, -5, 250}},
      {{"2+3=", "99999999999", "-99999999999", ""}, Command::Run, "2+3=", {INT_MAX, INT_MIN, 250}},
      {{"2+3=", "2147483647", "-2147483648", "-0"}, Command::Run, "2+3=", {INT_MAX, INT_MIN, 0}},
      {{"", "1"}, Command::Run, "", {1, 250, 250}},
      {{"--help"}, Command::Help, std::nullopt, {250, 250, 250}},
      {{"-h"}, Command::Help, std::nullopt, {250, 250, 250}},
      {{"--version"}, Command::Version, std::nullopt, {250, 250, 250}},
      {{"--help", "1"}, Command::Help, "1", {250, 250, 250}},  // options come first
      {{"-", "100", "200", "300"}, Command::Run, std::nullopt, {100, 200, 300}},  // stdin
      {{"--no-color", "2+3=", "1"}, Command::Run, "2+3=", {1, 250, 250}},
      {{"--", "--help"}, Command::Run, "--help", {250, 250, 250}},
      {{"--", "-", "5"}, Command::Run, std::nullopt, {5, 250, 250}},
      {{"-5=", "1"}, Command::Run, "-5=", {1, 250, 250}},  // one '-' begins an equation
      {{"-h=", "1"}, Command::Run, "-h=", {1, 250, 250}},
      {{"--record", "run.cast", "2+3=", "7"}, Command::Run, "2+3=", {7, 250, 250}},
      {{"--no-colour", "2+3="}, Command::Error, std::nullopt, {250, 250, 250}},
      {{"--record"}, Command::Error, std::nullopt, {250, 250, 250}},
      // After the equation an option would become a delay: an error; negative delays stay.
      {{"(2+3)*4=", "--record", "a.cast", "0", "0"}, Command::Error, std::nullopt, {250, 250, 250}},
      {{"2+3=", "0", "0", "--no-color"}, Command::Error, std::nullopt, {250, 250, 250}},
      {{"--", "2+3=", "--"}, Command::Error, std::nullopt, {250, 250, 250}},
      {{"2+3=", "-1", "-250", "-"}, Command::Run, "2+3=", {-1, -250, 250}},
  };
  for (const Case& test : cases) {
    const CommandLine line = parseCommandLine(test.arguments);
    // An empty list has no first argument to name the row by, and reading element 0 would be out
    // of range.
    const std::string name = test.arguments.empty() ? "(none)" : test.arguments[0];
    EXPECT_EQ(line.command, test.command) << name;
    EXPECT_EQ(line.options.equation, test.equation) << name;
    EXPECT_EQ(line.options.validationDelay, test.delays[0]) << name;
    EXPECT_EQ(line.options.conversionDelay, test.delays[1]) << name;
    EXPECT_EQ(line.options.evaluationDelay, test.delays[2]) << name;
  }
  EXPECT_TRUE(parseCommandLine({"--no-color", "1="}).noColour);
  // After "--" the same word is the equation, so the option stays off.
  EXPECT_FALSE(parseCommandLine({"--", "--no-color"}).noColour);
  EXPECT_EQ(parseCommandLine({"--record", "a b.cast"}).recordFile, "a b.cast");
  EXPECT_EQ(parseCommandLine({"--x"}).error, "unknown option '--x'");
  EXPECT_EQ(parseCommandLine({"--explain", "1="}).explain, ExplainFormat::Text);
  EXPECT_EQ(parseCommandLine({"--explain=text", "1="}).explain, ExplainFormat::Text);
  EXPECT_EQ(parseCommandLine({"--explain=markdown", "1="}).explain, ExplainFormat::Markdown);
  EXPECT_EQ(parseCommandLine({"1="}).explain, std::nullopt);
  EXPECT_EQ(parseCommandLine({"--", "--explain"}).options.equation, "--explain");
  // A bare --explain means text, but an '=' with nothing after it is refused.
  EXPECT_EQ(parseCommandLine({"--explain="}).command, Command::Error);
  EXPECT_EQ(parseCommandLine({"2+3=", "--record", "a.cast"}).error,
            "option '--record' after the equation: options come first");
}

// --speed=N takes N among 1, 2, 4, ..., 64 (as doublings of x1), after '=' as --width does;
// any other is refused in a sentence, and so is a speed where nothing is played.
TEST(CommandLine, TheSpeedIsAPowerOfTwoUpToSixtyFour) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<int> speed;  // none: the command line is refused
  };
  // The expected value is the exponent, not the factor: 64 is 2^6, so 6, and the normal speed x1
  // is 0. A leading zero is refused although 04 would be a valid number.
  const Case cases[] = {
      {{"2+3="}, 0},
      {{"--speed=1", "2+3="}, 0},
      {{"--speed=2", "2+3="}, 1},
      {{"--speed=64", "2+3=", "-1"}, 6},
      {{"--no-color", "--speed=8", "--record", "a.cast", "2+3="}, 3},
      {{"--speed=4", "--practice"}, 2},
      {{"--speed=3", "2+3="}, std::nullopt},
      {{"--speed=128", "2+3="}, std::nullopt},
      {{"--speed=0", "2+3="}, std::nullopt},
      {{"--speed=-2", "2+3="}, std::nullopt},
      {{"--speed=04", "2+3="}, std::nullopt},
      {{"--speed=x4", "2+3="}, std::nullopt},
      {{"--speed=", "2+3="}, std::nullopt},
      {{"--speed", "4", "2+3="}, 2},  // the value may come as the next argument
      {{"--speed=4", "--explain", "2+3="}, std::nullopt},
      {{"--speed=4", "--worksheet=3"}, std::nullopt},
      {{"2+3=", "0", "0", "0", "--speed=4"}, std::nullopt},
  };
  for (const Case& test : cases) {
    const CommandLine line = parseCommandLine(test.arguments);
    std::string name;
    for (const std::string& argument : test.arguments) name += argument + " ";
    // A refused line is turned into "no speed" here, so that it can't be mistaken for x1, whose
    // value is 0.
    EXPECT_EQ(line.command == Command::Error ? std::nullopt : std::optional(line.options.speed),
              test.speed)
        << name;
  }
  EXPECT_EQ(parseCommandLine({"--speed=5"}).error,
            "option '--speed' needs a speed of 1, 2, 4, 8, 16, 32 or 64, such as --speed=4");
  EXPECT_EQ(parseCommandLine({"--speed=2", "--explain"}).error,
            "option '--speed' goes with neither '--explain' nor '--worksheet'");
  // The page's speed= is read by the same rule.
  EXPECT_EQ(parseSpeed("32"), 5);
  // Stricter than the delays, where a leading blank is accepted.
  EXPECT_EQ(parseSpeed(" 32"), std::nullopt);
}

namespace {
// The side walls of the frame, at columns 1 and 13, with eleven blank cells between them.
const std::string kFrameRow = " #           #";
}  // namespace

using Driver = OnMemoryDevice;

TEST_F(Driver, TheScreenAfterASuccessfulValidation) {
  // Keeps a copy of the screen and the delay for each pause, so a moment inside the run can be
  // examined after it has ended.
  StepScreens steps;
  runOn(steps, {"2+3=", 0, 0, 0});
  // The pause of the success label: the step after the four validated characters.
  ASSERT_GE(steps.steps.size(), 5u);
  // Entries 0 to 3 are the pauses of '2', '+', '3' and '='. The delay of 1000 confirms that entry
  // 4 is the success pause; on another screen the checks below would mean nothing.
  ASSERT_EQ(steps.steps[4].delay, 1000);
  const ScreenModel& screen = steps.steps[4].screen;
  const auto text = [&](int y) {
    std::string s;
    for (int x = 0; x < 70; ++x) s += screen.cell(x, y).ch;
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the result is an empty
    // string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(text(0), "");
  EXPECT_EQ(text(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: 2+3= (success)");
  EXPECT_EQ(text(2), kFrameRow);  // the caret under '=' is blanked
  EXPECT_EQ(text(3), " #MEMORY HEAP#");
  for (int y = 4; y <= 27; ++y) EXPECT_EQ(text(y), kFrameRow) << y;
  EXPECT_EQ(text(28), " #############");
  EXPECT_EQ(screen.lowestWrittenRow(), 28);
  // "(success)" ends at column 64; the blanks up to 68 carry its colour too.
  for (int x = 56; x <= 68; ++x) EXPECT_EQ(screen.cell(x, 1).attribute, 0x02) << x;
  for (int x = 51; x <= 54; ++x) EXPECT_EQ(screen.cell(x, 1).attribute, 0x0A) << x;
  // The gap between the equation and the label looks blank in the text, but nothing has been drawn
  // there.
  EXPECT_FALSE(screen.cell(55, 1).written);
  EXPECT_FALSE(screen.cursorVisible());
  // Then the label of row 3.
  EXPECT_EQ(steps.screen().cell(15, 3).ch, 'E');
}

TEST_F(Driver, TheWholeScreenAfterAFailure) {
  // A rejected equation is still a completed run, so the result is 0.
  EXPECT_EQ(runEquation({"2++3=", 10, 10, 10}), 0);
  EXPECT_EQ(row(0), "");
  EXPECT_EQ(row(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: 2++3= (failure)");
  // The frame row is 14 wide, so 39 blanks put the caret at column 53, under the second '+': the
  // equation starts at 51, and the message counts positions from 1.
  EXPECT_EQ(row(2), kFrameRow + std::string(39, ' ') + "^");
  EXPECT_EQ(row(3),
            " #MEMORY HEAP# Invalid character '+' at position 3 (cannot use operator as element)");
  for (int y = 4; y <= 27; ++y) EXPECT_EQ(row(y), kFrameRow) << y;
  EXPECT_EQ(row(28), " #############");
  EXPECT_EQ(device.screen().lowestWrittenRow(), 28);

  // The cells of "2+" are G and the rejected '+' is R. The "3=" after it keeps the '.' of the
  // label text, as validation stopped before it.
  EXPECT_EQ(colours(1, 0, 70),
            " #ttttttttttt# " + std::string(36, '.') + "GGR.. " + std::string(13, 'r') + " ");
  // Four cells are coloured for three characters read: the cell to the left of a caret takes its
  // colour too, so column 52 ends as R.
  EXPECT_EQ(colours(2, 0, 54), " #           #" + std::string(36, ' ') + "GGRR ");
  // The two capitals fall on the '+' and the '3' of the message, which stand out from the text
  // around them.
  EXPECT_EQ(colours(3, 0, 83), " #ttttttttttt# " + std::string(19, 'r') + "R" +
                                   std::string(14, 'r') + "R" + std::string(33, 'r') + " ");
  for (int y = 4; y <= 27; ++y) EXPECT_EQ(colours(y, 0, 14), " #           # ") << y;
  EXPECT_EQ(colours(28, 0, 14), " ############# ");
  // The '2' and the first '+' wait 10 ms each; the character that fails adds no timed wait.
  EXPECT_EQ(device.waitedMilliseconds(), 20);
  EXPECT_EQ(device.keyWaits(), 2);
  EXPECT_EQ(device.runsEnded(), 1);
}

TEST_F(Driver, AnEmptyEquationIsTooShort) {
  runEquation({"", 10, 10, 10});
  // The two blanks before "(failure)" are the one ending the label and the gap after an equation
  // of no characters.
  EXPECT_EQ(row(1, 15), "EQUATION PROVIDED IN STANDARD FORM:  (failure)");
  EXPECT_EQ(row(3, 15), "Invalid formula (too short)");
  EXPECT_EQ(device.waitedMilliseconds(), 0);
  EXPECT_EQ(device.keyWaits(), 2);
}

TEST_F(Driver, AnEquationFromStandardInputIsItsFirstWord) {
  MemoryDevice piped("  2+3=  and more\n");
  // With no equation given, the run reads one from the device's input.
  runOn(piped, {std::nullopt, 0, 0, 0});
  EXPECT_EQ(piped.screen().cell(51, 1).ch, '2');
  EXPECT_EQ(piped.screen().cell(54, 1).ch, '=');
  // The label starting at column 56 shows that the word ended at '=' and that " and more" was not
  // taken.
  EXPECT_EQ(piped.screen().cell(56, 1).ch, '(');
  EXPECT_EQ(piped.screen().cell(15, 5).ch, 'R');  // "RESULT: 5"
  EXPECT_EQ(piped.screen().cell(23, 5).ch, '5');
}

TEST_F(Driver, EmptyStandardInputGivesAnEmptyEquation) {
  runEquation({std::nullopt, 0, 0, 0});
  EXPECT_EQ(row(3, 15), "Invalid formula (too short)");
}

TEST_F(Driver, WaitsOfAWholeRun) {
  // Three different delays let a miscount in one phase show in the total, 6200 ms here.
  runEquation({"(2+3)*4=", 100, 200, 300});
  // 8 validated characters, the success pause, 7 converted ones and the 500 + 1000 ms at the
  // '=', 5 evaluated ONP characters.
  EXPECT_EQ(device.waitedMilliseconds(), 8 * 100 + 1000 + 7 * 200 + 1500 + 5 * 300);
  // The waits before the first step and after the last; no delay is negative, so no step adds one.
  EXPECT_EQ(device.keyWaits(), 2);
}

TEST_F(Driver, StepModeWaitsForAKeyAtEveryStep) {
  runEquation({"2+3=", -1, -1, -1});
  // The first and final waits, then 4 characters validated, 3 converted before the '=', and 3
  // evaluated in "23+": 12 in all.
  EXPECT_EQ(device.keyWaits(), 2 + 4 + 3 + 3);
  // The success pause, then the two waits at the '=', none of which is set by the delays given.
  EXPECT_EQ(device.waitedMilliseconds(), 1000 + 500 + 1000);  // the fixed waits stay timed
}

TEST(CommandLine, TheUsageTextFitsEightyColumns) {
  std::istringstream text(usageText());
  for (std::string line; std::getline(text, line);) EXPECT_LE(line.size(), 80U) << line;
}
