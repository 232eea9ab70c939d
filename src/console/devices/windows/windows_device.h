// The Windows console device, for standard output that is a Windows console. Every drawing goes
// to the real console with the console's own calls as it is made; the screen model beside it
// holds what the console shows of the run (the cells within its buffer), and cells are read
// back from the model, so that the status line the viewer puts on the console never finds its
// way into the drawing. The model also lets the viewer show an earlier step and come back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "console/viewer/viewed_device.h"

class WindowsConsoleDevice : public ViewedDevice {
 public:
  // `output` is the handle from GetStdHandle(STD_OUTPUT_HANDLE), stored as it is.
  explicit WindowsConsoleDevice(HANDLE output);

  void setTextAttribute(std::uint16_t attribute) override;
  void setCursorPosition(int x, int y) override;
  void write(std::string_view text) override;
  void hideCursor() override;
  void sleep(int milliseconds) override;
  bool endRun() override;

 private:
  // What the viewer asks of the device.
  Clock::time_point now() override { return Clock::now(); }
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override;
  void showStatus(const std::string& text) override;
  [[noreturn]] void quit() override;

  // What the viewed device leaves to the console.
  void takeConsole() override;
  void presentClear() override;
  void pauseBegins(int) override;
  void presentChanges() override;
  void present(const ScreenModel& from, const ScreenModel& to) override;
  void keyWaitBegins(KeyWait which) override;
  std::string readWord() override;

  // The next key's control; none for an event that is no key press.
  std::optional<Control> readControl();
  // The row of the status line below `screen`'s drawing, or the window's last row.
  int statusRowFor(const ScreenModel& screen) const;
  // Writes one cell as `screen` holds it, without moving the cursor.
  void writeCell(const ScreenModel& screen, int x, int y);
  void restoreRow(int row);
  // Ends the program when Ctrl-C (or Ctrl-Break, or closing the window) has been pressed.
  void handleInterrupt();
  void restoreConsole();

  HANDLE output_;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  CONSOLE_SCREEN_BUFFER_INFO initial_{};
  CONSOLE_CURSOR_INFO initialCursor_{};
  // Text lands on the console only after a positioning that succeeded; after one that failed
  // (a cell outside the buffer) it is dropped instead of landing where the cursor happened to
  // stand.
  bool positioned_ = true;
  int statusRow_ = -1;
  std::string status_;
  Clock::time_point lastKeyLook_{};
};
