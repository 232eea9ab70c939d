// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "language/language_choice.h"
#include "language/messages.h"
#include "platform/standard_output.h"
#include "platform/system_language.h"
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
  if (!messagesWriteUtf8()) shape.ellipsis = "...";
  // The first write that fails has said why: the run stops there, with nobody left to read it.
  // JSON is UTF-8 for the programs that read it; the text and Markdown tables are for people.
  const bool data = *line.explain == ExplainFormat::Json;
  writeExplanation(line.options, *line.explain, shape, [data](std::string_view piece) {
    data ? writeStandardOutputData(piece) : writeStandardOutput(piece);
    if (!standardOutputWritten()) std::_Exit(1);
  });
  return 0;
}
// Writes the practice report to `path`; false, said on standard error, when it cannot.
bool writeReport(const std::string& path, const std::string& report) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file << report;
  if (file && file.flush()) return true;
  // TRANSLATORS: {1} is the file of --report=FILE as given.
  writeStandardError("onp: " + fill(tr("cannot write the report to '{1}'"), {shownName(path)}) +
                     "\n");
  return false;
}

// Prints the worksheet that --worksheet asks for.
int printWorksheet(const CommandLine& line) {
  WorksheetRequest request;
  request.count = *line.worksheet;
  request.level = line.level.value_or(kDefaultLevel);
  request.seed = line.seed ? *line.seed : freshSeed();
  request.format = line.format.value_or(ExplainFormat::Text);
  request.syntax = line.options.syntax;
  writeStandardOutput(worksheet(request));
  return standardOutputWritten() ? 0 : 1;
}
// One practice run of `quiz`'s equation on a device of its own, `quitting` said if a quit key
// ends the program; none when no device here takes typed answers.
std::optional<int> practiseOnce(CommandLine& line, PracticeQuiz& quiz,
                                const std::function<void()>& quitting) {
  line.options.equation = quiz.equation();
  const DeviceChoice choice = chooseDevice(line, standardStreams());
  auto* viewed = dynamic_cast<ViewedDevice*>(choice.device.get());
  if (!viewed || !viewed->readsAnswers()) return std::nullopt;
  viewed->setQuiz(&quiz);
  viewed->whenQuitting(quitting);
  UseDevice use(*viewed);
  return runEquation(line.options);
}

// The practice of `line`: its equation, or equations made from --level and --seed one after
// another while `n` asks for the next; each score on standard output at the end, and each
// run's report as a line of JSON in --report's file.
int runPractice(CommandLine& line) {
  PracticeSetting setting;
  setting.retry = line.retry;
  setting.syntax = line.options.syntax;
  std::optional<RandomStream> stream;
  if (line.options.equation) {
    setting.equation = *line.options.equation;
  } else {
    setting.level = line.level.value_or(kDefaultLevel);
    setting.seed = line.seed ? *line.seed : freshSeed();
    stream = RandomStream{*setting.seed};
  }
  std::string scores;
  std::string reports;
  // The scores and reports of the runs so far, `last` the one going on; false when the report
  // could not be written.
  const auto finish = [&](const PracticeQuiz& last) {
    writeStandardOutput(scores + last.score() + "\n");
    return !line.reportFile || writeReport(*line.reportFile, reports + last.report() + "\n");
  };
  for (;; ++setting.number) {
    if (stream) setting.equation = generateEquation(*setting.level, *stream);
    PracticeQuiz quiz(setting);
    const std::optional<int> ran = practiseOnce(line, quiz, [&] { finish(quiz); });
    if (!ran) {
      writeStandardError("onp: " + tr("option '--practice' needs a terminal to answer on") + "\n");
      return 2;
    }
    if (!quiz.nextTaken()) {
      if (!finish(quiz)) return 1;
      return standardOutputWritten() ? *ran : 1;
    }
    scores += quiz.score() + "\n";
    reports += quiz.report() + "\n";
  }
}
}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  // A reader that has gone makes a write fail, with its cause, instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  // The language first, so that even a wrong command line is told in it.
  const auto variable = [](const char* name) -> const char* { return std::getenv(name); };
  useLanguage(chooseLanguage(languageOption(arguments), variable, systemLanguage()));
  CommandLine line = parseCommandLine(arguments);
  switch (line.command) {
    case Command::Help:
    case Command::Version:
      writeStandardOutput(line.command == Command::Help ? usageText() : versionText());
      return standardOutputWritten() ? 0 : 1;
    case Command::Error:
      // The error quotes the arguments as shownName shows them.
      writeStandardError("onp: " + line.error + "\n" +
                         tr("Try 'onp --help' for more information.") + "\n");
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
    writeStandardError("onp: " + choice.error + "\n");
    return 2;
  }
  if (!choice.note.empty()) writeStandardError("onp: " + choice.note + "\n");
  UseDevice use(*choice.device);
  return runEquation(line.options);
}
