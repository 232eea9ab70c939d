#include "console/devices/windows/windows_device.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>

#include "console/devices/memory/screen_difference.h"
#include "console/devices/windows/console_keys.h"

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

// The width and height of a console window.
int widthOf(const SMALL_RECT& window) {
  return window.Right - window.Left + 1;
}
int heightOf(const SMALL_RECT& window) {
  return window.Bottom - window.Top + 1;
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

// The key pressed that an input event is; none for a key let go, a modifier alone, the mouse or
// a resize.
std::optional<KEY_EVENT_RECORD> keyPressed(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown ||
      isModifierOnly(record.Event.KeyEvent))
    return std::nullopt;
  return record.Event.KeyEvent;
}
}  // namespace

WindowsConsoleDevice::WindowsConsoleDevice(HANDLE output) : output_(output) {}

void WindowsConsoleDevice::takeConsole() {
  screen_.trackChanges(true);  // what each frame changed is what the window follows
  screen_.keepFigures();       // the room the drawing needs is asked at every frame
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
  // Only the model's cursor moves: the console's, put outside the console window, would drag
  // the window along. The cells are written at their places instead.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  positioned_ = x >= 0 && y >= 0 && GetConsoleScreenBufferInfo(output_, &info) &&
                x < info.dwSize.X && y < info.dwSize.Y;
}

void WindowsConsoleDevice::placeConsoleCursor(int x, int y) {
  if (x >= 0 && y >= 0 && x <= kMaxConsoleCoordinate && y <= kMaxConsoleCoordinate)
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void WindowsConsoleDevice::write(std::string_view text) {
  const int x = screen_.cursorX();
  const int y = screen_.cursorY();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const int room =
      positioned_ && GetConsoleScreenBufferInfo(output_, &info) ? info.dwSize.X - x : 0;
  // Nothing wraps: what lies beyond the buffer's last column is not written, on the console
  // or in the model; the room it asks for is kept, up to its last cell that shows something.
  const std::string_view fits = text.substr(0, static_cast<std::size_t>(std::max(room, 0)));
  for (std::size_t i = text.size(); i > fits.size(); --i) {
    if (text[i - 1] != ' ' || (screen_.attribute() & 0xF0) != 0) {
      dropped_.columns = std::max(dropped_.columns, x + static_cast<int>(i));
      dropped_.rows = std::max(dropped_.rows, y + 2);
      break;
    }
  }
  screen_.write(fits);
  screen_.moveCursor(x + static_cast<int>(text.size()), y);
  if (fits.size() < text.size()) positioned_ = false;
  // The notice keeps its row: the cells there reach the model alone.
  if (fits.empty() || followed_.noticeShown.covers(y)) return;
  std::string shown(fits);
  for (char& c : shown) c = displayByte(c);
  const COORD at{static_cast<SHORT>(x), static_cast<SHORT>(y)};
  DWORD done = 0;
  WriteConsoleOutputCharacterA(output_, shown.data(), static_cast<DWORD>(shown.size()), at, &done);
  FillConsoleOutputAttribute(output_, screen_.attribute(), static_cast<DWORD>(shown.size()), at,
                             &done);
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
  followed_.statusShown = followed_.noticeShown = {};  // the clear took them
  dropped_ = {};
  setCursorPosition(0, 0);
  follow();
}

Room WindowsConsoleDevice::roomNeeded() const {
  Room room = ::roomNeeded(screen_);
  room.columns = std::max(room.columns, dropped_.columns);
  room.rows = std::max(room.rows, dropped_.rows);
  return room;
}

int WindowsConsoleDevice::windowColumns() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return GetConsoleScreenBufferInfo(output_, &info) ? widthOf(info.srWindow) : 80;
}

void WindowsConsoleDevice::frame() {
  screen_.takeChanges();
  follow();
  lastFrame_ = Clock::now();
}

void WindowsConsoleDevice::follow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const int columns = widthOf(info.srWindow);
  const int rows = heightOf(info.srWindow);
  StepFocus focus = shownFocus();
  if (prompt_) {
    // While the line is typed the window holds its whole field.
    const CellAt at = typedLineFocus(*prompt_, columns);
    focus = {at.x, at.y, -1};
  }
  // Where the buffer is larger than the window, the window holds the step's action: the
  // console's window is one rectangle of its buffer, so no part of it can stay behind.
  const ViewWindow place = followed_.follow(focus, roomNeeded(), columns, rows, false);
  SMALL_RECT window{};
  window.Left = static_cast<SHORT>(std::clamp(place.x, 0, std::max(info.dwSize.X - columns, 0)));
  window.Top = static_cast<SHORT>(std::clamp(place.y, 0, std::max(info.dwSize.Y - rows, 0)));
  window.Right = static_cast<SHORT>(window.Left + columns - 1);
  window.Bottom = static_cast<SHORT>(window.Top + rows - 1);
  if (window.Left != info.srWindow.Left || window.Top != info.srWindow.Top)
    SetConsoleWindowInfo(output_, TRUE, &window);
  const int lowest = screen_.lowestWrittenRow();
  followed_.placeLines(
      lowest < 0 ? -1 : lowestViewRow(lowest, window.Top, 0, rows - place.reservedRows), columns,
      rows, window.Top, [&](int row) { restoreRow(row); },
      [&](const std::string& text, int row) { writeStatusLine(text, row, window); });
}

void WindowsConsoleDevice::writeStatusLine(const std::string& text, int row,
                                           const SMALL_RECT& window) {
  if (row < 0) return;
  const COORD at{window.Left, static_cast<SHORT>(row)};
  const auto width = static_cast<DWORD>(widthOf(window));
  DWORD done = 0;
  FillConsoleOutputCharacterA(output_, ' ', width, at, &done);
  FillConsoleOutputAttribute(output_, initial_.wAttributes, width, at, &done);
  std::string line = text.substr(0, width);
  for (char& c : line) c = displayByte(c);
  WriteConsoleOutputCharacterA(output_, line.data(), static_cast<DWORD>(line.size()), at, &done);
  FillConsoleOutputAttribute(output_, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE,
                             static_cast<DWORD>(line.size()), at, &done);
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
  if (const std::optional<KEY_EVENT_RECORD> key = keyPressed(record)) return controlFor(*key);
  return std::nullopt;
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
  // A step shown again: its cells reach the console, and the window follows them.
  const std::vector<ScreenModel::Change> changes = screen_.takeChanges();
  for (const ScreenModel::Change& change : changes) {
    if (screen_.cell(change.x, change.y).looksLike(change.before)) continue;
    if (!followed_.covers(change.y)) writeCell(screen_, change.x, change.y);
  }
  follow();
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
  forEachDifference(from, to, info.dwSize.X, info.dwSize.Y, [&](int x, int y) {
    if (!followed_.covers(y)) writeCell(to, x, y);
  });
  follow();
}

void WindowsConsoleDevice::restoreRow(int row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (row < 0 || !GetConsoleScreenBufferInfo(output_, &info)) return;
  for (int x = 0; x < info.dwSize.X; ++x) writeCell(screen_, x, row);
}

void WindowsConsoleDevice::showStatus(const StatusArea& area) {
  followed_.status = area;
  follow();
}

void WindowsConsoleDevice::quit() {
  restoreConsole();
  ExitProcess(0);
}

void WindowsConsoleDevice::pauseBegins(int milliseconds) {
  // Zero-delay pauses are followed no more often than a frame.
  if (milliseconds != 0 || Clock::now() - lastFrame_ >= kFrameInterval) frame();
}

void WindowsConsoleDevice::keyWaitBegins(KeyWait which) {
  frame();
  if (keyboard_ == INVALID_HANDLE_VALUE) return;
  if (which == KeyWait::First) {
    FlushConsoleInputBuffer(keyboard_);  // what was typed before the run is not for it
    return;
  }
  // The keys of the animation are read, not lost: a quit key among them ends the run; the
  // others are dropped, so that an impatient key cannot skip the result.
  DWORD waiting = 0;
  while (GetNumberOfConsoleInputEvents(keyboard_, &waiting) && waiting > 0) {
    if (readControl() == Control::Quit) quit();
  }
}

void WindowsConsoleDevice::sleep(int milliseconds) {
  ViewedDevice::sleep(milliseconds);
  handleInterrupt();
}

bool WindowsConsoleDevice::readKey(KEY_EVENT_RECORD& key) {
  if (keyboard_ == INVALID_HANDLE_VALUE) return false;
  const HANDLE handles[2] = {interruptEvent, keyboard_};
  for (;;) {
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) handleInterrupt();
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputA(keyboard_, &record, 1, &read) || read == 0) return false;
    if (const std::optional<KEY_EVENT_RECORD> pressed = keyPressed(record)) {
      key = *pressed;
      return true;
    }
  }
}

void WindowsConsoleDevice::drawTypedLine() {
  const TypedField field = layOutField(*prompt_, windowColumns());
  setCursorPosition(prompt_->x, prompt_->y);
  write(field.cells);
  const int end = prompt_->x + prompt_->shown;
  if (field.erased > 0) {
    screen_.erase(end, prompt_->y, field.erased);
    for (int x = end; x < end + field.erased; ++x) writeCell(screen_, x, prompt_->y);
  }
  setCursorPosition(field.cursorX, prompt_->y);
}

std::string WindowsConsoleDevice::readTypedEquation() {
  prompt_ = TypedLine{{}, screen_.cursorX(), screen_.cursorY()};
  followed_.status = {kPromptText};
  CONSOLE_CURSOR_INFO cursor = initialCursor_;
  cursor.bVisible = TRUE;
  SetConsoleCursorInfo(output_, &cursor);
  const auto finish = [&](std::string word) {
    // Row 1 shows the equation alone, from where the typing began.
    prompt_->editor.clear();
    drawTypedLine();
    write(word);
    prompt_.reset();
    followed_.status = {};
    return word;
  };
  for (;;) {
    drawTypedLine();
    frame();
    placeConsoleCursor(screen_.cursorX(), screen_.cursorY());
    KEY_EVENT_RECORD key{};
    if (!readKey(key)) return finish(prompt_->editor.line());
    const char byte = key.uChar.AsciiChar;
    for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) {
      const TypedKey typed = pressKey(*prompt_, editKeyFor(key), std::string_view(&byte, 1));
      if (std::holds_alternative<QuitTyping>(typed)) quit();
      if (const std::string* word = std::get_if<std::string>(&typed)) return finish(*word);
    }
  }
}

std::string WindowsConsoleDevice::readWord() {
  DWORD mode = 0;
  if (keyboard_ != INVALID_HANDLE_VALUE && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))
    return readTypedEquation();
  std::string word;
  std::cin >> word;
  handleInterrupt();
  write(word);
  return word;
}

void WindowsConsoleDevice::restoreConsole() {
  // The status lines leave no trace.
  followed_.removeLines([&](int row) { restoreRow(row); });
  SetConsoleTextAttribute(output_, initial_.wAttributes);
  SetConsoleCursorInfo(output_, &initialCursor_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const int below = screen_.lowestWrittenRow() + 1;
  if (below < info.dwSize.Y) {
    placeConsoleCursor(0, below);
  } else {
    // The drawing reaches the buffer's last row: one line feed there makes room for the prompt.
    placeConsoleCursor(0, info.dwSize.Y - 1);
    DWORD written = 0;
    WriteConsoleA(output_, "\n", 1, &written, nullptr);
  }
}

bool WindowsConsoleDevice::endRun() {
  restoreConsole();
  return true;
}
