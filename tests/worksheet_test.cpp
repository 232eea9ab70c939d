// Worksheets: a name line, each exercise's tables left blank, a page break, then the same tables
// filled in from the real run; text within 80 columns, Markdown with no empty cell.
#include "practice/worksheet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "explain/explained_run.h"
#include "options/command_line.h"
#include "practice/equation_generator.h"
#include "program_output.h"

namespace {
// Splits on '\n'. A final newline adds no empty last line, and empty text gives an empty vector,
// so a caller may take front() only of text that isn't empty.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Draws the equations a sheet of the same count, level and seed should hold. One stream runs
// through the whole loop, so each equation depends on the draws before it; the tests match only
// while worksheet() draws in this same order from a stream seeded alike.
std::vector<std::string> equationsOf(int count, int level, std::uint64_t seed) {
  RandomStream stream{seed};
  std::vector<std::string> equations;
  for (int i = 0; i < count; ++i) equations.push_back(generateEquation(level, stream));
  return equations;
}

// The lines of exercise `number` from its heading to the next heading or the end of `part`.
std::vector<std::string> exerciseLines(const std::string& part, int number) {
  const std::vector<std::string> lines = linesOf(part);
  const std::string heading = std::to_string(number) + ". ";
  const std::string next = std::to_string(number + 1) + ". ";
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(next, 0) == 0) break;
    if (!found.empty() || line.rfind(heading, 0) == 0) found.push_back(line);
  }
  return found;
}

TEST(Worksheet, TextKeyFillsTheSheetsOwnRows) {
  // Level 2's seed 190 is (5-3)*6-0=, pinned by the generator.
  const std::string sheet = worksheet({1, 2, 190, WorksheetFormat::Text});
  const std::size_t feed = sheet.find("\fAnswers\n");
  ASSERT_NE(feed, std::string::npos);
  const std::vector<std::string> key = exerciseLines(sheet.substr(feed), 1);
  const std::vector<std::string> expected = {
      "1. (5-3)*6-0=",
      "",
      "   valid? y, or the first fault's position  result",
      "   y                                        12",
      "",
      "   #   character  ONP string so far  operator stack",
      "   1   (                             (",
      "   2   5          5                  (",
      "   3   -          5                  ( -",
      "   4   3          53                 ( -",
      "   5   )          53-",
      "   6   *          53-                *",
      "   7   6          53-6               *",
      "   8   -          53-6*              -",
      "   9   0          53-6*0             -",
      "   10  =          53-6*0-",
      "",
      "   #  ONP symbol  value stack",
      "   1  5           5",
      "   2  3           5 3",
      "   3  -           2",
      "   4  6           2 6",
      "   5  *           12",
      "   6  0           12 0",
      "   7  -           12",
      "",
  };
  EXPECT_EQ(key, expected);
  // The sheet has the same rows, what the student writes left as dots.
  const std::vector<std::string> blank = exerciseLines(sheet.substr(0, feed), 1);
  ASSERT_EQ(blank.size(), expected.size());
  for (std::size_t i = 0; i < blank.size(); ++i) {
    const std::size_t dots = blank[i].find("...");
    if (dots == std::string::npos) {
      EXPECT_EQ(blank[i], expected[i]);
    } else {
      EXPECT_TRUE(expected[i].starts_with(blank[i].substr(0, dots))) << blank[i];
    }
  }
}

TEST(Worksheet, TextStartsWithANameLineAndFitsAPageAnEquationAtLevelFour) {
  constexpr int kCount = 30;
  const std::string sheet = worksheet({kCount, 4, 3, WorksheetFormat::Text});
  const std::vector<std::string> lines = linesOf(sheet);
  EXPECT_EQ(lines[0], "onp worksheet: level 4, seed 3");
  EXPECT_EQ(lines[2].rfind("Name: ....", 0), 0U) << lines[2];
  EXPECT_NE(lines[2].find("   Date: ...."), std::string::npos) << lines[2];
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80U) << line;
  // One form feed, before the answers.
  const std::size_t feed = sheet.find('\f');
  ASSERT_NE(feed, std::string::npos);
  EXPECT_EQ(sheet.find('\f', feed + 1), std::string::npos);
  const std::string key = sheet.substr(feed);
  int number = 0;
  for (const std::string& equation : equationsOf(kCount, 4, 3)) {
    SCOPED_TRACE(equation);
    ++number;
    const std::vector<std::string> rows = exerciseLines(key, number);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), std::to_string(number) + ". " + equation);
    // A page holds 60 lines at the least (A4 and Letter, 6 lines an inch).
    EXPECT_LE(rows.size(), 60U);
    EXPECT_EQ(rows.size(), exerciseLines(sheet.substr(0, feed), number).size());
    // The whole ONP string is on the row of the '=', unwrapped.
    const std::vector<ExplainedStep> steps = explainRun(RunOptions{equation, 0, 0, 0});
    if (steps.back().stage == "evaluation") {
      const std::string last = " =          " + steps.back().onp;
      EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.ends_with(last) || row.find(last + " ") != std::string::npos;
      }));
    }
  }
}

TEST(Worksheet, MarkdownHasNoEmptyCellAndNoRunOfUnderscores) {
  const std::string sheet = worksheet({5, 4, 9, WorksheetFormat::Markdown});
  EXPECT_EQ(sheet.find("__"), std::string::npos);
  EXPECT_EQ(sheet.find("| |"), std::string::npos);
  EXPECT_EQ(sheet.find("||"), std::string::npos);
  const std::size_t pageBreak = sheet.find(
      "\n<div style=\"break-before: page; page-break-before: always\"></div>\n\n# "
      "Answers\n");
  EXPECT_NE(pageBreak, std::string::npos);
}

TEST(WorksheetCommand, PrintsTheSameSheetForASeedAndRefusesWhatDoesNotFit) {
  const std::string sheet = runProgram("--worksheet=2 --level=3 --seed=42");
  EXPECT_EQ(sheet, worksheet({2, 3, 42, WorksheetFormat::Text}));
  EXPECT_EQ(runProgram("--worksheet=2 --level=3 --seed=42"), sheet);
  EXPECT_EQ(runProgram("--worksheet=1 --seed=42 --format=markdown"),
            worksheet({1, kDefaultLevel, 42, WorksheetFormat::Markdown}));
  EXPECT_EQ(runProgram("--worksheet=1 --seed=42 --format=html"),
            worksheet({1, kDefaultLevel, 42, WorksheetFormat::Html}));
  // Without a seed, the one drawn is said in the title.
  EXPECT_EQ(runProgram("--worksheet=1").rfind("onp worksheet: level 2, seed ", 0), 0U);
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"--worksheet=0"},
       "option '--worksheet' needs a number of equations from 1 to 1000, such as --worksheet=5"},
      {{"--worksheet=x"},
       "option '--worksheet' needs a number of equations from 1 to 1000, such as --worksheet=5"},
      {{"--worksheet=2", "--level=5"},
       "option '--level' needs a level from 1 to 4, such as --level=2"},
      {{"--worksheet=2", "--seed=-1"},
       "option '--seed' needs a whole number from 0 to 18446744073709551615, such as --seed=7"},
      {{"--worksheet=2", "--format=json"},
       "unknown format in '--format=json': text, markdown, html or csv"},
      {{"--worksheet=2", "--format=csv"},
       "a worksheet is text, markdown or html: '--format=csv' is for '--summary'"},
      {{"--level=2", "2+3="},
       "options '--level' and '--seed' go with '--practice' or '--worksheet'"},
      {{"--format=text"}, "option '--format' goes with '--worksheet' or '--summary'"},
      {{"--retry", "2+3="}, "options '--retry' and '--report' go with '--practice'"},
      {{"--report=r.json"}, "options '--retry' and '--report' go with '--practice'"},
      {{"--practice", "--explain", "2+3="},
       "option '--practice' goes with neither '--explain' nor '--worksheet'"},
      {{"--practice", "--seed=3", "2+3="},
       "an equation given to '--practice' takes no '--level' or '--seed'"},
      {{"--worksheet=2", "--explain"},
       "option '--worksheet' goes with neither '--explain' nor '--record'"},
      {{"--worksheet=2", "2+3="}, "option '--worksheet' makes its own equations: give it none"},
  };
  for (const auto& c : refused) {
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.command, Command::Error) << c.arguments.front();
    EXPECT_EQ(line.error, c.error);
  }
  const CommandLine line =
      parseCommandLine({"--worksheet=3", "--level=1", "--seed=18446744073709551615"});
  EXPECT_EQ(line.command, Command::Worksheet);
  EXPECT_EQ(line.worksheet, 3);
  EXPECT_EQ(line.level, 1);
  EXPECT_EQ(line.seed, UINT64_MAX);
  EXPECT_EQ(parseCommandLine({"--worksheet=1", "--format=html"}).format, WorksheetFormat::Html);
}
}  // namespace
