// Which device serves the run: chosen in this one place, from the command line and from what
// the standard streams are. A terminal that can place the cursor gets the terminal device, a
// Windows console the Windows device, anything else (a file, a pipe, a dumb terminal) the text
// device; --record FILE records the run of either kind. Whoever watches standard error while
// the text device waits is told when the screen will come.
#pragma once

#include <memory>
#include <string>

#include "console/device.h"
#include "options/command_line.h"

struct StandardStreams {
  bool outputIsTerminal = false;  // a terminal, or on Windows a console
  bool canPlaceCursor = true;     // TERM is set and does not say the terminal is dumb
  bool noColourAsked = false;     // NO_COLOR is set and not empty
  bool errorIsTerminal = false;   // standard error is a terminal, or on Windows a console
};

// What the standard streams of this process are. On POSIX systems a standard stream that was
// closed is first held open on /dev/null, so that no file opened later takes its number.
StandardStreams standardStreams();

struct DeviceChoice {
  std::unique_ptr<ConsoleDevice> device;  // none: the run cannot be served
  std::string error;                      // then why, in one line
  std::string note;                       // to say on standard error before the run, if any
};

// The device for the run of `line`, set to start at its speed. A recording without a terminal
// needs its equation before the run, and so does the note of the text device when standard
// error is a terminal: one still to come from standard input is read here into `line`.
DeviceChoice chooseDevice(CommandLine& line, const StandardStreams& streams);

// The equation of standard input, one whitespace-delimited word, read as the run reads it.
std::string standardInputWord();

// What the text device's run will wait at its speed, found without waiting (the same run on
// the memory device): "the screen will be written in 19.5 s; delays of 0 write it at once", with
// what delays of 0 would take where some delay is above 0. Empty when the run waits for nothing.
std::string waitNote(const RunOptions& options);
