// The web device, for the page built with emscripten. The screen model is the truth; whenever
// time can pass (a pause, a key wait, the end) the cells that changed go to the page, which
// draws them at its next frame. Waiting gives the browser its turn (web_page.h), and keys come
// from the page into a queue that the viewer's controls read, as on a terminal.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "console/devices/memory/screen_model.h"
#include "console/viewer/viewer.h"

class WebDevice : public ScreenDevice, private ViewerDevice {
 public:
  using Clock = ViewerDevice::Clock;

  // `keysPressed` false: nobody is there to press a key (an embedded page, a test), so a key
  // wait passes at once, as on the text device.
  explicit WebDevice(bool keysPressed = true);

  void beginRun(const RunReplay& replay) override { viewer_.setReplay(replay); }
  void clearScreen() override;
  void waitKey() override;
  void sleep(int milliseconds) override;
  void nameStep(const StepLabel& label) override { viewer_.nameStep(label); }
  // The page always gives the equation; there is no standard input to read it from.
  std::string readEquation() override { return {}; }
  bool endRun() override;

  // A key from the page, as a terminal's bytes (browser_keys.h); kept until it is read.
  void pushKey(std::string key);
  // The next key pressed, waiting for it until `deadline` (none: for as long as it takes);
  // nothing when the deadline comes first or the run has been cancelled.
  std::optional<std::string> nextKey(std::optional<Clock::time_point> deadline);
  // From now on no wait of this run waits, so the run draws its way to the end at once.
  void cancel();

 private:
  // What the viewer asks of the device.
  Clock::time_point now() override { return Clock::now(); }
  std::optional<Control> waitControl(std::optional<Clock::time_point> deadline) override;
  void show(std::optional<ScreenModel> screen) override;
  void showStatus(const std::string& text) override;
  void quit() override;

  const ScreenModel& shown() const { return replayShown_ ? *replayShown_ : screen_; }
  void flush();
  void state(const char* state);

  bool keysPressed_;
  bool cancelled_ = false;
  bool frozen_ = false;   // after quit: nothing more is shown
  bool cleared_ = false;  // the page has yet to hear of a clear
  int keyWaits_ = 0;
  std::deque<std::string> keys_;
  Viewer viewer_{*this};
  std::optional<ScreenModel> replayShown_;
  Clock::time_point lastYield_{};
  std::string state_;
};
