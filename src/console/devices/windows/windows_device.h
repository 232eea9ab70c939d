// The Windows console device: the console calls on the real console, for standard output that
// is a Windows console. The console's screen buffer is the truth; cells are read back from it.
// A copy of what the run wrote is kept beside it, so that the viewer's controls can show an
// earlier step and come back.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

#include "console/device.h"
#include "console/devices/memory/screen_model.h"
#include "console/viewer/viewer.h"

class WindowsConsoleDevice : public ConsoleDevice, private ViewerDevice {
 public:
  // `output` is the handle from GetStdHandle(STD_OUTPUT_HANDLE), stored as it is.
  explicit WindowsConsoleDevice(HANDLE output);

  void beginRun(const RunReplay& replay) override;
  void setTextAttribute(std::uint16_t attribute) override;
  void setCursorPosition(int x, int y) override;
  void write(std::string_view text) override;
  std::optional<char> readCharacterAtCursor() override;
  void hideCursor() override;
  void clearScreen() override;
  void waitKey() override;
  void sleep(int milliseconds) override;
  void nameStep(const StepLabel& label) override { viewer_.nameStep(label); }
  std::string readEquation() override;
  bool endRun() override;

 private:
  // What the viewer asks of the device.
  Clock::time_point now() override { return Clock::now(); }
  std::optional<Control> waitControl(std::optional<Clock::time_point> deadline) override;
  void show(std::optional<ScreenModel> screen) override;
  void showStatus(const std::string& text) override;
  [[noreturn]] void quit() override;

  const ScreenModel& shown() const { return replayShown_ ? *replayShown_ : written_; }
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
  // Where the next byte lands; outside the buffer when the last positioning failed, and then
  // text is dropped instead of landing where the cursor happened to stand.
  int cursorX_ = 0;
  int cursorY_ = 0;
  bool positioned_ = true;
  int keyWaits_ = 0;
  ScreenModel written_;  // what the run wrote, as the console shows it
  std::optional<ScreenModel> replayShown_;
  int statusRow_ = -1;
  Clock::time_point lastKeyLook_{};
  Viewer viewer_{*this};
};
