#include "console/devices/windows/windows_device.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>

#include "console/devices/memory/screen_difference.h"

namespace {
// The highest column and row a console cell can have: its coordinates are 16-bit.
constexpr int kMaxConsoleCoordinate = 32767;

std::atomic<int> interrupted{0};
HANDLE interruptEvent = nullptr;

BOOL WINAPI noteInterrupt(DWORD type) {
  // Ctrl-C and Ctrl-Break end the run as SIGINT would; closing the window as SIGHUP.
  interrupted = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT ? 2 : 1;
  if (interruptEvent) SetEvent(interruptEvent);
  return TRUE;
}

// What a key asks of the viewer, by its virtual key code and its character.
Control controlFor(const KEY_EVENT_RECORD& key) {
  switch (key.wVirtualKeyCode) {
    case VK_SPACE:
      return Control::PlayPause;
    case VK_RIGHT:
      return Control::Forward;
    case VK_LEFT:
      return Control::Back;
    case VK_HOME:
      return Control::Restart;
    case VK_ESCAPE:
      return Control::Quit;
    default:
      break;
  }
  switch (key.uChar.AsciiChar) {
    case '.':
      return Control::Forward;
    case ',':
      return Control::Back;
    case '+':
      return Control::Faster;
    case '-':
      return Control::Slower;
    case '1':
      return Control::NormalSpeed;
    case 'r':
      return Control::Restart;
    case 'q':
      return Control::Quit;
    case '?':
      return Control::Help;
    default:
      return Control::Other;
  }
}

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

void WindowsConsoleDevice::takeConsole() {
  screen_.trackChanges(true);  // what a step shown again changes reaches the console
  GetConsoleScreenBufferInfo(output_, &initial_);
  GetConsoleCursorInfo(output_, &initialCursor_);
  interruptEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(noteInterrupt, TRUE);
  // Keys come from the console itself, also when standard input is redirected.
  keyboard_ = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

void WindowsConsoleDevice::setTextAttribute(std::uint16_t attribute) {
  ScreenDevice::setTextAttribute(attribute);
  SetConsoleTextAttribute(output_, attribute);
}

void WindowsConsoleDevice::setCursorPosition(int x, int y) {
  ScreenDevice::setCursorPosition(x, y);
  positioned_ =
      x >= 0 && y >= 0 && x <= kMaxConsoleCoordinate && y <= kMaxConsoleCoordinate &&
      SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void WindowsConsoleDevice::write(std::string_view text) {
  const int x = screen_.cursorX();
  const int y = screen_.cursorY();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const int room =
      positioned_ && GetConsoleScreenBufferInfo(output_, &info) ? info.dwSize.X - x : 0;
  // Nothing wraps: what lies beyond the buffer's last column is not written, on the console
  // or in the model.
  const std::string_view fits = text.substr(0, static_cast<std::size_t>(std::max(room, 0)));
  screen_.write(fits);
  screen_.moveCursor(x + static_cast<int>(text.size()), y);
  if (fits.size() < text.size()) positioned_ = false;
  if (fits.empty()) return;
  std::string shown(fits);
  for (char& c : shown) c = displayByte(c);
  DWORD written = 0;
  WriteConsoleA(output_, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
}

void WindowsConsoleDevice::hideCursor() {
  ScreenDevice::hideCursor();
  CONSOLE_CURSOR_INFO info{100, FALSE};
  SetConsoleCursorInfo(output_, &info);
}

void WindowsConsoleDevice::presentClear() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(output_, ' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output_, initial_.wAttributes, cells, COORD{0, 0}, &done);
  }
  setCursorPosition(0, 0);
}

void WindowsConsoleDevice::handleInterrupt() {
  if (const int signal = interrupted.load()) {
    restoreConsole();
    ExitProcess(static_cast<UINT>(128 + signal));
  }
}

std::optional<Control> WindowsConsoleDevice::readControl() {
  INPUT_RECORD record{};
  DWORD read = 0;
  if (!ReadConsoleInputA(keyboard_, &record, 1, &read) || read == 0) return Control::NoKeyboard;
  if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
      !isModifierOnly(record.Event.KeyEvent))
    return controlFor(record.Event.KeyEvent);
  return std::nullopt;  // a key let go, a modifier, the mouse, a resize
}

std::vector<Control> WindowsConsoleDevice::waitControls(std::optional<Clock::time_point> deadline) {
  const auto start = Clock::now();
  // A zero-delay pause looks for keys no more often than a frame.
  if (deadline && *deadline <= start && start - lastKeyLook_ < kFrameInterval) return {};
  lastKeyLook_ = start;
  const HANDLE handles[2] = {interruptEvent, keyboard_};
  const DWORD count = keyboard_ == INVALID_HANDLE_VALUE ? 1 : 2;
  if (count == 1 && !deadline) return {Control::NoKeyboard};
  for (;;) {
    DWORD timeout = INFINITE;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    }
    const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, timeout);
    if (woken == WAIT_OBJECT_0) handleInterrupt();
    if (woken != WAIT_OBJECT_0 + 1) return {};  // the deadline
    const std::optional<Control> first = readControl();
    if (!first) continue;
    // The rest of a burst: every key event already there.
    std::vector<Control> controls = {*first};
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(keyboard_, &waiting) && waiting > 0) {
      if (const std::optional<Control> next = readControl()) controls.push_back(*next);
    }
    return controls;
  }
}

void WindowsConsoleDevice::presentChanges() {
  for (const ScreenModel::Change& change : screen_.takeChanges()) {
    if (!screen_.cell(change.x, change.y).looksLike(change.before))
      writeCell(screen_, change.x, change.y);
  }
  // The status line stays below the drawing when that has grown or shrunk.
  if (statusRow_ >= 0 && statusRow_ != statusRowFor(screen_)) showStatus(status_);
}

void WindowsConsoleDevice::writeCell(const ScreenModel& screen, int x, int y) {
  const Cell& cell = screen.cell(x, y);
  const COORD at{static_cast<SHORT>(x), static_cast<SHORT>(y)};
  const char c = cell.written ? displayByte(cell.ch) : ' ';
  const WORD attribute = cell.written ? cell.attribute : initial_.wAttributes;
  DWORD done = 0;
  WriteConsoleOutputCharacterA(output_, &c, 1, at, &done);
  WriteConsoleOutputAttribute(output_, &attribute, 1, at, &done);
}

void WindowsConsoleDevice::present(const ScreenModel& from, const ScreenModel& to) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  forEachDifference(from, to, info.dwSize.X, info.dwSize.Y,
                    [&](int x, int y) { writeCell(to, x, y); });
}

void WindowsConsoleDevice::restoreRow(int row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (row < 0 || !GetConsoleScreenBufferInfo(output_, &info)) return;
  for (int x = 0; x < info.dwSize.X; ++x) writeCell(screen_, x, row);
}

int WindowsConsoleDevice::statusRowFor(const ScreenModel& screen) const {
  // The row below the drawing, or the window's last row.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return -1;
  return std::min<int>(screen.lowestWrittenRow() + 1, info.srWindow.Bottom);
}

void WindowsConsoleDevice::showStatus(const std::string& text) {
  restoreRow(statusRow_);
  statusRow_ = -1;
  status_ = text;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (text.empty() || !GetConsoleScreenBufferInfo(output_, &info)) return;
  statusRow_ = statusRowFor(screen_);
  const std::string line = text.substr(0, static_cast<std::size_t>(info.dwSize.X));
  const COORD at{0, static_cast<SHORT>(statusRow_)};
  DWORD done = 0;
  WriteConsoleOutputCharacterA(output_, line.data(), static_cast<DWORD>(line.size()), at, &done);
  FillConsoleOutputAttribute(output_, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE,
                             static_cast<DWORD>(line.size()), at, &done);
}

void WindowsConsoleDevice::quit() {
  restoreRow(statusRow_);
  statusRow_ = -1;
  restoreConsole();
  ExitProcess(0);
}

void WindowsConsoleDevice::pauseBegins(int) {
  screen_.takeChanges();  // every drawing is on the console as it is made
}

void WindowsConsoleDevice::keyWaitBegins(KeyWait) {
  screen_.takeChanges();
  // Only a key pressed from now on counts.
  if (keyboard_ != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(keyboard_);
}

void WindowsConsoleDevice::sleep(int milliseconds) {
  ViewedDevice::sleep(milliseconds);
  handleInterrupt();
}

std::string WindowsConsoleDevice::readWord() {
  std::string word;
  DWORD mode = 0;
  const bool typed = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
  const int x = screen_.cursorX();
  const int y = screen_.cursorY();
  std::cin >> word;  // typed at the console, it shows through the console's own echo
  handleInterrupt();
  if (typed) {
    // The console's echo put it there; the model gets it too.
    screen_.moveCursor(x, y);
    screen_.write(word);
  } else {
    write(word);
  }
  return word;
}

void WindowsConsoleDevice::restoreConsole() {
  restoreRow(statusRow_);
  statusRow_ = -1;
  SetConsoleTextAttribute(output_, initial_.wAttributes);
  SetConsoleCursorInfo(output_, &initialCursor_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const int lowest = screen_.lowestWrittenRow();
  if (GetConsoleScreenBufferInfo(output_, &info) && lowest + 1 < info.dwSize.Y) {
    SetConsoleCursorPosition(output_, COORD{0, static_cast<SHORT>(lowest + 1)});
  }
}

bool WindowsConsoleDevice::endRun() {
  restoreConsole();
  return true;
}
