// Worksheets: the exercises with their conversion columns empty, then the answer key, in text
// within 80 columns and in Markdown that a Markdown parser renders as tables.
#include "practice/worksheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "practice/equation_generator.h"
#include "program_output.h"
#include "temp_file.h"

namespace {
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> equationsOf(int count, int level, std::uint64_t seed) {
  RandomStream stream{seed};
  std::vector<std::string> equations;
  for (int i = 0; i < count; ++i) equations.push_back(generateEquation(level, stream));
  return equations;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Worksheet, TextFitsEightyColumnsAndEndsWithTheAnswerKey) {
  const std::string sheet = worksheet({4, 4, 11, ExplainFormat::Text});
  for (const std::string& line : linesOf(sheet)) EXPECT_LE(line.size(), 80U) << line;
  EXPECT_EQ(linesOf(sheet).front(), "onp worksheet: level 4, seed 11");
  const std::size_t answers = sheet.find("\nAnswers\n");
  ASSERT_NE(answers, std::string::npos);
  int number = 0;
  for (const std::string& equation : equationsOf(4, 4, 11)) {
    ++number;
    const std::string heading = std::to_string(number) + ". " + equation + "\n";
    // The exercise: a row for every character, its ONP and stack left to fill in.
    const std::size_t exercise = sheet.find(heading);
    ASSERT_LT(exercise, answers) << equation;
    for (std::size_t i = 0; i < equation.size(); ++i) {
      const std::string row = std::to_string(i + 1);
      const std::size_t at =
          sheet.find("\n   " + row + std::string(5 - row.size(), ' ') + equation[i], exercise);
      EXPECT_LT(at, answers) << equation << " " << i;
    }
    // The key: the table of --explain for the equation, after the exercises.
    const std::string key =
        heading + "\n" +
        explanationTable(explainRun(RunOptions{equation, 0, 0, 0}), ExplainFormat::Text, {80, 0});
    EXPECT_NE(sheet.find(key, answers), std::string::npos) << equation;
  }
}

TEST(Worksheet, MarkdownRendersAsOneTableForEachExerciseAndEachAnswer) {
  const std::string sheet = worksheet({3, 2, 5, ExplainFormat::Markdown});
  const TempFile file(sheet);
  const std::string html = runCommand("cmark-gfm -e table " + file.str() + " 2>&1");
  if (html.find("not found") != std::string::npos) GTEST_SKIP() << "cmark-gfm is not installed";
  EXPECT_EQ(occurrences(html, "<table>"), 6U);
  const std::size_t answers = html.find("<h1>Answers</h1>");
  ASSERT_NE(answers, std::string::npos);
  const std::string exercises = html.substr(0, answers);
  std::size_t characters = 0;
  int number = 0;
  for (const std::string& equation : equationsOf(3, 2, 5)) {
    characters += equation.size();
    const std::string heading =
        "<h2>" + std::to_string(++number) + ". <code>" + equation + "</code></h2>";
    EXPECT_NE(exercises.find(heading), std::string::npos) << heading;
    EXPECT_NE(html.find(heading, answers), std::string::npos) << heading;
  }
  // Each character's row has its ONP and stack cells empty.
  EXPECT_EQ(occurrences(exercises, "<td></td>\n<td></td>\n</tr>"), characters);
}

TEST(WorksheetCommand, PrintsTheSameSheetForASeedAndRefusesWhatDoesNotFit) {
  const std::string sheet = runProgram("--worksheet=2 --level=3 --seed=42");
  EXPECT_EQ(sheet, worksheet({2, 3, 42, ExplainFormat::Text}));
  EXPECT_EQ(runProgram("--worksheet=2 --level=3 --seed=42"), sheet);
  EXPECT_EQ(runProgram("--worksheet=1 --seed=42 --format=markdown"),
            worksheet({1, kDefaultLevel, 42, ExplainFormat::Markdown}));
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
       "unknown format in '--format=json': text, markdown or csv"},
      {{"--worksheet=2", "--format=csv"},
       "a worksheet is text or markdown: '--format=csv' is for '--summary'"},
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
}
}  // namespace
