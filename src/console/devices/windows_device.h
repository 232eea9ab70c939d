// The Windows console device: the console calls on the real console, for standard output that
// is a Windows console. The console's screen buffer is the truth; cells are read back from it.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "console/device.h"
#include "console/devices/pace.h"

class WindowsConsoleDevice : public ConsoleDevice {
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
  std::string readEquation() override;
  bool endRun() override;

 private:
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
  int lowestRow_ = -1;
  Pace pace_;
};
