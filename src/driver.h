// The program driver: the command line, and the run from the first key wait to the last.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The delay a stage gets when its argument is missing or does not begin with a number.
inline constexpr int kDefaultDelay = 250;

// A delay argument: blanks, an optional sign and decimal digits, read up to the first other
// character ("250ms" gives 250); clamped to the int range; kDefaultDelay when there is no
// number. A negative delay is step mode: the stage waits for a key where it would pause.
int parseDelay(const std::optional<std::string>& text);

struct RunOptions {
  std::optional<std::string> equation;  // none: read it from standard input
  int validationDelay = kDefaultDelay;
  int conversionDelay = kDefaultDelay;
  int evaluationDelay = kDefaultDelay;
  std::optional<std::string> recordFile = std::nullopt;  // --record FILE: recorded there
};

enum class Command { Run, Help, Version };

struct CommandLine {
  Command command = Command::Run;
  RunOptions options;
};

// The arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();
std::string versionText();

// The memory heap panel's frame and its two titles.
void drawFrame();

// The whole run on the console in hConsole; the exit code: 0, or 1 when the drawing could not
// be written out.
int runEquation(const RunOptions& options);
