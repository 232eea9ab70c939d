// The option table against what is made from it: the parser takes each option in both its
// spellings, and the manual page and the guide hold exactly the table's texts.
#include "options/option_docs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "options/command_line.h"

namespace {
// Reads a file of the source tree whole. One that cannot be opened gives an empty string, which
// madePart turns into "(no markers)", so the comparison fails instead of the read.
std::string fileText(const std::string& path) {
  std::ifstream in(std::string(ONP_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What lies between the line that holds "options: made" and the one that holds "options: end".
std::string madePart(const std::string& text) {
  // For "options: made", "A" and "options: end" on three lines, begin is 14, just past the first
  // line break, and end is 16, the start of the last line, so the part is "A" with its line break.
  const std::size_t made = text.find("options: made");
  const std::size_t begin = text.find('\n', made) + 1;
  const std::size_t end = text.rfind('\n', text.find("options: end")) + 1;
  // A missing first marker has to be tested by itself: the search from npos finds nothing, and
  // adding 1 wraps begin round to 0, a valid position. The second test catches an end marker on
  // the same line as the first or above it.
  if (made == std::string::npos || end < begin) return "(no markers)";
  return text.substr(begin, end - begin);
}
}  // namespace

TEST(OptionTable, TheManualAndTheGuideAreMadeFromIt) {
  EXPECT_EQ(madePart(fileText("doc/onp.1.in")), optionsManual()) << "run scripts/update-docs.sh";
  EXPECT_EQ(madePart(fileText("doc/guide.md")), optionsGuide()) << "run scripts/update-docs.sh";
}

TEST(OptionTable, TheHelpListsEveryOption) {
  const std::string usage = usageText();
  // The blanks on both sides make the synopsis match as a whole entry, not as the beginning of a
  // longer one.
  for (const OptionSpec& option : optionTable())
    EXPECT_NE(usage.find("  " + optionSynopsis(option) + " "), std::string::npos) << option.name;
}

// Every option with a value takes it after = and as the next argument, with the same outcome.
TEST(OptionTable, AValueFollowsEqualsOrComesNext) {
  struct Case {
    std::vector<std::string> glued, apart;
  };
  // The closing "1=" shows where the value stops: if the parser took one argument too few or too
  // many, the equation would differ between the two spellings.
  const Case cases[] = {
      {{"--speed=4", "1="}, {"--speed", "4", "1="}},
      {{"--record=a.cast", "1="}, {"--record", "a.cast", "1="}},
      {{"--lang=pl", "1="}, {"--lang", "pl", "1="}},
      {{"--explain", "--width=70", "1="}, {"--explain", "--width", "70", "1="}},
      {{"--worksheet=3", "--level=4", "--seed=9", "--format=markdown"},
       {"--worksheet", "3", "--level", "4", "--seed", "9", "--format", "markdown"}},
      {{"--practice", "--report=r.jsonl"}, {"--practice", "--report", "r.jsonl"}},
  };
  for (const Case& test : cases) {
    const CommandLine glued = parseCommandLine(test.glued);
    const CommandLine apart = parseCommandLine(test.apart);
    // Two lists refused alike would agree in the comparisons below, so the glued one must first be
    // accepted.
    ASSERT_NE(glued.command, Command::Error) << test.glued[0] << ": " << glued.error;
    EXPECT_EQ(apart.command, glued.command) << test.apart[0] << ": " << apart.error;
    EXPECT_EQ(apart.options.equation, glued.options.equation) << test.apart[0];
    EXPECT_EQ(apart.options.speed, glued.options.speed);
    EXPECT_EQ(apart.recordFile, glued.recordFile);
    EXPECT_EQ(apart.width, glued.width);
    EXPECT_EQ(apart.worksheet, glued.worksheet);
    EXPECT_EQ(apart.level, glued.level);
    EXPECT_EQ(apart.seed, glued.seed);
    EXPECT_EQ(apart.format, glued.format);
    EXPECT_EQ(apart.reportFile, glued.reportFile);
  }
  // Here --record takes "--lang=en" as its file name, so only the later --lang counts; without
  // that one, no language is found.
  EXPECT_EQ(languageOption({"--record", "--lang=en", "--lang", "pl", "1="}), "pl");
  EXPECT_EQ(languageOption({"--record", "--lang=en", "1="}), std::nullopt);
}

TEST(OptionTable, WhatEachSpellingRefuses) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--practice=1"}, "unknown option '--practice=1'"},
      {{"--speed"},
       "option '--speed' needs a speed of 1, 2, 4, 8, 16, 32 or 64, such as --speed=4"},
      {{"--report="}, "option '--report' needs a file name"},
      {{"--record"}, "option '--record' needs a file name"},
      {{"--explain", "json"}, ""},  // the format only after =: "json" is the equation
      {{"--explain=html"}, "unknown table format in '--explain=html': text, markdown or json"},
      {{"--format=pdf"}, "unknown format in '--format=pdf': text, markdown, html or csv"},
      {{"-h=1"}, ""},
  };
  for (const Case& test : cases) {
    const CommandLine line = parseCommandLine(test.arguments);
    if (test.error.empty()) {
      // An empty error stands for arguments that must be accepted as a run, as with "-h=1".
      EXPECT_EQ(line.command, Command::Run) << test.arguments[0];
    } else {
      EXPECT_EQ(line.error, test.error) << test.arguments[0];
    }
  }
}
