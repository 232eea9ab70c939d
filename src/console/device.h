// The console device: everything the program needs from the screen, the keyboard and the clock.
// The console layer's free functions (console.h) are the only callers; the stages never see a
// device. Each device lives in devices/.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "language/messages.h"
#include "steps/explanation.h"
#include "steps/stage.h"
#include "text/shown_text.h"

// Runs the whole run once more on the device in hConsole: how a device that lets the viewer
// step back gets the screen of an earlier step.
using RunReplay = std::function<void()>;

// The step that the next pause ends (or the end of the run, which the final key wait shows):
// the stage, the 1-based position of its character in the stage's input (0: none), that
// character, and what the step does and why, in the forms of steps/explanation.h (empty when
// the step did nothing to explain).
struct StepLabel {
  const char* stage = "";
  int position = 0;
  char character = 0;
  std::string explanation;
  // The stack after the step, bottom first (values, or operators as their characters); it
  // points into the run's notes and lives until the next step is named.
  std::span<const int> stack = {};
  bool valueStack = false;
  // The entries below this one are as the step named before left them: what a device that
  // keeps the stack needs to copy.
  std::size_t stackKept = 0;
};

// "conversion 4: *", or the stage alone; a character that is not printable ASCII as '?'.
inline std::string describeStep(const StepLabel& label) {
  const std::string stage = shownStageName(label.stage);
  if (label.position <= 0) return stage;
  // TRANSLATORS: a step's name on the status line, such as "conversion 4: *": {1} the stage
  // (validation, conversion, evaluation), {2} the place of the character read (from 1), {3} that
  // character.
  return fill(tr("{1} {2}: {3}"), {stage, std::to_string(label.position),
                                   std::string(1, displayByte(label.character))});
}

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
