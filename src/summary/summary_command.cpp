#include "summary/summary_command.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string_view>

#include "language/error_reason.h"
#include "language/messages.h"
#include "platform/standard_output.h"
#include "summary/class_summary.h"
#include "summary/summary_tables.h"
#include "text/shown_text.h"

namespace {
// Hands each line of `file` to `onLine` with its number, a line feed or a last line without
// one ending it; the errno of a read that fails, 0 when none does.
int readLines(std::FILE* file, const std::function<void(std::string_view, long)>& onLine) {
  std::string line;
  long number = 0;
  static char buffer[1 << 16];
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
    // Taken at once: what the lines' reading does may change errno.
    const int error = read < sizeof buffer && std::ferror(file) != 0 ? (errno ? errno : EIO) : 0;
    for (std::size_t i = 0; i < read; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      onLine(line, ++number);
      line.clear();
    }
    if (error != 0) return error;
    if (read < sizeof buffer) break;
  }
  if (!line.empty()) onLine(line, ++number);
  return 0;
}

// Says why line `number` of `name` is skipped.
void warnSkipped(const std::string& name, long number, const ReadLine& read) {
  const std::string at = std::to_string(number);
  std::string message;
  if (read.fault == LineFault::NotJson) {
    // TRANSLATORS: {1} is a report file as given, {2} the number of its line.
    message = fill(tr("{1}:{2}: the line is not JSON; it is skipped"), {name, at});
  } else if (read.fault == LineFault::OtherFormat) {
    // TRANSLATORS: {1} is a report file, {2} the number of its line, {3} the report's format.
    message = fill(tr("{1}:{2}: the line is a report of format {3}, which this onp does not "
                      "read; it is skipped"),
                   {name, at, shownText(read.format)});
  } else {
    // TRANSLATORS: {1} is a report file, {2} the number of its line, which is JSON.
    message = fill(tr("{1}:{2}: the line is not a report; it is skipped"), {name, at});
  }
  writeStandardError("onp: " + message + "\n");
}

// Adds the reports of `path` to `summary`; false, said on standard error, when it cannot be
// read to its end.
bool addFile(ClassSummary& summary, const std::string& path) {
  const bool standardInput = path == "-";
  // TRANSLATORS: the name of standard input where a message names the file of a line.
  const std::string name = standardInput ? tr("(standard input)") : shownName(path);
  errno = 0;
  std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  int error = file == nullptr ? errno : 0;
  const auto onLine = [&](std::string_view text, long number) {
    const ReadLine read = readReportLine(text);
    if (read.fault == LineFault::None)
      addReport(summary, read.report);
    else
      warnSkipped(name, number, read);
  };
  if (file != nullptr) error = readLines(file, onLine);
  if (file != nullptr && !standardInput) std::fclose(file);
  if (error == 0) return true;
  // TRANSLATORS: {1} is a report file as given, {2} the reason ("No such file or directory").
  writeStandardError(
      "onp: " + fill(tr("cannot read the reports in '{1}': {2}"), {name, errorReason(error)}) +
      "\n");
  return false;
}
}  // namespace

int runSummary(const std::vector<std::string>& files, WorksheetFormat format) {
  ClassSummary summary;
  bool allRead = true;
  for (const std::string& path : files) allRead = addFile(summary, path) && allRead;
  const std::string out = summaryIn(summary, format);
  format == WorksheetFormat::Csv ? writeStandardOutputData(out) : writeStandardOutput(out);
  if (!standardOutputWritten()) return 1;
  return allRead ? 0 : 2;
}
