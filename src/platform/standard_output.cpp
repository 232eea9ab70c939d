#include "platform/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "language/error_reason.h"
#include "language/messages.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {
bool failed = false;

void fail(int error) {
  failed = true;
  const std::string message =
      fill(tr("cannot write to standard output: {1}"), {errorReason(error != 0 ? error : EIO)});
  std::fprintf(stderr, "onp: %s\n", message.c_str());
}
}  // namespace

void writeStandardOutput(std::string_view bytes) {
  if (failed || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    fail(errno);
  }
}

bool standardOutputWritten() {
  return !failed;
}

int standardOutputColumns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
  winsize size{};
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
#endif
  return 0;
}
