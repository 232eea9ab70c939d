/*
 * Turns each pause of the run into a recorded frame followed by its step's marker, stamped with
 * the waits summed so far. frame() takes what changed in the inherited screen_ since the last
 * frame, encodes it for view_ and hands it to the recorder.
 */
#include "devices/recording/recording_device.h"

#include <algorithm>
#include <cstdlib>

#include "platform/posix_signals.h"

TerminalView recordingView(const ScreenModel& drawing) {
  TerminalView view;
  view.columns = 100;
  for (int y = 0; y < drawing.rowCount(); ++y)
    view.columns = std::max(view.columns, drawing.rowWidth(y));
  view.rows = std::max(30, drawing.rowCount() + 1);
  return view;
}

RecordingDevice::RecordingDevice(std::unique_ptr<Recorder> recorder, const ScreenModel& drawing,
                                 bool colour, bool writeText)
    : recorder_(std::move(recorder)), view_(recordingView(drawing)), writeText_(writeText) {
  view_.colour = colour;
  screen_.trackChanges(true);
  recorder_->start(view_.columns, view_.rows, RecordingClock::Counting);
}

void RecordingDevice::frame() {
  std::string bytes;
  const int rows = encodeChanges(screen_, screen_.takeChanges(), view_, bytes);
  encodeCursor(screen_, view_, bytes);
  encodeFrame(bytes, rows);
  recorder_->output(bytes);
}

void RecordingDevice::handleSignals() {
  takeResize();  // no terminal, nothing to redraw
  if (takeSuspend()) suspendNow();
  if (const int signal = endingSignal()) {
    // Ending by a signal runs no destructors, so lines held back for a block must be written
    // first.
    recorder_->finish();
    endBySignal(signal);
  }
}

void RecordingDevice::clearScreen() {
  TextDevice::clearScreen();
  std::string bytes;
  // The redraw below covers these changes; left in place, they would be sent again with the next
  // frame.
  screen_.takeChanges();
  encodeRedraw(screen_, view_, bytes);
  encodeCursor(screen_, view_, bytes);
  encodeFrame(bytes, 2);
  recorder_->output(bytes);
}

void RecordingDevice::keyWait() {
  frame();
  recorder_->pause();
  handleSignals();
}

void RecordingDevice::sleep(int milliseconds) {
  // Frame and marker come before the wait: sleeps of 500 and 300 ms put frames at 0 and 0.5 s, and
  // the next at 0.8 s.
  frame();
  recorder_->pause();
  recorder_->wait(paused(milliseconds));  // step mode: nobody can press a key, no time
  handleSignals();
}

void RecordingDevice::nameStep(const StepLabel& label) {
  recorder_->nameStep(markerLabel(label));
}

std::string RecordingDevice::readEquation() {
  frame();
  return TextDevice::readEquation();
}

bool RecordingDevice::endRun() {
  frame();
  std::string bytes;
  encodeRestore(screen_, view_, bytes);
  recorder_->output(bytes);
  // Finished in its own statement, so that a failed recording does not keep the text device from
  // ending its run.
  const bool recorded = recorder_->finish();
  const bool shown = !writeText_ || TextDevice::endRun();
  handleSignals();
  return recorded && shown;
}
