/*
 * Looks at the standard streams once, then turns that result and the command line into a device
 * that owns what it needs, or into an error text with no device. The Windows branch refuses
 * recording outright. The other branch opens the recorder before it builds a device around it, so
 * a recording that cannot start stops the choice instead of giving an unrecorded run. Without a
 * terminal, a recording runs the equation twice: first on a memory device to learn the drawing's
 * size, then on the device returned here.
 */
#include "device_choice.h"

#include <cstdlib>
#include <cstring>

#include "console/devices/text/text_device.h"

namespace {
// A variable that is set but empty counts as not set, so NO_COLOR= leaves colour on.
bool environmentSays(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

#ifdef _WIN32
#include "console/devices/windows/windows_device.h"

StandardStreams standardStreams() {
  StandardStreams streams;
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so output sent to a file or pipe gives false
  // here.
  streams.outputIsTerminal = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  streams.noColourAsked = environmentSays("NO_COLOR");
  return streams;
}

DeviceChoice chooseDevice(CommandLine& line, const StandardStreams& streams) {
  if (line.recordFile) return {nullptr, "recording is not available on Windows"};
  if (streams.outputIsTerminal)
    return {std::make_unique<WindowsConsoleDevice>(GetStdHandle(STD_OUTPUT_HANDLE)), {}};
  return {std::make_unique<TextDevice>(), {}};
}

#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/console.h"
#include "console/devices/memory/memory_device.h"
#include "console/devices/recording/recorder.h"
#include "console/devices/recording/recording_device.h"
#include "console/devices/terminal/standard_input.h"
#include "console/devices/terminal/terminal_device.h"
#include "driver.h"

namespace {
// open returns the lowest free descriptor, so going upwards from 0 makes each /dev/null land on
// the very number found closed. With 0 and 2 closed, the first open gives 0 and the second gives
// 2.
void holdClosedStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

// The final screen of the run on the memory device: what the drawing's size is.
ScreenModel dryRun(const RunOptions& options) {
  // The memory device's pauses and key waits return at once, so this costs only the drawing
  // itself.
  MemoryDevice memory;
  UseDevice use(memory);
  runEquation(options);
  return memory.screen();
}

// The recorder of `path` ("-": standard output), opened; none, with the reason, when it cannot
// be.
std::unique_ptr<Recorder> openRecorder(const std::string& path, const StandardStreams& streams,
                                       std::string& error) {
  auto recorder = std::make_unique<Recorder>();
  if (path == "-") {
    // Checked before anything is opened: the recording's JSON lines would otherwise be printed
    // over the person's screen.
    if (streams.outputIsTerminal) {
      error = "cannot record to standard output while it is a terminal";
      return nullptr;
    }
    recorder->openStandardOutput();
    return recorder;
  }
  if (!recorder->open(path)) {
    error = "cannot record to '" + path +
            "': " + (errno == ENXIO ? "nothing reads that FIFO" : std::strerror(errno));
    return nullptr;
  }
  return recorder;
}
}  // namespace

StandardStreams standardStreams() {
  holdClosedStandardStreams();
  StandardStreams streams;
  streams.outputIsTerminal = ::isatty(STDOUT_FILENO) != 0;
  const char* term = std::getenv("TERM");
  streams.canPlaceCursor = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
  streams.noColourAsked = environmentSays("NO_COLOR");
  return streams;
}

DeviceChoice chooseDevice(CommandLine& line, const StandardStreams& streams) {
  const bool colour = !line.noColour && !streams.noColourAsked;
  const bool terminal = streams.outputIsTerminal && streams.canPlaceCursor;
  if (!line.recordFile) {
    if (terminal) return {std::make_unique<TerminalDevice>(STDOUT_FILENO, colour), {}};
    return {std::make_unique<TextDevice>(), {}};
  }
  std::string error;
  std::unique_ptr<Recorder> recorder = openRecorder(*line.recordFile, streams, error);
  // errno has already been turned into text by openRecorder, so nothing here depends on it.
  if (!recorder) return {nullptr, error};
  const char* term = std::getenv("TERM");
  if (terminal) {
    // The title and TERM must be set before the device is built, because its constructor starts
    // the recorder and that writes the header. An equation still to be typed leaves the title as
    // "onp".
    recorder->describe(recordingTitle(line.options.equation), term ? term : "");
    return {std::make_unique<TerminalDevice>(STDOUT_FILENO, colour, std::move(recorder)), {}};
  }
  // Both runs must draw the same equation: one from standard input is read first.
  if (!line.options.equation) line.options.equation = readWord(STDIN_FILENO, [] {});
  recorder->describe(recordingTitle(line.options.equation), term ? term : "");
  // With "-" the recording itself goes to standard output, so the device is told not to print its
  // text there as well.
  const bool toStandardOutput = *line.recordFile == "-";
  return {std::make_unique<RecordingDevice>(std::move(recorder), dryRun(line.options), colour,
                                            !toStandardOutput),
          {}};
}
#endif
