// The console device: everything the program needs from the screen, the keyboard and the clock.
// The console layer's free functions (console.h) are the only callers; the stages never see a
// device. Each device lives in devices/.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "steps/explanation.h"
#include "steps/step_label.h"

// Runs the whole run once more on the device in hConsole: how a device that lets the viewer
// step back gets the screen of an earlier step.
using RunReplay = std::function<void()>;

// The fastest speed, in doublings of x1: x64. --speed and the viewer's keys reach it.
inline constexpr int kFastestSpeed = 6;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // The run begins: the device takes the console for it (its modes, signals, size). Every other
  // operation comes after this and before endRun. `replay` runs the run again.
  virtual void beginRun(const RunReplay& replay) = 0;

  // Later writes take this attribute (foreground + 16 * background); earlier cells keep theirs.
  virtual void setTextAttribute(std::uint16_t attribute) = 0;
  // The next character written lands on (x, y), each further one in the next cell to the right.
  virtual void setCursorPosition(int x, int y) = 0;
  virtual void write(std::string_view text) = 0;
  // The character stored in the cell under the cursor; nothing when it cannot be read.
  virtual std::optional<char> readCharacterAtCursor() = 0;
  virtual void hideCursor() = 0;

  // The whole screen becomes blank, in the console's own colours.
  virtual void clearScreen() = 0;
  // The two key waits of a run, on the empty screen before anything is drawn and after the
  // drawing is complete: each blocks until one key is pressed and consumes it; prints nothing.
  virtual void firstKeyWait() = 0;
  virtual void finalKeyWait() = 0;
  // Pauses; everything written before is visible during the pause. A negative delay is step
  // mode: the pause lasts until a key is pressed.
  virtual void sleep(int milliseconds) = 0;
  // The run plays at `speed` doublings (--speed): a device that waits makes each pause last
  // 1/2^speed of its delay, a viewer starts there. The memory device counts the delays as asked.
  virtual void startAtSpeed(int /*speed*/) {}
  // Names the step that the next pause ends, or at the end of the run what the final key wait
  // shows.
  virtual void nameStep(const StepLabel&) {}
  // False for a device that never reads a step's explanation (a replay, which must be quick):
  // the console layer then makes none.
  virtual bool readsExplanations() const { return true; }
  // Reads one whitespace-delimited word (empty at end of input) and leaves it shown at the
  // cursor, in the colour in force.
  virtual std::string readEquation() = 0;
  // The run's drawing is complete: the device shows its last state and gives the console back,
  // as it was before beginRun. False when the drawing could not be written out.
  virtual bool endRun() = 0;

  // What the explanations of the run on this device remember, kept by the console layer
  // (console.cpp) and read by no device: the run's state travels with hConsole, the one global.
  RunNotes runNotes;
};
