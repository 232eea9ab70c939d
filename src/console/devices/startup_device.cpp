#include "console/devices/startup_device.h"

#include <cstdlib>

#include "console/devices/text/text_device.h"

bool colourWanted(bool noColour) {
  const char* value = std::getenv("NO_COLOR");
  return !noColour && (value == nullptr || *value == '\0');
}

#ifdef _WIN32
#include "console/devices/windows/windows_device.h"

std::unique_ptr<ConsoleDevice> startupDevice(bool) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) return std::make_unique<WindowsConsoleDevice>(output);
  return std::make_unique<TextDevice>();
}

#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/devices/terminal/terminal_device.h"

namespace {
// A standard stream that was closed keeps its number taken, so that no file the program opens
// later (the signal pipe, the terminal) is mistaken for it. Standard input reads as empty,
// writes to standard output still fail (the device reports it), standard error is dropped.
void holdClosedStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

// A terminal that says it is dumb, or says nothing, cannot be trusted to place the cursor.
bool canPlaceCursor() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}
}  // namespace

std::unique_ptr<ConsoleDevice> startupDevice(bool noColour) {
  holdClosedStandardStreams();
  if (::isatty(STDOUT_FILENO) && canPlaceCursor()) {
    return std::make_unique<TerminalDevice>(STDOUT_FILENO, colourWanted(noColour));
  }
  return std::make_unique<TextDevice>();
}
#endif
