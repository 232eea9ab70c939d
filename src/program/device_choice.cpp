#include "program/device_choice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "devices/text/text_device.h"
#include "language/messages.h"
#include "run/driver.h"
#include "text/shown_text.h"

namespace {
bool environmentSays(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The milliseconds the run of `options` waits at its speed, counted on the memory device.
double waitsOf(const RunOptions& options) {
  MemoryDevice memory(options.equation.value_or(""));
  UseDevice use(memory);
  runEquation(options);
  return static_cast<double>(memory.waitedMilliseconds()) / (1 << options.speed);
}

// "2.5 s", with the decimal sign of the language.
std::string seconds(double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", milliseconds / 1000);
  const std::string number = text;
  const std::size_t point = number.find('.');
  // TRANSLATORS: a time in seconds, such as "2.5 s": {1} its whole seconds, {2} its tenths; put
  // your language's decimal sign between them.
  return fill(tr("{1}.{2} s"), {number.substr(0, point), number.substr(point + 1)});
}

// The text device, with a note of when the screen comes for whoever watches standard error.
DeviceChoice textDevice(CommandLine& line, const StandardStreams& streams) {
  DeviceChoice choice{std::make_unique<TextDevice>(), {}, {}};
  // Without a terminal on standard error no note is made, and the equation stays unread for the
  // run itself.
  if (!streams.errorIsTerminal) return choice;
  // Both runs must draw the same equation: one from standard input is read first.
  if (!line.options.equation) line.options.equation = standardInputWord();
  choice.note = waitNote(line.options);
  return choice;
}
}  // namespace

std::string waitNote(const RunOptions& options) {
  const double waits = waitsOf(options);
  if (waits <= 0) return {};
  if (options.validationDelay <= 0 && options.conversionDelay <= 0 && options.evaluationDelay <= 0)
    // TRANSLATORS: a note on standard error when the drawing goes to a file or a pipe: {1} the time
    // its waits take, as "{1}.{2} s" writes it.
    return fill(tr("the screen will be written in {1}"), {seconds(waits)});
  RunOptions atOnce = options;
  atOnce.validationDelay = atOnce.conversionDelay = atOnce.evaluationDelay = 0;
  const double fixed = waitsOf(atOnce);
  if (fixed <= 0)
    // TRANSLATORS: {1} the time the run's waits take; with the delays 0 it would have none.
    return fill(tr("the screen will be written in {1}; delays of 0 write it at once"),
                {seconds(waits)});
  // TRANSLATORS: {1} the time the run's waits take, {2} the time of the fixed waits alone, which
  // the delays 0 keep.
  return fill(tr("the screen will be written in {1}; delays of 0 write it in {2}"),
              {seconds(waits), seconds(fixed)});
}

#ifdef _WIN32
#include <iostream>

#include "devices/windows/windows_device.h"

std::string standardInputWord() {
  std::string word;
  std::cin >> word;
  return word;
}

StandardStreams standardStreams() {
  StandardStreams streams;
  DWORD mode = 0;
  // GetConsoleMode fails for a handle that is no console, such as a file or a pipe; the mode
  // itself is not used.
  streams.outputIsTerminal = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  streams.errorIsTerminal = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  streams.noColourAsked = environmentSays("NO_COLOR");
  return streams;
}

namespace {
// The device for the run of `line`, before its speed is set.
DeviceChoice pickDevice(CommandLine& line, const StandardStreams& streams) {
  if (line.recordFile) return {nullptr, tr("recording is not available on Windows"), {}};
  if (streams.outputIsTerminal)
    return {std::make_unique<WindowsConsoleDevice>(GetStdHandle(STD_OUTPUT_HANDLE)), {}, {}};
  return textDevice(line, streams);
}
}  // namespace

#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "devices/recording/recorder.h"
#include "devices/recording/recording_device.h"
#include "devices/terminal/terminal_device.h"
#include "language/error_reason.h"
#include "platform/standard_input.h"

std::string standardInputWord() {
  return readWord(STDIN_FILENO, [] {});
}

namespace {
void holdClosedStandardStreams() {
  // open gives the lowest free number, so going upward from 0 gives each closed stream its own
  // number back. Standard output is opened for reading only, so writes to it still fail instead of
  // vanishing into /dev/null; standard error is opened for writing, and its messages are dropped.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

// The final screen of the run on the memory device: what the drawing's size is.
ScreenModel dryRun(const RunOptions& options) {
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
    if (streams.outputIsTerminal) {
      error = tr("cannot record to standard output while it is a terminal");
      return nullptr;
    }
    recorder->openStandardOutput();
    return recorder;
  }
  if (!recorder->open(path)) {
    error = errno == ENXIO
                // TRANSLATORS: {1} is the file of --record FILE as given: a named pipe with no
                // program reading it.
                ? fill(tr("cannot record to '{1}': nothing reads that FIFO"), {shownName(path)})
                // TRANSLATORS: {1} is the file of --record FILE as given, {2} the system's reason
                // ("no such file or directory").
                : fill(tr("cannot record to '{1}': {2}"), {shownName(path), errorReason(errno)});
    return nullptr;
  }
  return recorder;
}
}  // namespace

StandardStreams standardStreams() {
  // Comes before a recording is opened, which could otherwise be given the number of a closed
  // stream.
  holdClosedStandardStreams();
  StandardStreams streams;
  streams.outputIsTerminal = ::isatty(STDOUT_FILENO) != 0;
  const char* term = std::getenv("TERM");
  streams.canPlaceCursor = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
  streams.noColourAsked = environmentSays("NO_COLOR");
  streams.errorIsTerminal = ::isatty(STDERR_FILENO) != 0;
  return streams;
}

namespace {
// The device for the run of `line`, before its speed is set.
DeviceChoice pickDevice(CommandLine& line, const StandardStreams& streams) {
  const bool colour = !line.noColour && !streams.noColourAsked;
  const bool terminal = streams.outputIsTerminal && streams.canPlaceCursor;
  if (!line.recordFile) {
    if (terminal) return {std::make_unique<TerminalDevice>(STDOUT_FILENO, colour), {}, {}};
    return textDevice(line, streams);
  }
  std::string error;
  std::unique_ptr<Recorder> recorder = openRecorder(*line.recordFile, streams, error);
  if (!recorder) return {nullptr, error, {}};
  const char* term = std::getenv("TERM");
  if (terminal) {
    recorder->describe(recordingTitle(line.options.equation), term ? term : "");
    return {std::make_unique<TerminalDevice>(STDOUT_FILENO, colour, std::move(recorder)), {}, {}};
  }
  // Both runs must draw the same equation: one from standard input is read first.
  if (!line.options.equation) line.options.equation = standardInputWord();
  recorder->describe(recordingTitle(line.options.equation), term ? term : "");
  const bool toStandardOutput = *line.recordFile == "-";
  return {std::make_unique<RecordingDevice>(std::move(recorder), dryRun(line.options), colour,
                                            !toStandardOutput),
          {},
          {}};
}
}  // namespace
#endif

DeviceChoice chooseDevice(CommandLine& line, const StandardStreams& streams) {
  DeviceChoice choice = pickDevice(line, streams);
  if (choice.device) choice.device->startAtSpeed(line.options.speed);
  return choice;
}
