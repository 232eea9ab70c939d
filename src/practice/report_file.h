// The file of --report: opened for appending before the practice starts, each line written
// whole in one write, what it held never cut; the line of the equation under way is written
// before an ending signal ends the program.
#pragma once

#include <functional>
#include <string>

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Opens `path` for appending, made (0644) when missing; a FIFO that nothing reads is refused
  // at once (ENXIO) instead of waiting. False, with error() the errno value, when it cannot.
  bool open(const std::string& path);
  // Appends `line` and a line feed in one write. False once a write has failed: a line that
  // fell short is taken back, so the file holds whole lines only.
  bool append(const std::string& line);
  // The errno value of the first failure; 0 while none.
  int error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
};

// "onp: cannot write the report to 'r.jsonl': No such file or directory", with a line feed.
std::string reportError(const ReportFile& file);

// Should an ending signal stop the program, `line` makes the line then appended to `file`; none:
// nothing is written.
void reportOnEndingSignal(ReportFile* file, std::function<std::string()> line);
// Appends that line: run from the restore path, outside the signal handler, before the program
// dies by the signal (atEndingSignal, platform/posix_signals.h).
void writeReportOnEndingSignal();
