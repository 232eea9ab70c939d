#include "console/devices/startup_device.h"

#include <unistd.h>

#include "console/devices/terminal_device.h"
#include "console/devices/text_device.h"

ConsoleDevice* startupDevice() {
  if (::isatty(STDOUT_FILENO)) {
    static TerminalDevice terminal(STDOUT_FILENO);
    return &terminal;
  }
  static TextDevice text;
  return &text;
}
