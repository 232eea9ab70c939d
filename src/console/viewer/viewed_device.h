// The devices a person watches (the terminal, the Windows console, the web page and the tests'
// scripted device) share this base. The screen model is the truth; the base owns the viewer,
// which acts at every pause and key wait, and the screen shown (the live one, or an earlier
// step). Each device adds only what is its own: how it presents cells, shows the status line,
// waits for a key until a deadline and quits.
#pragma once

#include <optional>
#include <string>

#include "console/devices/memory/screen_model.h"
#include "console/viewer/viewer.h"

class ViewedDevice : public ScreenDevice, protected ViewerDevice {
 public:
  void beginRun(const RunReplay& replay) override;
  void clearScreen() override;
  void firstKeyWait() override;
  void finalKeyWait() override;
  void sleep(int milliseconds) override;
  void nameStep(const StepLabel& label) override;
  std::string readEquation() override;

 protected:
  enum class KeyWait { First, Final };

  // The screen shown: the live model, or the earlier step the viewer asked for.
  const ScreenModel& shown() const { return replayShown_ ? *replayShown_ : screen_; }

  // What each device does itself. The run takes the console (its modes, keyboard, signals).
  virtual void takeConsole() {}
  // The screen was cleared: the device shows it blank.
  virtual void presentClear() {}
  // A pause of the live run begins: what the run drew reaches the device. A pause of zero
  // milliseconds may leave it for the next frame.
  virtual void pauseBegins(int milliseconds) = 0;
  // The device shows `to` where it showed `from`.
  virtual void present(const ScreenModel& from, const ScreenModel& to) = 0;
  // A key wait begins (what was drawn is shown, keys pressed before it are dropped) or ends.
  virtual void keyWaitBegins(KeyWait which) = 0;
  virtual void keyWaitEnds(KeyWait) {}
  // One whitespace-delimited word from standard input, left shown at the cursor.
  virtual std::string readWord() = 0;

  Viewer viewer_{*this};

 private:
  void show(std::optional<ScreenModel> screen) final;

  std::optional<ScreenModel> replayShown_;
};
