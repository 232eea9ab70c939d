#include "practice/report_file.h"

#include <fcntl.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "language/error_reason.h"
#include "language/messages.h"
#include "text/shown_text.h"

namespace {
#ifdef _WIN32
int openForAppending(const char* path) {
  return ::_open(path, _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long writeOnce(int fd, const std::string& bytes) {
  return ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
}
void closeFile(int fd) {
  ::_close(fd);
}
#else
int openForAppending(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  // Opened without waiting for a FIFO's reader; the writes may wait, as for any file.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
long long writeOnce(int fd, const std::string& bytes) {
  for (;;) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0 || errno != EINTR) return n;
  }
}
// A line that fell short is cut off again where the file ended before it, if nothing came after.
void takeBack(int fd, long long written) {
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end >= written && ::ftruncate(fd, end - written) != 0) {
    // Not a file that can be cut (a pipe, a device): nothing more can be done.
  }
}
void closeFile(int fd) {
  ::close(fd);
}
#endif
}  // namespace

ReportFile::~ReportFile() {
  if (fd_ >= 0) closeFile(fd_);
}

bool ReportFile::open(const std::string& path) {
  path_ = path;
  fd_ = openForAppending(path.c_str());
  error_ = fd_ < 0 ? errno : 0;
  return fd_ >= 0;
}

bool ReportFile::append(const std::string& line) {
  if (fd_ < 0 || error_ != 0) return false;
  const std::string bytes = line + "\n";
  const long long n = writeOnce(fd_, bytes);
  if (n == static_cast<long long>(bytes.size())) return true;
  error_ = n < 0 ? errno : ENOSPC;
#ifndef _WIN32
  if (n > 0) takeBack(fd_, n);
#endif
  return false;
}

std::string reportError(const ReportFile& file) {
  // TRANSLATORS: {1} is the file of --report=FILE as given, {2} the system's reason ("No such
  // file or directory").
  return "onp: " +
         fill(tr("cannot write the report to '{1}': {2}"),
              {shownName(file.path()), errorReason(file.error())}) +
         "\n";
}

namespace {
ReportFile* signalFile = nullptr;
std::function<std::string()> signalLine;
}  // namespace

void reportOnEndingSignal(ReportFile* file, std::function<std::string()> line) {
  signalFile = file;
  signalLine = std::move(line);
}

void writeReportOnEndingSignal() {
  if (signalFile && signalLine) signalFile->append(signalLine());
}
