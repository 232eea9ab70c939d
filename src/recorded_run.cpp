/*
 * Runs one equation while recording it to a file. The file is opened first, so a path that fails
 * ends with 2 before anything is drawn. If hConsole is a terminal device, it goes on drawing and
 * is given the recorder as well; otherwise a RecordingDevice takes its place for the run, built
 * with the final screen of a dry run. On Windows there is only a message and the code 2.
 */
#include "recorded_run.h"

#include <cstdio>

#include "console/devices/memory/screen_model.h"

std::string recordingTitle(const std::optional<std::string>& equation) {
  std::string title = "onp";
  if (!equation) return title;
  title += ' ';
  for (char c : *equation) title += displayByte(c);
  return title;
}

#ifdef _WIN32
int runRecordedEquation(RunOptions, const std::string&, bool) {
  std::fprintf(stderr, "onp: recording is not available on Windows\n");
  return 2;
}
#else
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/devices/memory/memory_device.h"
#include "console/devices/recording/recorder.h"
#include "console/devices/recording/recording_device.h"
#include "console/devices/terminal/standard_input.h"
#include "console/devices/terminal/terminal_device.h"

namespace {
// The final screen of the run on the memory device: what the drawing's size is.
ScreenModel dryRun(const RunOptions& options) {
  MemoryDevice memory;
  runOnDevice(memory, [&] { runEquation(options); });
  return memory.screen();
}
}  // namespace

int runRecordedEquation(RunOptions options, const std::string& path, bool colour) {
  // Declared before `rendering`, so it outlives the device that is built on it.
  Recorder recorder;
  if (!recorder.open(path)) {
    std::fprintf(stderr, "onp: cannot record to '%s': %s\n", path.c_str(), std::strerror(errno));
    return 2;
  }
  const char* term = std::getenv("TERM");
  ConsoleDevice* const saved = hConsole;
  std::optional<RecordingDevice> rendering;
  if (auto* terminal = dynamic_cast<TerminalDevice*>(hConsole)) {
    recorder.describe(recordingTitle(options.equation), term ? term : "");
    terminal->record(recorder);
  } else {
    // Both runs must draw the same equation: one from standard input is read first.
    if (!options.equation) {
      options.equation = readWord(STDIN_FILENO, [] {});  // no handlers yet: nothing to note
    }
    recorder.describe(recordingTitle(options.equation), term ? term : "");
    rendering.emplace(recorder, dryRun(options), colour);
    hConsole = &*rendering;
  }
  int status = runEquation(options);
  // finish is called whatever the status, but its failure only turns a 0 into 1: another code from
  // the run is kept.
  if (!recorder.finish() && status == 0) status = 1;
  // `rendering` is destroyed at the return, so hConsole must not be left pointing at it.
  hConsole = saved;
  return status;
}
#endif
