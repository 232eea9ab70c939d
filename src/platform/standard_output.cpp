#include "platform/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "language/error_reason.h"
#include "language/messages.h"
#include "platform/locale_charset.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {
bool failed = false;

#ifdef _WIN32
// Writes `utf8` to `stream` through the console's wide characters when it is a console, so
// that its letters show whatever the code page; false when it is none (a file, a pipe).
bool writeConsole(std::FILE* stream, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return false;
  std::fflush(stream);
  std::wstring wide(utf8.size(), L' ');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  DWORD written = 0;
  WriteConsoleW(handle, wide.data(), static_cast<DWORD>(std::max(length, 0)), &written, nullptr);
  return true;
}
#else
bool writeConsole(std::FILE*, std::string_view) {
  return false;
}
#endif

// Writes the program's text `utf8` to `stream` as the reader's locale or console takes it;
// false when it could not be written.
bool writeText(std::FILE* stream, std::string_view utf8) {
  if (writeConsole(stream, utf8)) return true;
  const std::string bytes = forLocale(utf8);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

void fail(int error) {
  failed = true;
  writeStandardError(
      "onp: " +
      // TRANSLATORS: {1} is the system's reason ("no space left on the device").
      fill(tr("cannot write to standard output: {1}"), {errorReason(error != 0 ? error : EIO)}) +
      "\n");
}
}  // namespace

void writeStandardOutput(std::string_view text) {
  if (failed || text.empty()) return;
  errno = 0;
  if (!writeText(stdout, text)) fail(errno);
}

void writeStandardOutputData(std::string_view bytes) {
  if (failed || bytes.empty()) return;
  errno = 0;
#ifdef _WIN32
  // As they are: Windows' text mode would make the CR LF of a CSV record CR CR LF.
  std::fflush(stdout);
  const int mode = _setmode(_fileno(stdout), _O_BINARY);
#endif
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                       std::fflush(stdout) == 0;
#ifdef _WIN32
  if (mode != -1) _setmode(_fileno(stdout), mode);
#endif
  if (!written) fail(errno);
}

void writeStandardError(std::string_view text) {
  writeText(stderr, text);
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
