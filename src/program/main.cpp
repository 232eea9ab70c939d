// onp: shows how an arithmetic equation is validated, converted to ONP and computed.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "language/language_choice.h"
#include "language/messages.h"
#include "platform/standard_output.h"
#ifndef _WIN32
#include "platform/posix_signals.h"
#endif
#include "platform/system_language.h"
#include "practice/equation_generator.h"
#include "practice/practice_quiz.h"
#include "practice/report_file.h"
#include "practice/report_line.h"
#include "practice/worksheet.h"
#include "program/device_choice.h"
#include "run/driver.h"
#include "summary/summary_command.h"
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
// Prints the worksheet that --worksheet asks for.
int printWorksheet(const CommandLine& line) {
  WorksheetRequest request;
  request.count = *line.worksheet;
  request.level = line.level.value_or(kDefaultLevel);
  request.seed = line.seed ? *line.seed : freshSeed();
  request.format = line.format.value_or(WorksheetFormat::Text);
  request.syntax = line.options.syntax;
  writeStandardOutput(worksheet(request));
  return standardOutputWritten() ? 0 : 1;
}
// One practice run of `quiz`'s equation on a device of its own, `quitting` said if a quit key
// ends the program; none when no device here takes typed answers.
std::optional<int> practiseOnce(CommandLine& line, PracticeQuiz& quiz,
                                const std::function<void()>& quitting) {
  if (!quiz.readsEquation()) line.options.equation = quiz.equation();
  const DeviceChoice choice = chooseDevice(line, standardStreams());
  auto* viewed = dynamic_cast<ViewedDevice*>(choice.device.get());
  if (!viewed || !viewed->readsAnswers()) return std::nullopt;
  viewed->setQuiz(&quiz);
  viewed->whenQuitting(quitting);
  UseDevice use(*viewed);
  return runEquation(line.options);
}

// What a practice says on standard output at its end: each equation's score; for a test, the
// review of each equation and the total.
struct PracticeOutcome {
  std::string said;
  ReportScore total;
  void add(const PracticeQuiz& quiz) {
    if (quiz.setting().test == 0) {
      said += quiz.score() + "\n";
      return;
    }
    said += quiz.review();
    const ReportScore score = reportScore(quiz);
    total.halves += score.halves;
    total.max += score.max;
  }
  std::string text() const {
    if (total.max == 0) return said;
    const std::string raw = rawPoints(total);
    // TRANSLATORS: the total of a test; {1} the points scored (a right answer 1, a right second
    // try 0.5: "12.5"), {2} the questions asked.
    return said +
           fill(trn("test: {1} of {2} point", "test: {1} of {2} points",
                    static_cast<unsigned long>(total.max)),
                {raw, std::to_string(total.max)}) +
           "\n";
  }
};

// The setting of the first equation of `line`'s practice: its equation, or --level and --seed.
PracticeSetting firstSetting(const CommandLine& line) {
  PracticeSetting setting;
  setting.retry = line.retry;
  setting.test = line.test.value_or(0);
  setting.student = line.student;
  setting.syntax = line.options.syntax;
  if (line.options.equation) {
    setting.equation = *line.options.equation;
  } else if (line.equationFromInput) {
    setting.fromInput = true;  // read as a run without practice reads it
  } else {
    setting.level = line.level.value_or(kDefaultLevel);
    setting.seed = line.seed ? *line.seed : freshSeed();
  }
  return setting;
}

#ifndef _WIN32
// Before an ending signal ends a practice: the line of the equation under way, and a failed
// write said.
void lastReportLine() {
  if (const std::string said = writeReportOnEndingSignal(); !said.empty()) writeStandardError(said);
}
#endif

// Where the equations of a practice go as they end: a line each to --report's file, a score
// (a test: a review) each to what is said on standard output at the end.
struct PracticeReport {
  std::optional<std::string> path;
  ReportFile file;
  ReportHeader header;
  PracticeOutcome outcome;

  // `quiz`'s equation has ended (every question settled, or left): its line and its score,
  // once, `closed` saying so.
  void close(const PracticeQuiz& quiz, bool& closed) {
    if (std::exchange(closed, true)) return;
    reportOnEndingSignal(nullptr, {});
    outcome.add(quiz);
    const auto now = std::chrono::system_clock::now();
    if (path && !file.error()) file.append(reportLine(header, quiz, quiz.finished(), now));
  }
  // A failed write is said once the terminal is given back.
  void sayFailure() {
    if (const std::string said = file.untoldError(); !said.empty()) writeStandardError(said);
  }
  // Says what the practice did; the exit status, 1 once the report or standard output failed.
  int end(int ran) {
    sayFailure();
    writeStandardOutput(outcome.text());
    return file.error() || !standardOutputWritten() ? 1 : ran;
  }
  // The equation under way is written should a signal end the program, and closed as soon as
  // its last question is settled.
  void follow(PracticeQuiz& quiz, bool& closed) {
    if (path)
      reportOnEndingSignal(&file, [this, &quiz] {
        return reportLine(header, quiz, quiz.finished(), std::chrono::system_clock::now());
      });
    quiz.whenSettled([this, &quiz, &closed](int) {
      if (quiz.finished()) close(quiz, closed);
    });
  }
};

// The practice of `line`: its equation, or equations made from --level and --seed one after
// another while `n` asks for the next (a test: up to --test's); each equation's line appended
// to --report's file as it ends, the scores (a test: the review) on standard output at the end.
int runPractice(CommandLine& line) {
  PracticeReport report{line.reportFile, {}, {}, {}};
  if (line.reportFile && !report.file.open(*line.reportFile)) {
    writeStandardError(report.file.untoldError());
    return 2;
  }
#ifndef _WIN32
  atEndingSignal(lastReportLine);
#endif
  report.header = {std::string(programVersion()), line.student, std::string(languageInUse())};
  PracticeSetting setting = firstSetting(line);
  std::optional<RandomStream> stream;
  if (setting.seed) stream = RandomStream{*setting.seed};
  for (;; ++setting.number) {
    if (stream) setting.equation = generateEquation(*setting.level, *stream);
    PracticeQuiz quiz(setting);
    bool closed = false;
    report.follow(quiz, closed);
    const std::optional<int> ran = practiseOnce(line, quiz, [&] {
      quiz.leave();
      report.close(quiz, closed);
      std::_Exit(report.end(0));
    });
    if (!ran) {
      reportOnEndingSignal(nullptr, {});
      writeStandardError("onp: " + tr("option '--practice' needs a terminal to answer on") + "\n");
      return 2;
    }
    report.close(quiz, closed);
    report.sayFailure();
    if (!quiz.nextTaken() || (setting.test > 0 && setting.number >= setting.test))
      return report.end(*ran);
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
  if (line.summary)
    return runSummary(line.summaryFiles, line.format.value_or(WorksheetFormat::Text));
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
