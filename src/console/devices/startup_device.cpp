#include "console/devices/startup_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/devices/terminal_device.h"
#include "console/devices/text_device.h"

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
}  // namespace

ConsoleDevice* startupDevice() {
  holdClosedStandardStreams();
  if (::isatty(STDOUT_FILENO)) {
    static TerminalDevice terminal(STDOUT_FILENO);
    return &terminal;
  }
  static TextDevice text;
  return &text;
}
