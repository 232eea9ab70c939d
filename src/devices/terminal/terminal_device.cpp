#include "devices/terminal/terminal_device.h"

#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "devices/recording/recorder.h"
#include "input/keys.h"
#include "language/messages.h"
#include "platform/locale_charset.h"
#include "platform/posix_signals.h"
#include "platform/standard_input.h"
#include "platform/system_language.h"

namespace {
// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr auto kEscapeWait = std::chrono::milliseconds(30);
// A frame's changes keep their room for the next frame up to this many: a frame of a zero-delay
// run changes up to a hundred thousand cells, and fresh room for them each time costs more than
// listing them.
constexpr std::size_t kKeptFrameChanges = 1 << 18;

// A long run's large buffers (the model's rows, a frame's changes) are mapped apart and given
// back whole when freed. By default glibc raises that threshold after the first large free, and
// the buffers then leave holes in the heap that the run's many small blocks of steps never
// fill: a long run took up to a tenth more memory than it used, by chance of its timing.
void keepLargeBuffersApart() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
}  // namespace

TerminalDevice::TerminalDevice(int outputFd, bool colour, std::unique_ptr<Recorder> recorder,
                               ByteSink* sink)
    : outputFd_(outputFd),
      descriptor_(outputFd),
      sink_(sink ? *sink : descriptor_),
      recorder_(std::move(recorder)) {
  view_.colour = colour;
  // The area's ellipsis is one character only where the terminal's characters are UTF-8.
  followed_.ellipsis = messagesWriteUtf8() ? "\u2026" : "...";
  if (recorder_) {
    readTerminalSize();
    recorder_->start(view_.columns, view_.rows, RecordingClock::Real);
  }
}

TerminalDevice::~TerminalDevice() {
  if (begun_ && !ended_) restoreTerminal();
}

void TerminalDevice::takeConsole() {
  keepLargeBuffersApart();
  begun_ = true;
  watchSignals();
  readTerminalSize();
  screen_.trackChanges(true);
  screen_.keepFigures();  // the room the drawing needs is asked at every frame
  ttyFd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  modesSaved_ = ttyFd_ >= 0 && ::tcgetattr(ttyFd_, &savedModes_) == 0;
  enterRunModes();
}

void TerminalDevice::enterRunModes() {
  if (!modesSaved_) return;
  termios modes = savedModes_;
  // No echo and no line editing: keys come one by one and never land on the drawing.
  // Ctrl-C and Ctrl-Z still raise their signals.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(ttyFd_, TCSANOW, &modes);
}

void TerminalDevice::readTerminalSize() {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    view_.columns = size.ws_col;
    view_.rows = size.ws_row;
  }
}

void TerminalDevice::send(const std::string& bytes) {
  pauseClock_.reset();  // a write may wait for the terminal
  if (bytes.empty()) return;
  if (recorder_) recorder_->output(bytes);
  // The recording keeps UTF-8; the terminal gets its locale's bytes.
  sink_.send(forLocale(bytes));
}

void TerminalDevice::sendFrame(std::string bytes, int rows) {
  // A frame that changes several rows is shown whole where the terminal can.
  encodeFrame(bytes, rows);
  send(bytes);
}

bool TerminalDevice::follow() {
  StepFocus focus = shownFocus();
  if (prompt_) {
    // While the line is typed the view holds its whole field.
    const CellAt at = ::typedLineFocus(*prompt_, view_.columns);
    focus = {at.x, at.y, -1};
  }
  const ViewWindow window = followed_.follow(focus, roomNeeded(screen_), view_.columns, view_.rows,
                                             true, prompt_.has_value());
  // Rows that become reserved or free are drawn again with the status lines.
  const bool moved = window.x != view_.originX || window.y != view_.originY ||
                     window.fixedColumns != view_.fixedColumns ||
                     window.fixedRows != view_.fixedRows;
  view_.originX = window.x;
  view_.originY = window.y;
  view_.fixedColumns = window.fixedColumns;
  view_.fixedRows = window.fixedRows;
  view_.reservedRows = window.reservedRows;
  return moved;
}

int TerminalDevice::encodeWindow(std::string& bytes) {
  view_.coveredRow = -1;
  encodeRedraw(screen_, view_, bytes);
  followed_.statusShown = followed_.noticeShown = {};  // the clear took them
  encodeStatusLines(bytes);
  return 2;
}

void TerminalDevice::encodeStatusLines(std::string& bytes) {
  // The rows the lines leave are given back in full, the covered ones included.
  view_.coveredRow = -1;
  const int shown = std::max(view_.rows - view_.reservedRows, 0);
  const int lowest = screen_.lowestWrittenRow();
  followed_.placeLines(
      lowest < 0 ? -1 : lowestViewRow(lowest, view_.originY, view_.fixedRows, shown), view_.columns,
      view_.rows, 0, [&](int row) { encodeRow(screen_, row, view_, bytes); },
      [&](const std::string& text, int row) {
        encodeStatus(text, row, view_, bytes, followed_.ellipsis);
      });
  view_.coveredRow = followed_.statusShown.row;
  view_.coveredRows = static_cast<int>(followed_.statusShown.lines.size());
}

void TerminalDevice::redraw() {
  readTerminalSize();
  if (prompt_) drawTypedLine();
  std::string bytes;
  screen_.takeChanges();
  follow();
  const int rows = encodeWindow(bytes);
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
}

void TerminalDevice::showBlank() {
  redraw();
}

void TerminalDevice::flush() {
  screen_.takeChanges(frameChanges_);
  std::string bytes;
  int rows = 0;
  if (follow()) {
    rows = encodeWindow(bytes);
  } else {
    rows = encodeListedChanges(screen_, frameChanges_, view_, bytes);
    const StatusLines before = followed_.statusShown;
    encodeStatusLines(bytes);
    if (followed_.statusShown != before)
      rows += static_cast<int>(before.lines.size() + followed_.statusShown.lines.size());
  }
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
  lastFlush_ = Clock::now();
  // The room of a frame that drew a whole long equation is not kept for the next ones.
  if (frameChanges_.capacity() > kKeptFrameChanges)
    frameChanges_ = std::vector<ScreenModel::Change>();
}

void TerminalDevice::handleSignals() {
  if (const int signal = endingSignal()) {
    flush();
    restoreTerminal();
    endBySignal(signal);
  }
  if (takeSuspend()) {
    // The shell gets the terminal as it was; on return the run's modes and drawing come back.
    flush();
    restoreTerminal();
    suspendNow();
    enterRunModes();
    takeResize();
    redraw();
    restartPace();
  }
  if (takeResize()) redraw();
}

void TerminalDevice::restoreTerminal() {
  std::string bytes;
  // The status lines leave no trace: their rows get the model's cells back.
  view_.reservedRows = 0;
  view_.coveredRow = -1;
  followed_.removeLines([&](int row) { encodeRow(screen_, row, view_, bytes); });
  encodeRestore(screen_, view_, bytes);
  send(bytes);
  if (modesSaved_) ::tcsetattr(ttyFd_, TCSADRAIN, &savedModes_);
}

void TerminalDevice::pauseBegins(int milliseconds) {
  const auto now = Clock::now();
  if (milliseconds != 0 || now - lastFlush_ >= kFrameInterval) {
    flush();
  } else if (!recorder_) {
    pauseClock_ = now;
  }
  if (recorder_) recorder_->pause();
}

void TerminalDevice::sleep(int milliseconds) {
  ViewedDevice::sleep(milliseconds);
  pauseClock_.reset();
}

Clock::time_point TerminalDevice::now() {
  if (pauseClock_) return *pauseClock_;
  return Clock::now();
}

void TerminalDevice::nameStep(const StepLabel& label) {
  ViewedDevice::nameStep(label);
  if (recorder_) recorder_->nameStep(markerLabel(label));
}

std::vector<Control> TerminalDevice::waitControls(std::optional<Clock::time_point> deadline) {
  // A zero-delay pause looks for keys no more often than a frame.
  if (const auto at = now(); deadline && *deadline <= at && at - lastKeyLook_ < kFrameInterval)
    return {};
  pauseClock_.reset();
  lastKeyLook_ = Clock::now();
  flush();
  if (holding_ && deadline) return waitHolding(*deadline);
  if (ttyFd_ < 0) {
    if (!deadline) return {Control::NoKeyboard};
    while (waitFor(-1, *deadline) == WaitResult::Signal) handleSignals();
    return {};
  }
  std::vector<Control> controls;
  for (;;) {
    const std::string key = readKey(deadline);
    if (key.empty()) {
      if (deadline) return {};
      return {Control::NoKeyboard};  // the terminal has gone
    }
    if (!isMouseReport(key)) {
      controls.push_back(controlFor(key));
      break;
    }
  }
  // The rest of a burst: every whole key that is already there.
  readWaitingBytes();
  for (std::string next = takeKey(); !next.empty(); next = takeKey()) {
    if (!isMouseReport(next)) controls.push_back(controlFor(next));
  }
  return controls;
}

void TerminalDevice::stayResponsive() {
  handleSignals();
  if (ttyFd_ < 0) return;
  readWaitingBytes();
  // A quit key among those read ends the run now; the others wait for their turn.
  for (std::string key = keyBytes_.take(); !key.empty(); key = keyBytes_.take()) {
    if (controlFor(key) == Control::Quit) quit();
    keysRead_.push_back(std::move(key));
  }
}

void TerminalDevice::showChangedCells() {
  // Steps shown again in quick succession (played again after r) reach the terminal a frame at
  // a time, as the first play did; the next wait sends what is left.
  if (Clock::now() - lastFlush_ >= kFrameInterval) flush();
}

void TerminalDevice::showScreenInstead(const ScreenModel& from, const ScreenModel& to) {
  std::string bytes;
  const bool moved = follow();
  int rows = 0;
  if (moved) {
    rows = encodeWindow(bytes);
  } else {
    rows = encodeDifference(from, to, view_, bytes);
    // What `from` changed that the terminal was not sent yet.
    rows = std::max(rows, encodeChanges(to, from.pendingChanges(), view_, bytes));
  }
  encodeStatusLines(bytes);
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
}

void TerminalDevice::markStepShown(int, const LoggedStep& step) {
  // The recording's markers follow the steps shown, earlier ones included.
  if (!recorder_ || step.stage.empty()) return;
  recorder_->nameStep(markerLabel(step.label()));
  recorder_->pause();
}

void TerminalDevice::showStatus(const StatusArea& area) {
  // What the model changed goes with the area, so that the area never runs ahead of the
  // drawing it speaks of.
  followed_.status = area;
  flush();
}

void TerminalDevice::quit() {
  flush();
  restoreTerminal();
  ended_ = true;
  sayWhenQuitting();
  std::_Exit(0);
}

std::string TerminalDevice::takeKey() {
  if (keysRead_.empty()) return keyBytes_.take();
  std::string key = std::move(keysRead_.front());
  keysRead_.pop_front();
  return key;
}

void TerminalDevice::readWaitingBytes() {
  for (;;) {
    pollfd ready{ttyFd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return;
    char bytes[4096];
    const ssize_t n = ::read(ttyFd_, bytes, sizeof bytes);
    if (n <= 0) return;
    keyBytes_.append({bytes, static_cast<std::size_t>(n)});
  }
}

std::string TerminalDevice::readKey(std::optional<Clock::time_point> deadline) {
  pauseClock_.reset();  // waiting for a key takes time
  for (;;) {
    if (std::string key = takeKey(); !key.empty()) return key;
    // Bytes that end inside a key: the rest comes at once or not at all (a lone Esc).
    const bool partial = !keyBytes_.empty();
    const WaitResult result = partial    ? waitFor(ttyFd_, Clock::now() + kEscapeWait)
                              : deadline ? waitFor(ttyFd_, *deadline)
                                         : waitFor(ttyFd_);
    if (result == WaitResult::Signal) {
      handleSignals();
      continue;
    }
    if (result == WaitResult::Deadline) return keyBytes_.takeAll();
    char bytes[4096];
    const ssize_t n = ::read(ttyFd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return {};
    keyBytes_.append({bytes, static_cast<std::size_t>(n)});
  }
}

void TerminalDevice::prepareKeyWait(KeyWait which) {
  flush();
  if (recorder_) recorder_->pause();
  if (ttyFd_ < 0) return;
  if (which == KeyWait::First) {
    // What was typed before the run is not for it.
    ::tcflush(ttyFd_, TCIFLUSH);
  } else {
    // The keys pressed during the animation are read, not lost: a quit key among them ends
    // the run; the others are dropped, so that an impatient key cannot skip the result.
    stayResponsive();
  }
  keyBytes_.clear();
  keysRead_.clear();
  heldKeys_.clear();
}

void TerminalDevice::drawTypedLine() {
  const TypedField field = layOutField(*prompt_, view_.columns);
  screen_.moveCursor(prompt_->x, prompt_->y);
  screen_.write(field.cells);
  const int end = prompt_->x + prompt_->shown;
  if (field.erased > 0) screen_.erase(end, prompt_->y, field.erased);
  screen_.moveCursor(field.cursorX, prompt_->y);
}

std::string TerminalDevice::readTypedEquation() {
  prompt_ = TypedLine{{}, screen_.cursorX(), screen_.cursorY()};
  followed_.status = {tr(kPromptText)};
  const auto finish = [&](std::string word) {
    // Row 1 shows the equation alone, from where the typing began.
    prompt_->editor.clear();
    drawTypedLine();
    screen_.write(word);
    prompt_.reset();
    followed_.status = {};
    return word;
  };
  return finish(typeEquation(
      *prompt_,
      [&] {
        drawTypedLine();
        flush();
      },
      [&]() -> std::optional<std::vector<EditKeyPress>> {
        std::string key = readKey();
        if (key.empty()) return std::nullopt;  // the terminal has gone
        const EditKey edit = editKeyFor(key);
        return std::vector<EditKeyPress>{{edit, std::move(key)}};
      },
      [&] { quit(); }));
}

std::vector<EditKeyPress> TerminalDevice::answerKeys() {
  std::vector<EditKeyPress> presses;
  const auto add = [&](std::string key) {
    const EditKey edit = editKeyFor(key);
    presses.emplace_back(edit, std::move(key));
  };
  // The keys held while the run played come first, then those typed since; a paste is taken
  // in batches up to its Enter, and its lines after that answer the next questions.
  readWaitingBytes();
  while (presses.size() < kAnswerBatch &&
         (presses.empty() || presses.back().first != EditKey::Enter)) {
    std::string key = heldKeys_.take();
    if (key.empty() && !heldKeys_.empty()) key = heldKeys_.takeAll();
    if (key.empty()) key = presses.empty() ? readKey() : takeKey();
    if (key.empty()) break;
    if (!isMouseReport(key)) add(std::move(key));
  }
  return presses;
}

void TerminalDevice::holdKeys(bool hold) {
  holding_ = hold && ttyFd_ >= 0;
}

std::vector<Control> TerminalDevice::waitHolding(Clock::time_point deadline) {
  // While practice plays, keys are typed ahead for the next question: only Esc acts.
  for (;;) {
    const std::string key = readKey(deadline);
    if (key.empty()) return {};
    if (key == "\x1b") return {Control::Quit};
    if (!isMouseReport(key)) heldKeys_.append(key);
  }
}

std::optional<std::string> TerminalDevice::readAnswer(const StatusArea& question) {
  if (ttyFd_ < 0) return std::nullopt;
  std::optional<std::string> answer = typeAnswer(
      kLongestAnswer,
      [&](const std::string& typed, std::size_t cursor, bool refused) {
        showStatus(answerArea(question, typed, cursor, refused));
      },
      [&]() -> std::optional<std::vector<EditKeyPress>> {
        std::vector<EditKeyPress> keys = answerKeys();
        if (keys.empty()) return std::nullopt;  // the terminal has gone
        return keys;
      },
      [&] {
        showStatus({});
        quit();
      });
  // What was typed after the answer's Enter is held for the next question.
  readWaitingBytes();
  for (std::string key = takeKey(); !key.empty(); key = takeKey()) heldKeys_.append(key);
  // A recording carries each question with the answer typed to it.
  if (recorder_) recorder_->markAnswer(question.state, answer);
  return answer;
}

std::string TerminalDevice::readWord() {
  if (ttyFd_ >= 0 && ::isatty(STDIN_FILENO)) return readTypedEquation();
  flush();
  std::string word = ::readWord(STDIN_FILENO, [this] { handleSignals(); });
  write(word);
  return word;
}

bool TerminalDevice::endRun() {
  flush();
  restoreTerminal();
  ended_ = true;
  const bool recorded = !recorder_ || recorder_->finish();
  if (const int signal = endingSignal()) endBySignal(signal);  // one that came at the very end
  return recorded;
}
