// The Windows console device, for standard output that is a Windows console. Every drawing goes
// to the real console with the console's own calls as it is made, each cell written at its
// place in the console window (so that the window never jumps to a cursor moved outside it);
// the screen model beside it holds the whole drawing, and cells are read back from the model,
// so that the status lines the device puts on the console never find their way into the
// drawing. The model also lets the viewer show an earlier step and come back.
// A console window smaller than the drawing says on its last row how much room the drawing
// needs and shows, at the buffer's corner, a window of the model composed as on a terminal:
// the panel's columns and the text rows kept, the rest following the step shown. A typed
// equation is read key by key and edited with the line editor.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>

#include "devices/view/followed_view.h"
#include "input/typed_line.h"
#include "viewer/viewed_device.h"

class WindowsConsoleDevice : public ViewedDevice {
 public:
  // `output` is the handle from GetStdHandle(STD_OUTPUT_HANDLE), stored as it is.
  explicit WindowsConsoleDevice(HANDLE output);

  void setTextAttribute(std::uint16_t attribute) override;
  void write(std::string_view text) override;
  void hideCursor() override;
  void sleep(int milliseconds) override;
  bool endRun() override;
  bool readsAnswers() const override { return true; }

 private:
  // What the viewer asks of the device.
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override;
  void showStatus(const StatusArea& area) override;
  [[noreturn]] void quit() override;
  std::optional<std::string> readAnswer(const StatusArea& question) override;
  void holdKeys(bool hold) override;

  // What the viewed device leaves to the console.
  void takeConsole() override;
  void showBlank() override;
  void pauseBegins(int milliseconds) override;
  void showChangedCells() override;
  void showScreenInstead(const ScreenModel& from, const ScreenModel& to) override;
  void prepareKeyWait(KeyWait which) override;
  std::string readWord() override;

  // The next key's control; none for an event that is no key press.
  std::optional<Control> readControl();
  // Puts the console's own cursor on (x, y): where it is shown (the typed line) and at the end.
  void placeConsoleCursor(int x, int y);
  // Writes one cell as `screen` holds it, without moving the cursor.
  void writeCell(const ScreenModel& screen, int x, int y);
  void restoreRow(int row);
  // What the run drew since the last frame is followed.
  void frame();
  // The window holds the step shown (or the line typed); the notice and the status area are
  // put where they belong.
  void follow();
  // The columns of the console window (80 when the console cannot say).
  int windowColumns() const;
  // The status text or the notice on `row`, over the window's `columns`.
  void writeStatusLine(const std::string& text, int row, int columns);
  // Where model cell (x, y) stands in the console window; none where the window does not show
  // it.
  std::optional<COORD> placeOf(int x, int y) const;
  // The equation typed at the console, edited with the line editor.
  std::string readTypedEquation();
  void drawTypedLine();
  // The keys of an answer: those held first, then up to an Enter; none when the console can no
  // longer be read.
  std::vector<EditKeyPress> answerKeys();
  // A wait while practice plays: keys are held for the next answer, Esc alone quits.
  std::vector<Control> waitHolding(Clock::time_point deadline);
  // The key presses waiting in the console's buffer go to the held keys.
  void holdWaitingKeys();
  // One key pressed at the console; false when the console can no longer be read.
  bool readKey(KEY_EVENT_RECORD& key);
  // The next key pressed, as the line editor takes it; none when the console cannot be read.
  std::optional<std::vector<EditKeyPress>> readEditKeys();
  // Ends the program when Ctrl-C (or Ctrl-Break, or closing the window) has been pressed.
  void handleInterrupt();
  void restoreConsole();

  HANDLE output_;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO initial_{};
  CONSOLE_CURSOR_INFO initialCursor_{};
  Clock::time_point lastKeyLook_{};
  Clock::time_point lastFrame_{};
  // The status lines (on the window's rows) and the window of the model it shows.
  FollowedView followed_;
  struct ConsoleWindow {
    ViewWindow place;
    int columns = 0;
    int rows = 0;
    bool operator==(const ConsoleWindow&) const = default;
  };
  ConsoleWindow window_;
  // The line being typed, while it is.
  std::optional<TypedLine> prompt_;
  // Keys typed while practice played, or after an answer's Enter: the next answers' own.
  std::deque<KEY_EVENT_RECORD> held_;
  bool holding_ = false;
};
