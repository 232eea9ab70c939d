// Recording without a terminal (standard output a file or a pipe): the run is rendered on the
// counting clock. Every frame the terminal device would send (at a pause, a key wait, the end)
// is encoded the same way for a terminal of the drawing's size and recorded at the sum of the
// waits asked for before it; nothing waits and no key is awaited. Standard output gets what
// the text device prints.
#pragma once

#include <memory>
#include <string>

#include "devices/recording/recorder.h"
#include "devices/text/text_device.h"
#include "screen/ansi_encoding.h"

// The terminal a recording of `drawing` (the run's final screen) is made for: every cell of
// the drawing inside, a row below it for the cursor at the end, at least 100 x 30.
TerminalView recordingView(const ScreenModel& drawing);

class RecordingDevice : public TextDevice {
 public:
  // Writes the recording's header for `drawing`'s terminal. Without `writeText` standard output
  // gets nothing (it holds the recording).
  RecordingDevice(std::unique_ptr<Recorder> recorder, const ScreenModel& drawing,
                  bool colour = true, bool writeText = true);

  void clearScreen() override;
  void firstKeyWait() override { keyWait(); }
  void finalKeyWait() override { keyWait(); }
  void sleep(int milliseconds) override;
  void nameStep(const StepLabel& label) override;
  std::string readEquation() override;
  bool endRun() override;

 private:
  void frame();
  // Nobody is asked for a key: the frame is recorded and the step's marker written.
  void keyWait();
  // Reacts to the signals noted: an ending one ends the program with the recording complete.
  void handleSignals();

  std::unique_ptr<Recorder> recorder_;
  TerminalView view_;
  bool writeText_;
};
