// The command line: options, then the equation and the three step delays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explain/explain_format.h"
#include "practice/worksheet_format.h"
#include "run/driver.h"

// A delay argument: blanks, an optional sign and decimal digits, read up to the first other
// character ("250ms" gives 250); clamped to the int range; kDefaultDelay when there is no
// number. A negative delay is step mode: the stage waits for a key where it would pause.
int parseDelay(const std::optional<std::string>& text);

// A speed of --speed=N or the page's speed=N: N one of 1, 2, 4, ..., 64, as the doublings of
// x1 that the devices take (viewer/pace.h); none for any other text.
std::optional<int> parseSpeed(std::string_view text);

enum class Command { Run, Help, Version, Worksheet, Error };

struct CommandLine {
  Command command = Command::Run;
  RunOptions options;
  std::optional<ExplainFormat> explain;   // --explain[=text|markdown]: the table, no drawing
  std::optional<int> width;               // --width=N: the columns the text table fits
  bool noColour = false;                  // --no-color
  std::optional<std::string> recordFile;  // --record FILE
  std::optional<int> worksheet;           // --worksheet=N: N exercises and their answers
  std::optional<int> level;               // --level=L, 1 to 4: how hard the exercises are
  std::optional<std::uint64_t> seed;      // --seed=S: the exercises drawn from S
  std::optional<WorksheetFormat> format;  // --format=text|markdown|html|csv: worksheet, summary
  bool equationFromInput = false;         // `-`: the equation is read as the run reads it
  bool practice = false;                  // --practice: the learner answers each step
  bool retry = false;                     // --retry: a wrong answer may be tried once more
  std::optional<std::string> reportFile;  // --report=FILE: a line of JSON for each equation
  std::optional<std::string> student;     // --student=NAME: who practises, named in the report
  std::optional<int> test;                // --test=N: N made equations, feedback held
  bool summary = false;                   // --summary FILE...: the reports of a class summed up
  std::vector<std::string> summaryFiles;  // its FILEs, the arguments after the options
  std::string error;                      // for Command::Error: what is wrong, one line
};

// The arguments after the program's name. Options come first (`--` ends them); then the
// equation, or `-` for standard input, and the delays. An argument after the equation that
// begins with `--` is an error; a negative delay stays a delay.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The language that --lang asks for among the options, the last one given; none without it.
// Read before the rest, so that what is wrong with the command line is said in it.
std::optional<std::string> languageOption(const std::vector<std::string>& arguments);

std::string usageText();
std::string versionText();
// The program's version alone ("1.0.0"), as reports name it.
std::string_view programVersion();
