// Which device serves the run: chosen in this one place, from the command line and from what
// the standard streams are. A terminal that can place the cursor gets the terminal device, a
// Windows console the Windows device, anything else (a file, a pipe, a dumb terminal) the text
// device; --record FILE records the run of either kind.
#pragma once

#include <memory>
#include <string>

#include "command_line.h"
#include "console/device.h"

struct StandardStreams {
  bool outputIsTerminal = false;  // a terminal, or on Windows a console
  bool canPlaceCursor = true;     // TERM is set and does not say the terminal is dumb
  bool noColourAsked = false;     // NO_COLOR is set and not empty
};

// What the standard streams of this process are. On POSIX systems a standard stream that was
// closed is first held open on /dev/null, so that no file opened later takes its number.
StandardStreams standardStreams();

struct DeviceChoice {
  std::unique_ptr<ConsoleDevice> device;  // none: the run cannot be served
  std::string error;                      // then why, in one line
};

// The device for the run of `line`. A recording without a terminal needs its equation before
// the run: one still to come from standard input is read here into `line`.
DeviceChoice chooseDevice(CommandLine& line, const StandardStreams& streams);
