/*
 * Runs the program's output on a real Windows console and keeps no copy of the screen. beginRun
 * saves the console's colours and cursor, creates the interrupt event and opens the keyboard, so
 * it has to come before the waits; restoreConsole puts the saved look back at the end. Ctrl-C and
 * its like arrive on another thread, which only leaves a number and sets the event. The waits wake
 * on that event, and handleInterrupt then ends the program from the run's own thread.
 */
#include "console/devices/windows_device.h"

#include <cstdlib>
#include <iostream>

#include "console/devices/screen_model.h"

namespace {
// Written on the thread Windows starts for the handler and read on the run's thread, hence atomic;
// 0 means nothing has come.
std::atomic<int> interrupted{0};
HANDLE interruptEvent = nullptr;

BOOL WINAPI noteInterrupt(DWORD type) {
  // Ctrl-C and Ctrl-Break end the run as SIGINT would; closing the window as SIGHUP.
  interrupted = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT ? 2 : 1;
  // The number is stored before the event is set, so a wait that wakes finds it.
  if (interruptEvent) SetEvent(interruptEvent);
  // For Ctrl-C and Ctrl-Break, TRUE keeps the default handler from ending the process before the
  // console is restored.
  return TRUE;
}

// Shift, Ctrl or a lock key sends a key press of its own; waitKey passes over these.
bool isModifierOnly(const KEY_EVENT_RECORD& key) {
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}
}  // namespace

WindowsConsoleDevice::WindowsConsoleDevice(HANDLE output) : output_(output) {}

void WindowsConsoleDevice::beginRun(const RunReplay&) {
  // Read before the run changes anything: clearScreen also fills with these colours.
  GetConsoleScreenBufferInfo(output_, &initial_);
  GetConsoleCursorInfo(output_, &initialCursor_);
  // Manual reset: once set it stays set, so an interrupt that comes between two waits still ends
  // the next one.
  interruptEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(noteInterrupt, TRUE);
  // Keys come from the console itself, also when standard input is redirected.
  keyboard_ = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

void WindowsConsoleDevice::setTextAttribute(std::uint16_t attribute) {
  SetConsoleTextAttribute(output_, attribute);
}

void WindowsConsoleDevice::setCursorPosition(int x, int y) {
  cursorX_ = x;
  cursorY_ = y;
  // The range test comes first, so the casts to SHORT are reached only by coordinates that passed
  // it.
  positioned_ =
      x >= 0 && y >= 0 && x <= kMaxCoordinate && y <= kMaxCoordinate &&
      SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void WindowsConsoleDevice::write(std::string_view text) {
  const int x = cursorX_;
  // Advances by the whole text even when some or all of it is dropped.
  cursorX_ += static_cast<int>(text.size());
  if (!positioned_ || text.empty()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  // Nothing wraps: what lies beyond the buffer's last column is not written.
  const int room = info.dwSize.X - x;
  if (room <= 0) return;
  std::string shown(text.substr(0, static_cast<std::size_t>(room)));
  for (char& c : shown) c = displayByte(c);
  DWORD written = 0;
  WriteConsoleA(output_, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
  if (cursorY_ > lowestRow_) lowestRow_ = cursorY_;
  // In a buffer 80 columns wide, five characters at column 78 have room for two; the rest is cut,
  // and later text is dropped until a positioning succeeds.
  if (static_cast<int>(shown.size()) < static_cast<int>(text.size())) positioned_ = false;
}

std::optional<char> WindowsConsoleDevice::readCharacterAtCursor() {
  if (output_ == INVALID_HANDLE_VALUE) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return std::nullopt;
  char c = 0;
  DWORD count = 0;
  // Reads at the console's own cursor, not at cursorX_ and cursorY_, which may name a cell outside
  // the buffer.
  if (!ReadConsoleOutputCharacterA(output_, &c, 1, info.dwCursorPosition, &count) || count != 1)
    return std::nullopt;
  return c;
}

void WindowsConsoleDevice::hideCursor() {
  CONSOLE_CURSOR_INFO info{100, FALSE};
  SetConsoleCursorInfo(output_, &info);
}

void WindowsConsoleDevice::clearScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(output_, ' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output_, initial_.wAttributes, cells, COORD{0, 0}, &done);
  }
  setCursorPosition(0, 0);
  // With nothing drawn, restoreConsole puts the cursor on row -1 + 1 = 0.
  lowestRow_ = -1;
  pace_.restart();
}

void WindowsConsoleDevice::handleInterrupt() {
  if (const int signal = interrupted.load()) {
    restoreConsole();
    // The exit code is 130 for Ctrl-C or Ctrl-Break and 129 for the other events.
    ExitProcess(static_cast<UINT>(128 + signal));
  }
}

void WindowsConsoleDevice::waitKey() {
  const HANDLE keys = keyboard_;
  if (keys == INVALID_HANDLE_VALUE) return;
  // Only a key pressed from now on counts.
  FlushConsoleInputBuffer(keys);
  const HANDLE handles[2] = {keys, interruptEvent};
  for (;;) {
    // Any other outcome is the interrupt, which does not return from handleInterrupt, or a failed
    // wait, which ends the key wait.
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
      handleInterrupt();
      return;
    }
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!ReadConsoleInputA(keys, &record, 1, &count) || count == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !isModifierOnly(record.Event.KeyEvent))
      break;
  }
  pace_.restart();
}

void WindowsConsoleDevice::sleep(int milliseconds) {
  const auto deadline = pace_.next(milliseconds);
  for (;;) {
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on waits of 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Pace::Clock::now());
    if (left.count() <= 0) break;
    if (WaitForSingleObject(interruptEvent, static_cast<DWORD>(left.count())) == WAIT_OBJECT_0)
      handleInterrupt();
  }
  // Catches an interrupt also when the deadline had already passed and the loop never waited.
  handleInterrupt();
}

std::string WindowsConsoleDevice::readEquation() {
  std::string word;
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle; for redirected input nothing is echoed, so
  // the word is written below.
  const bool typed = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
  std::cin >> word;  // typed at the console, it shows through the console's own echo
  handleInterrupt();
  if (!typed) write(word);
  pace_.restart();
  return word;
}

void WindowsConsoleDevice::restoreConsole() {
  SetConsoleTextAttribute(output_, initial_.wAttributes);
  SetConsoleCursorInfo(output_, &initialCursor_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // When the drawing reaches the buffer's last row there is no row below it, and the cursor stays
  // where it is.
  if (GetConsoleScreenBufferInfo(output_, &info) && lowestRow_ + 1 < info.dwSize.Y) {
    SetConsoleCursorPosition(output_, COORD{0, static_cast<SHORT>(lowestRow_ + 1)});
  }
}

bool WindowsConsoleDevice::endRun() {
  restoreConsole();
  return true;
}
