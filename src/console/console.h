// The console primitives and the other operations the program needs of its platform. Every
// drawing of the program goes through these free functions, over the device in hConsole.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/device.h"
#include "steps/explanation.h"
#include "steps/stage.h"

// The device in use: main chooses it from what standard output is and puts it here before the
// run; tests put a device of their own. A null handle is an invalid one: drawing does nothing,
// reading yields 0, and nothing is explained.
extern ConsoleDevice* hConsole;

// Puts `device` in hConsole for as long as it lives, then gives back the device in use before:
// how main, the page, a replay, a dry run and the tests each run on a device of their own. The
// run's notes for its explanations go with it, so that a replay inside a run leaves the run's
// own notes as they were.
class UseDevice {
 public:
  explicit UseDevice(ConsoleDevice& device) : previous_(hConsole) { hConsole = &device; }
  ~UseDevice() { hConsole = previous_; }
  UseDevice(const UseDevice&) = delete;
  UseDevice& operator=(const UseDevice&) = delete;

 private:
  ConsoleDevice* previous_;
};

// The run begins on the device in hConsole; endRun, below, ends it. `replay` runs the run again.
void beginRun(const RunReplay& replay);

// Later text takes foreground + 16 * background (console colour indices 0-15).
void color(int foreground, int background);
// The next text is written from cell (x, y) (column, row; zero-based) to the right.
void gotoxy(int x, int y);
// The character in the cell under the cursor, or 0 when it cannot be read. The cursor stays.
char getCursorChar();
// gotoxy(x, y), then getCursorChar(): the cursor is left on the cell just read.
char readChar(int x, int y);
// The cursor is no longer shown.
void vanishCursor();

// Text at the cursor, in the colour in force; numbers in plain decimal.
void print(std::string_view text);
void print(char c);
void print(int number);

// Clears the whole screen to blanks.
void clearScreen();
// Waits for one key press: the first key wait of the run, on the cleared screen, and the final
// one, once the drawing is complete.
void waitForFirstKey();
void waitForFinalKey();
// A step delay in milliseconds; a negative delay waits for a key instead (step mode).
void delay(int milliseconds);
// Names the step that the next delay ends, or at the end of the run what the final key wait
// shows: the stage, the 1-based position of its character (0: none) and that character. The
// device gets with it the explanation of the actions reported since the last nameStep.
void nameStep(Stage stage, int position, char character);
// Reports what the step going on does, for its explanation; draws nothing.
void report(const StepAction& action);
// The actions reported since the last nameStep: during a device's nameStep, those of the step
// it names.
std::span<const StepAction> reportedActions();
// Reads the equation, one word, from standard input; it is left shown at the cursor.
std::string readEquation();
// The run ends: the drawing is complete and the console is given back to the user. False when
// the drawing could not be written out (the device has said why on standard error).
bool endRun();
