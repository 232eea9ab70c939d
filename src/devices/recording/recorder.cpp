#include "devices/recording/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/device.h"
#include "language/error_reason.h"
#include "language/messages.h"
#include "platform/standard_output.h"
#include "text/shown_text.h"

namespace {
// On the counting clock lines are held back up to this size and written together: a long run
// has hundreds of thousands of events.
constexpr std::size_t kBlockSize = 64 * 1024;
}  // namespace

Recorder::~Recorder() {
  finish();
}

bool Recorder::open(const std::string& path) {
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) return false;
  // Opened without waiting; the writes may wait, as for any file.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return true;
}

void Recorder::openStandardOutput() {
  path_.assign(1, '-');  // named as on the command line
  fd_ = ::dup(STDOUT_FILENO);
}

void Recorder::describe(std::string title, std::string term) {
  header_.title = std::move(title);
  header_.term = std::move(term);
}

void Recorder::start(int width, int height, RecordingClock clock) {
  clock_ = clock;
  start_ = std::chrono::steady_clock::now();
  header_.width = width;
  header_.height = height;
  header_.timestamp = static_cast<long long>(std::time(nullptr));
  if (fd_ < 0) return;
  held_ += headerLine(header_);
  flush();
}

long long Recorder::now() {
  const auto since =
      clock_ == RecordingClock::Real ? std::chrono::steady_clock::now() - start_ : counted_;
  const long long time = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
  if (time > last_) last_ = time;
  return last_;
}

void Recorder::output(std::string_view bytes) {
  if (fd_ < 0 || bytes.empty()) return;
  appendOutputLine(held_, now(), bytes);
  lineAdded();
}

void Recorder::nameStep(std::string_view label) {
  step_ = label;
  stepNamed_ = true;
}

void Recorder::pause() {
  if (!stepNamed_) return;
  stepNamed_ = false;
  ++steps_;
  if (fd_ < 0) return;
  if (step_.empty()) step_ = "step " + std::to_string(steps_);
  appendMarkerLine(held_, now(), step_);
  lineAdded();
}

void Recorder::mark(std::string_view text) {
  if (fd_ < 0) return;
  appendMarkerLine(held_, now(), text);
  lineAdded();
}

void Recorder::markAnswer(std::string_view question, const std::optional<std::string>& answer) {
  mark(std::string(question) + "  answer: " + (answer ? shownText(*answer) : "(none)"));
}

void Recorder::wait(std::chrono::steady_clock::duration time) {
  if (time > time.zero()) counted_ += time;
}

void Recorder::lineAdded() {
  if (clock_ == RecordingClock::Real || held_.size() >= kBlockSize) flush();
}

bool Recorder::flush() {
  if (fd_ < 0 || held_.empty()) return !failed_;
  std::size_t sent = 0;
  int error = 0;
  while (sent < held_.size()) {
    const ssize_t n = ::write(fd_, held_.data() + sent, held_.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  if (sent == held_.size()) {
    written_ += static_cast<long long>(sent);
    held_.clear();
    return true;
  }
  // The file ends at the last whole line written: a line cut short is taken back.
  const std::size_t lastEnd = sent > 0 ? held_.rfind('\n', sent - 1) : std::string::npos;
  const long long whole = lastEnd == std::string::npos ? 0 : static_cast<long long>(lastEnd) + 1;
  if (sent > 0 && ::ftruncate(fd_, static_cast<off_t>(written_ + whole)) != 0) {
    // Not a file that can be cut (a pipe, a device): nothing more can be done.
  }
  const std::string message =
      // TRANSLATORS: {1} is the recording's file as given, {2} the system's reason ("no space left
      // on the device").
      fill(tr("recording to '{1}' failed: {2}"), {shownName(path_), errorReason(error)});
  writeStandardError("onp: " + message + "\n");
  ::close(fd_);
  fd_ = -1;
  failed_ = true;
  held_.clear();
  return false;
}

bool Recorder::finish() {
  flush();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  return !failed_;
}
