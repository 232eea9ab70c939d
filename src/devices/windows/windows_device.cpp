#include "devices/windows/windows_device.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <iostream>

#include "devices/windows/console_keys.h"
#include "input/keys.h"
#include "language/messages.h"
#include "screen/screen_difference.h"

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

static_assert(console_key::kBackspace == VK_BACK && console_key::kEnter == VK_RETURN &&
              console_key::kEscape == VK_ESCAPE && console_key::kSpace == VK_SPACE &&
              console_key::kPageUp == VK_PRIOR && console_key::kPageDown == VK_NEXT &&
              console_key::kEnd == VK_END && console_key::kHome == VK_HOME &&
              console_key::kLeft == VK_LEFT && console_key::kUp == VK_UP &&
              console_key::kRight == VK_RIGHT && console_key::kDown == VK_DOWN &&
              console_key::kInsert == VK_INSERT && console_key::kDelete == VK_DELETE);

// The terminal's bytes for a key pressed at the console, which input/keys.h reads.
std::string bytesOf(const KEY_EVENT_RECORD& key) {
  return consoleKeyBytes(key.wVirtualKeyCode, key.uChar.AsciiChar);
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

void WindowsConsoleDevice::placeConsoleCursor(int x, int y) {
  if (x >= 0 && y >= 0 && x <= kMaxConsoleCoordinate && y <= kMaxConsoleCoordinate)
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void WindowsConsoleDevice::write(std::string_view text) {
  const int x = screen_.cursorX();
  const int y = screen_.cursorY();
  // The model holds the whole drawing, as on a terminal; each cell reaches the console at its
  // place in the window, and those the window does not show, or that a status line covers,
  // reach the model alone.
  screen_.write(text);
  screen_.moveCursor(x + static_cast<int>(text.size()), y);
  for (int i = 0; i < static_cast<int>(text.size()); ++i) writeCell(screen_, x + i, y);
}

std::optional<COORD> WindowsConsoleDevice::placeOf(int x, int y) const {
  const int shownRows = std::max(window_.rows - window_.place.reservedRows, 0);
  const int column = viewPlace(x, window_.place.x, window_.place.fixedColumns, window_.columns);
  const int row = viewPlace(y, window_.place.y, window_.place.fixedRows, shownRows);
  if (column < 0 || row < 0 || column > kMaxConsoleCoordinate || row > kMaxConsoleCoordinate)
    return std::nullopt;
  return COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)};
}

void WindowsConsoleDevice::hideCursor() {
  ScreenDevice::hideCursor();
  CONSOLE_CURSOR_INFO info{100, FALSE};
  SetConsoleCursorInfo(output_, &info);
}

void WindowsConsoleDevice::showBlank() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info)) {
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(output_, ' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output_, initial_.wAttributes, cells, COORD{0, 0}, &done);
  }
  followed_.statusShown = followed_.noticeShown = {};  // the clear took them
  setCursorPosition(0, 0);
  follow();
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
  // The console window stays at the buffer's corner and shows the window of the model that
  // the device composes there: the panel's columns and the text rows kept, the rest following
  // the step, as on a terminal (a console window cannot keep a part of itself in place).
  const ConsoleWindow wanted{
      followed_.follow(focus, ::roomNeeded(screen_), columns, rows, true, prompt_.has_value()),
      columns, rows};
  if (info.srWindow.Left != 0 || info.srWindow.Top != 0) {
    const SMALL_RECT corner{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(output_, TRUE, &corner);
  }
  if (!(wanted == window_)) {
    // Another window of the model: every row it shows is drawn again.
    window_ = wanted;
    followed_.statusShown = followed_.noticeShown = {};
    for (int row = 0; row < rows; ++row) restoreRow(row);
  }
  const int lowest = screen_.lowestWrittenRow();
  const int shownRows = std::max(rows - window_.place.reservedRows, 0);
  followed_.placeLines(
      lowest < 0 ? -1 : lowestViewRow(lowest, window_.place.y, window_.place.fixedRows, shownRows),
      columns, rows, 0, [&](int row) { restoreRow(row); },
      [&](const std::string& text, int row) { writeStatusLine(text, row, columns); });
}

void WindowsConsoleDevice::writeStatusLine(const std::string& text, int row, int columns) {
  if (row < 0) return;
  const COORD at{0, static_cast<SHORT>(row)};
  const auto width = static_cast<DWORD>(columns);
  DWORD done = 0;
  FillConsoleOutputCharacterA(output_, ' ', width, at, &done);
  FillConsoleOutputAttribute(output_, initial_.wAttributes, width, at, &done);
  // UTF-16 for the console, so that a translation's letters show whatever its code page.
  const std::string line = shownLine(text);
  std::wstring wide(line.size(), L' ');
  const int length = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(std::max(length, 0)));
  if (wide.size() > width) wide.resize(width);
  WriteConsoleOutputCharacterW(output_, wide.data(), static_cast<DWORD>(wide.size()), at, &done);
  FillConsoleOutputAttribute(output_, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE,
                             static_cast<DWORD>(wide.size()), at, &done);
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
  if (const std::optional<KEY_EVENT_RECORD> key = keyPressed(record))
    return controlFor(bytesOf(*key));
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
  if (holding_ && deadline) return waitHolding(*deadline);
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

std::vector<Control> WindowsConsoleDevice::waitHolding(Clock::time_point deadline) {
  // While practice plays, keys are typed ahead for the next question: only Esc acts.
  const HANDLE handles[2] = {interruptEvent, keyboard_};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const DWORD timeout = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, timeout);
    if (woken == WAIT_OBJECT_0) handleInterrupt();
    if (woken != WAIT_OBJECT_0 + 1) return {};  // the deadline
    const std::size_t before = held_.size();
    holdWaitingKeys();
    for (std::size_t i = before; i < held_.size(); ++i)
      if (held_[i].wVirtualKeyCode == VK_ESCAPE) return {Control::Quit};
  }
}

void WindowsConsoleDevice::showChangedCells() {
  // A step shown again: its cells reach the console, and the window follows them.
  const std::vector<ScreenModel::Change> changes = screen_.takeChanges();
  for (const ScreenModel::Change& change : changes) {
    if (screen_.cell(change.x, change.y).looksLike(change.before)) continue;
    writeCell(screen_, change.x, change.y);
  }
  follow();
}

void WindowsConsoleDevice::writeCell(const ScreenModel& screen, int x, int y) {
  const std::optional<COORD> at = placeOf(x, y);
  if (!at || followed_.covers(at->Y)) return;
  const Cell& cell = screen.cell(x, y);
  const char c = cell.written ? displayByte(cell.ch) : ' ';
  const WORD attribute = cell.written ? cell.attribute : initial_.wAttributes;
  DWORD done = 0;
  WriteConsoleOutputCharacterA(output_, &c, 1, *at, &done);
  WriteConsoleOutputAttribute(output_, &attribute, 1, *at, &done);
}

void WindowsConsoleDevice::showScreenInstead(const ScreenModel& from, const ScreenModel& to) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  forEachDifference(from, to, info.dwSize.X, info.dwSize.Y,
                    [&](int x, int y) { writeCell(to, x, y); });
  follow();
}

void WindowsConsoleDevice::restoreRow(int row) {
  if (row < 0 || row >= window_.rows) return;
  // The row the window shows there: its cells as the model holds them, blanks where none.
  const COORD at{0, static_cast<SHORT>(row)};
  DWORD done = 0;
  FillConsoleOutputCharacterA(output_, ' ', static_cast<DWORD>(window_.columns), at, &done);
  FillConsoleOutputAttribute(output_, initial_.wAttributes, static_cast<DWORD>(window_.columns), at,
                             &done);
  if (row >= window_.rows - window_.place.reservedRows) return;
  const int y = modelPlace(row, window_.place.y, window_.place.fixedRows);
  for (int column = 0; column < window_.columns; ++column) {
    const int x = modelPlace(column, window_.place.x, window_.place.fixedColumns);
    if (x < screen_.rowWidth(y) && screen_.cell(x, y).written) writeCell(screen_, x, y);
  }
}

void WindowsConsoleDevice::showStatus(const StatusArea& area) {
  followed_.status = area;
  follow();
}

void WindowsConsoleDevice::quit() {
  restoreConsole();
  sayWhenQuitting();
  ExitProcess(0);
}

void WindowsConsoleDevice::pauseBegins(int milliseconds) {
  // Zero-delay pauses are followed no more often than a frame.
  if (milliseconds != 0 || Clock::now() - lastFrame_ >= kFrameInterval) frame();
}

void WindowsConsoleDevice::prepareKeyWait(KeyWait which) {
  frame();
  if (keyboard_ == INVALID_HANDLE_VALUE) return;
  held_.clear();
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

std::optional<std::vector<EditKeyPress>> WindowsConsoleDevice::readEditKeys() {
  KEY_EVENT_RECORD key{};
  if (!readKey(key)) return std::nullopt;
  // A key held down comes once with its count of repeats.
  const std::string bytes = bytesOf(key);
  return std::vector<EditKeyPress>(std::max<WORD>(key.wRepeatCount, 1), {editKeyFor(bytes), bytes});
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
  followed_.status = {tr(kPromptText)};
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
  return finish(typeEquation(
      *prompt_,
      [&] {
        drawTypedLine();
        frame();
        if (const std::optional<COORD> at = placeOf(screen_.cursorX(), screen_.cursorY()))
          placeConsoleCursor(at->X, at->Y);
      },
      [&] { return readEditKeys(); }, [&] { quit(); }));
}

std::vector<EditKeyPress> WindowsConsoleDevice::answerKeys() {
  std::vector<EditKeyPress> presses;
  // The keys held while the run played come first, then those typed since; a paste is taken
  // in batches up to its Enter, and its lines after that answer the next questions.
  DWORD waiting = 0;
  while (presses.size() < kAnswerBatch &&
         (presses.empty() || presses.back().first != EditKey::Enter)) {
    KEY_EVENT_RECORD key{};
    if (!held_.empty()) {
      key = held_.front();
      held_.pop_front();
    } else if (!presses.empty() &&
               !(GetNumberOfConsoleInputEvents(keyboard_, &waiting) && waiting > 0)) {
      break;
    } else if (!readKey(key)) {
      break;
    }
    // A key held down comes once with its count of repeats.
    const std::string bytes = bytesOf(key);
    presses.insert(presses.end(), std::max<WORD>(key.wRepeatCount, 1), {editKeyFor(bytes), bytes});
  }
  return presses;
}

void WindowsConsoleDevice::holdKeys(bool hold) {
  holding_ = hold && keyboard_ != INVALID_HANDLE_VALUE;
}

void WindowsConsoleDevice::holdWaitingKeys() {
  DWORD waiting = 0;
  while (GetNumberOfConsoleInputEvents(keyboard_, &waiting) && waiting > 0) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputA(keyboard_, &record, 1, &read) || read == 0) return;
    if (const std::optional<KEY_EVENT_RECORD> key = keyPressed(record)) held_.push_back(*key);
  }
}

std::optional<std::string> WindowsConsoleDevice::readAnswer(const StatusArea& question) {
  if (keyboard_ == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> answer = typeAnswer(
      kLongestAnswer,
      [&](const std::string& typed, std::size_t cursor, bool refused) {
        showStatus(answerArea(question, typed, cursor, refused));
      },
      [&]() -> std::optional<std::vector<EditKeyPress>> {
        std::vector<EditKeyPress> keys = answerKeys();
        if (keys.empty()) return std::nullopt;
        return keys;
      },
      [&] {
        showStatus({});
        quit();
      });
  holdWaitingKeys();  // what was typed after the answer's Enter is the next question's
  return answer;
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
  const int lowest = screen_.lowestWrittenRow();
  const int below =
      lowest < 0 ? 0 : lowestViewRow(lowest, window_.place.y, window_.place.fixedRows, INT_MAX) + 1;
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
