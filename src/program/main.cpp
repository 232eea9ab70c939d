// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "platform/standard_output.h"
#include "practice/equation_generator.h"
#include "practice/worksheet.h"
#include "program/device_choice.h"
#include "run/driver.h"

namespace {
// Prints the table of the run of `line` (--explain) as it is made; the equation may come from
// standard input.
int printExplanation(CommandLine& line) {
  if (!line.options.equation) line.options.equation = standardInputWord();
  TableShape shape;
  const int columns = line.width ? *line.width : standardOutputColumns();
  if (columns > 0) shape.width = static_cast<std::size_t>(columns);
  writeExplanation(line.options, *line.explain, shape, writeStandardOutput);
  return standardOutputWritten() ? 0 : 1;
}
// Prints the worksheet that --worksheet asks for.
int printWorksheet(const CommandLine& line) {
  WorksheetRequest request;
  request.count = *line.worksheet;
  request.level = line.level.value_or(kDefaultLevel);
  request.seed = line.seed ? *line.seed : freshSeed();
  request.format = line.format.value_or(ExplainFormat::Text);
  writeStandardOutput(worksheet(request));
  return standardOutputWritten() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  // A reader that has gone makes a write fail, with its cause, instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  CommandLine line = parseCommandLine(arguments);
  switch (line.command) {
    case Command::Help:
    case Command::Version:
      writeStandardOutput(line.command == Command::Help ? usageText() : versionText());
      return standardOutputWritten() ? 0 : 1;
    case Command::Error:
      std::cerr << "onp: " << shownText(line.error) << "\nTry 'onp --help' for more information.\n";
      return 2;
    case Command::Worksheet:
      return printWorksheet(line);
    case Command::Run:
      break;
  }
  if (line.explain) return printExplanation(line);
  const DeviceChoice choice = chooseDevice(line, standardStreams());
  if (!choice.device) {
    std::cerr << "onp: " << shownText(choice.error) << "\n";
    return 2;
  }
  if (!choice.note.empty()) std::cerr << "onp: " << shownText(choice.note) << std::endl;
  UseDevice use(*choice.device);
  return runEquation(line.options);
}
