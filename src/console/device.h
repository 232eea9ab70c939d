// The console device: everything the program needs from the screen, the keyboard and the clock.
// The console layer's free functions (console.h) are the only callers; the stages never see a
// device. Each device lives in devices/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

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
  // Blocks until one key is pressed and consumes it; prints nothing.
  virtual void waitKey() = 0;
  // Pauses; everything written before is visible during the pause.
  virtual void sleep(int milliseconds) = 0;
  // The step drawn since the last pause is `label` (empty: not named); a recording marks it at
  // the coming pause. Other devices ignore it.
  virtual void markStep(std::string_view /*label*/) {}
  // Reads one whitespace-delimited word (empty at end of input) and leaves it shown at the
  // cursor, in the colour in force.
  virtual std::string readEquation() = 0;
  // The run's drawing is complete: the device shows its last state and gives the console back.
  // False when the drawing could not be written out.
  virtual bool endRun() = 0;
};
