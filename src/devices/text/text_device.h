// The text device, for standard output that is not a terminal (a file, a pipe): the run draws
// into the screen model, and when the drawing is complete the screen is written once as plain
// text. Nobody can see a screen, so nobody is asked for a key; the timed pauses stay, at the
// run's speed.
#pragma once

#include <string>

#include "console/screen_device.h"
#include "viewer/pace.h"

// What a person sees in a cell: its byte ('?' when not printable ASCII), or, when its
// foreground and background are the same colour, '#' for a solid block and ' ' on black.
char shownGlyph(const Cell& cell);

// The rows from 0 to the last one that shows a glyph, each as shownGlyph gives its cells,
// with its trailing blanks removed and a line feed after it.
std::string screenAsText(const ScreenModel& screen);

class TextDevice : public ScreenDevice {
 public:
  void beginRun(const RunReplay&) override;
  void clearScreen() override;
  void firstKeyWait() override {}
  void finalKeyWait() override {}
  void sleep(int milliseconds) override;
  void startAtSpeed(int speed) override { speed_ = speed; }
  std::string readEquation() override;
  // Writes the screen; on failure says why on standard error, except for a reader that has
  // gone away (a broken pipe), which asked for nothing more.
  bool endRun() override;

 protected:
  // How long a pause of `milliseconds` lasts at the run's speed.
  Clock::duration paused(int milliseconds) const { return atSpeed(milliseconds, speed_); }

 private:
  bool writeScreen();

  Pace pace_;
  int speed_ = 0;
};
