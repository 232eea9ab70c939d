// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "platform/standard_output.h"
#include "practice/equation_generator.h"
#include "practice/practice_quiz.h"
#include "practice/worksheet.h"
#include "program/device_choice.h"
#include "run/driver.h"
#include "viewer/viewed_device.h"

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
// Writes the practice report to `path`; false, said on standard error, when it cannot.
bool writeReport(const std::string& path, const std::string& report) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file << report;
  if (file && file.flush()) return true;
  std::cerr << "onp: cannot write the report to " << shownText(path) << "\n";
  return false;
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
// The practice run of `line` on a device that takes typed answers: its equation made from
// --level and --seed when none is given; the score on standard output at the end, and the
// report in --report's file.
int runPractice(CommandLine& line) {
  PracticeSetting setting;
  setting.retry = line.retry;
  if (line.options.equation) {
    setting.equation = *line.options.equation;
  } else {
    setting.level = line.level.value_or(kDefaultLevel);
    setting.seed = line.seed ? *line.seed : freshSeed();
    RandomStream stream{*setting.seed};
    setting.equation = generateEquation(*setting.level, stream);
    line.options.equation = setting.equation;
  }
  PracticeQuiz quiz(setting);
  const DeviceChoice choice = chooseDevice(line, standardStreams());
  auto* viewed = dynamic_cast<ViewedDevice*>(choice.device.get());
  if (!viewed || !viewed->readsAnswers()) {
    std::cerr << "onp: option '--practice' needs a terminal to answer on (the Windows console "
                 "cannot take answers yet)\n";
    return 2;
  }
  viewed->setQuiz(&quiz);
  int status = 0;
  {
    UseDevice use(*viewed);
    status = runEquation(line.options);
  }
  writeStandardOutput(quiz.score() + "\n");
  if (line.reportFile && !writeReport(*line.reportFile, quiz.report() + "\n")) return 1;
  return standardOutputWritten() ? status : 1;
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
  if (line.practice) return runPractice(line);
  const DeviceChoice choice = chooseDevice(line, standardStreams());
  if (!choice.device) {
    std::cerr << "onp: " << shownText(choice.error) << "\n";
    return 2;
  }
  if (!choice.note.empty()) std::cerr << "onp: " << shownText(choice.note) << std::endl;
  UseDevice use(*choice.device);
  return runEquation(line.options);
}
