// The viewer's controls over a run shown to a person: pause and go on, step forward and back,
// speed, restart and quit, with the state on one status line. The same for every device that
// shows the run live (terminal, Windows console, web page).
//
// A step is what lies between two pauses; step k is shown during the k-th pause of the run.
// Stepping back shows a step again by replay: the run is deterministic, so the driver runs once
// more on a memory screen up to that pause, with no waits, and the device shows the difference.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/devices/memory/screen_model.h"
#include "console/viewer/pace.h"

// What a key asks of the viewer.
enum class Control {
  Other,        // no control key
  PlayPause,    // Space
  Forward,      // Right arrow or '.'
  Back,         // Left arrow or ','
  Faster,       // '+'
  Slower,       // '-'
  NormalSpeed,  // '1'
  Restart,      // Home or 'r'
  Quit,         // 'q' or Esc
  Help,         // '?'
  NoKeyboard,   // nothing can be pressed: whatever waits for a key goes on
};

// What the viewer needs of a device that shows the run.
class ViewerDevice {
 public:
  virtual ~ViewerDevice() = default;

  // The device's clock: real time, or the memory device's count of the waits.
  virtual Clock::time_point now() = 0;
  // Waits for one key until `deadline` (none: without a deadline); nothing at the deadline.
  virtual std::optional<Control> waitControl(std::optional<Clock::time_point> deadline) = 0;
  // Shows `screen` instead of what is shown now; none: the live screen again.
  virtual void show(std::optional<ScreenModel> screen) = 0;
  // Shows one status line below the drawing; empty: none, and what it covered comes back.
  virtual void showStatus(const std::string& text) = 0;
  // Ends the run now, status 0: the drawing shown stays and the console is given back. A device
  // that cannot end its program shows nothing more and lets the run finish without waiting.
  virtual void quit() = 0;
};

class Viewer {
 public:
  explicit Viewer(ViewerDevice& device) : device_(device) {}

  // How to run the whole run again on hConsole, and the equation the run has read.
  void setReplay(std::function<void()> replay) { replay_ = std::move(replay); }
  void setEquation(const std::string& equation) { equation_ = equation; }
  void nameStep(const StepLabel& label) { nextName_ = label; }

  // The first key wait: any key starts the run; a speed key sets the speed as well.
  void firstKeyWait();
  // A pause of the live run; a negative delay is step mode (the pause waits, paused).
  void pause(int milliseconds);
  // The final key wait: control keys still work, any other key ends the run.
  void finalKeyWait();
  // Time spent waiting for a person (a typed equation, a suspend) is not counted.
  void restartPace() { pace_.restart(device_.now()); }

  // The screen during step k of this run (k from 1), got by replay; for tests and benchmarks.
  ScreenModel replayStep(int k) const;
  // How many steps the whole run has.
  int stepCount();

 private:
  // Shows the steps the viewer asks for until the run itself goes on past `live` (the step
  // being shown live, or the end after the last step).
  void view(int live, bool atEnd);
  // Shows the step at position_: the live screen at `live`, else a replay.
  void showPosition(int live);
  void updateStatus(bool atEnd);
  Clock::duration scaled(int milliseconds) const;
  // The delay of step k; 0 beyond the steps reached.
  int delayOf(int step) const;
  void handleSpeed(Control control);

  ViewerDevice& device_;
  std::function<void()> replay_;
  std::string equation_;
  std::vector<int> delays_;       // the delay of each step reached live
  std::vector<StepLabel> names_;  // the name of each step reached live
  StepLabel nextName_;
  int position_ = 0;  // the step shown; delays_.size() + 1 is the end
  bool paused_ = false;
  bool help_ = false;
  int speed_ = 0;  // the speed is 2^speed_, from x1/16 to x16
  std::optional<int> stepCount_;
  Pace pace_;
  std::string status_;
};
