#include "console/devices/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/devices/recording/recorder.h"
#include "console/devices/terminal/keys.h"
#include "console/devices/terminal/posix_signals.h"
#include "console/devices/terminal/standard_input.h"

namespace {
// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr auto kEscapeWait = std::chrono::milliseconds(30);
}  // namespace

TerminalDevice::TerminalDevice(int outputFd, bool colour, std::unique_ptr<Recorder> recorder)
    : outputFd_(outputFd), recorder_(std::move(recorder)) {
  view_.colour = colour;
  if (recorder_) {
    readTerminalSize();
    recorder_->start(view_.columns, view_.rows, RecordingClock::Real);
  }
}

TerminalDevice::~TerminalDevice() {
  if (begun_ && !ended_) restoreTerminal();
}

void TerminalDevice::takeConsole() {
  begun_ = true;
  watchSignals();
  readTerminalSize();
  screen_.trackChanges(true);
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
  if (bytes.empty()) return;
  if (recorder_) recorder_->output(bytes);
  bytesSent_ += static_cast<long long>(bytes.size());
  ++writesSent_;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(outputFd_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone: nothing more can be shown
    sent += static_cast<std::size_t>(n);
  }
}

void TerminalDevice::sendFrame(std::string bytes, int rows) {
  // A frame that changes several rows is shown whole where the terminal can.
  frameMarkBytes_ += encodeFrame(bytes, rows);
  send(bytes);
}

bool TerminalDevice::follow(std::optional<CellAt> at) {
  if (at) focus_ = at;
  notice_ = sizeNotice(roomNeeded(screen_), view_.columns, view_.rows);
  TerminalView window = view_;
  window.originX = window.originY = window.reservedRows = 0;
  if (!notice_.empty()) {
    // The last row keeps the notice, the row above it the status text while there is one;
    // the window holds the followed cell.
    window.reservedRows = status_.empty() ? 1 : 2;
    const CellAt focus = focus_.value_or(CellAt{});
    window.originX = windowStart(focus.x, view_.columns);
    window.originY = windowStart(focus.y, view_.rows - window.reservedRows);
  }
  // Rows that become reserved or free are drawn again with the status lines.
  const bool moved = window.originX != view_.originX || window.originY != view_.originY;
  view_ = window;
  return moved;
}

int TerminalDevice::encodeWindow(std::string& bytes) {
  view_.coveredRow = -1;
  encodeRedraw(screen_, view_, bytes);
  statusShown_ = noticeShown_ = {};  // the clear took them
  encodeStatusLines(bytes);
  return 2;
}

void TerminalDevice::encodeStatusLines(std::string& bytes) {
  const StatusRows rows =
      statusRows(!notice_.empty(), screen_.lowestWrittenRow(), view_.originY, view_.rows);
  const StatusLine status{status_.empty() ? -1 : rows.text, status_};
  const StatusLine notice{notice_.empty() ? -1 : rows.notice, notice_};
  const bool statusMoves = status.row != statusShown_.row || status.text != statusShown_.text;
  const bool noticeMoves = notice.row != noticeShown_.row || notice.text != noticeShown_.text;
  if (!statusMoves && !noticeMoves) return;
  // The rows left get the model's cells back, then the lines are written where they belong.
  view_.coveredRow = -1;
  if (statusMoves && statusShown_.row >= 0) encodeRow(screen_, statusShown_.row, view_, bytes);
  if (noticeMoves && noticeShown_.row >= 0) encodeRow(screen_, noticeShown_.row, view_, bytes);
  if (statusMoves && status.row >= 0) encodeStatus(status.text, status.row, view_, bytes);
  if (noticeMoves && notice.row >= 0) encodeStatus(notice.text, notice.row, view_, bytes);
  statusShown_ = status;
  noticeShown_ = notice;
  view_.coveredRow = status.row;
}

std::optional<CellAt> TerminalDevice::typedLineFocus() const {
  if (!prompt_) return std::nullopt;
  // While the line is typed the view holds its whole field.
  return CellAt{prompt_->x + fieldWidth(prompt_->x, view_.columns) - 1, prompt_->y};
}

void TerminalDevice::redraw() {
  readTerminalSize();
  if (prompt_) drawTypedLine();
  std::string bytes;
  screen_.takeChanges();
  follow(typedLineFocus());
  const int rows = encodeWindow(bytes);
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
}

void TerminalDevice::presentClear() {
  followLastWrite_ = true;
  focus_.reset();
  redraw();
}

void TerminalDevice::flush() {
  std::vector<ScreenModel::Change> changes = screen_.takeChanges();
  std::optional<CellAt> at = typedLineFocus();
  if (!prompt_) {
    at = followLastWrite_ ? lastChange(screen_, changes) : rightmostChange(screen_, changes);
    if (at) followLastWrite_ = false;
  }
  std::string bytes;
  int rows = 0;
  if (follow(at)) {
    rows = encodeWindow(bytes);
  } else {
    rows = encodeChanges(screen_, std::move(changes), view_, bytes);
    encodeStatusLines(bytes);
  }
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
  lastFlush_ = Clock::now();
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
    viewer_.restartPace();
  }
  if (takeResize()) redraw();
}

void TerminalDevice::restoreTerminal() {
  std::string bytes;
  // The status lines leave no trace: their rows get the model's cells back.
  view_.reservedRows = 0;
  view_.coveredRow = -1;
  for (const StatusLine* line : {&statusShown_, &noticeShown_}) {
    if (line->row >= 0) encodeRow(screen_, line->row, view_, bytes);
  }
  statusShown_ = noticeShown_ = {};
  encodeRestore(screen_, view_, bytes);
  send(bytes);
  if (modesSaved_) ::tcsetattr(ttyFd_, TCSADRAIN, &savedModes_);
}

void TerminalDevice::pauseBegins(int milliseconds) {
  if (milliseconds != 0 || Clock::now() - lastFlush_ >= kFrameInterval) flush();
  if (recorder_) recorder_->pause();
}

void TerminalDevice::nameStep(const StepLabel& label) {
  ViewedDevice::nameStep(label);
  if (recorder_) recorder_->nameStep(markerLabel(label));
}

std::vector<Control> TerminalDevice::waitControls(std::optional<Clock::time_point> deadline) {
  const auto now = Clock::now();
  // A zero-delay pause looks for keys no more often than a frame.
  if (deadline && *deadline <= now && now - lastKeyLook_ < kFrameInterval) return {};
  lastKeyLook_ = now;
  flush();
  if (ttyFd_ < 0) {
    if (!deadline) return {Control::NoKeyboard};
    while (waitFor(-1, *deadline) == WaitResult::Signal) handleSignals();
    return {};
  }
  const std::string key = readKey(deadline);
  if (key.empty()) {
    if (deadline) return {};
    return {Control::NoKeyboard};  // the terminal has gone
  }
  // The rest of a burst: every whole key that is already there.
  std::vector<Control> controls = {controlFor(key)};
  readWaitingBytes();
  for (std::string next = takeKey(); !next.empty(); next = takeKey())
    controls.push_back(controlFor(next));
  return controls;
}

void TerminalDevice::stayResponsive() {
  handleSignals();
  if (ttyFd_ < 0) return;
  readWaitingBytes();
  // A quit key among those read ends the run now; the others wait for their turn.
  for (std::size_t at = 0; at < keyBytes_.size();) {
    const std::size_t length = keyLength(std::string_view(keyBytes_).substr(at));
    if (length == 0) break;
    if (controlFor(std::string_view(keyBytes_).substr(at, length)) == Control::Quit) quit();
    at += length;
  }
}

void TerminalDevice::present(const ScreenModel& from, const ScreenModel& to) {
  std::string bytes;
  const bool moved = follow(rightmostDifference(from, to));
  const int rows = moved ? encodeWindow(bytes) : encodeDifference(from, to, view_, bytes);
  encodeStatusLines(bytes);
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
}

void TerminalDevice::stepShown(int, const LoggedStep& step) {
  // The recording's markers follow the steps shown, earlier ones included.
  if (!recorder_ || step.stage.empty()) return;
  recorder_->nameStep(describeStep(step.label()));
  recorder_->pause();
}

void TerminalDevice::showStatus(const std::string& text) {
  std::string bytes;
  status_ = text;
  int rows = 1;
  if (follow(std::nullopt)) {
    rows = encodeWindow(bytes);
  } else {
    encodeStatusLines(bytes);
  }
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
}

void TerminalDevice::quit() {
  flush();
  restoreTerminal();
  ended_ = true;
  std::_Exit(0);
}

std::string TerminalDevice::takeKey() {
  const std::size_t length = keyLength(keyBytes_);
  std::string key = keyBytes_.substr(0, length);
  keyBytes_.erase(0, length);
  return key;
}

void TerminalDevice::readWaitingBytes() {
  for (;;) {
    pollfd ready{ttyFd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return;
    char bytes[256];
    const ssize_t n = ::read(ttyFd_, bytes, sizeof bytes);
    if (n <= 0) return;
    keyBytes_.append(bytes, static_cast<std::size_t>(n));
  }
}

std::string TerminalDevice::readKey(std::optional<Clock::time_point> deadline) {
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
    if (result == WaitResult::Deadline) {
      std::string key;
      key.swap(keyBytes_);
      return key;
    }
    char bytes[256];
    const ssize_t n = ::read(ttyFd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return {};
    keyBytes_.append(bytes, static_cast<std::size_t>(n));
  }
}

void TerminalDevice::keyWaitBegins(KeyWait which) {
  // The drawing's last frame is followed at its conclusion: the result or the fault's message.
  if (which == KeyWait::Final) followLastWrite_ = true;
  flush();
  if (recorder_) recorder_->pause();
  if (ttyFd_ >= 0) {
    // Only a key pressed from now on counts: what was typed during the animation is dropped.
    ::tcflush(ttyFd_, TCIFLUSH);
    keyBytes_.clear();
  }
}

void TerminalDevice::drawTypedLine() {
  Prompt& prompt = *prompt_;
  const std::string& line = prompt.editor.line();
  const int width = fieldWidth(prompt.x, view_.columns);
  prompt.first = shownFrom(prompt.first, prompt.editor.cursor(), width);
  const std::size_t count = std::min(line.size() - prompt.first, static_cast<std::size_t>(width));
  // Whitespace is echoed as a blank, every other byte as it is stored (shown as '?' when not
  // printable); the cells the line no longer takes are given back as before the typing.
  std::string cells = line.substr(prompt.first, count);
  for (char& c : cells) c = isWordSpace(c) ? ' ' : c;
  screen_.moveCursor(prompt.x, prompt.y);
  screen_.write(cells);
  const int written = static_cast<int>(count);
  if (prompt.shown > written) screen_.erase(prompt.x + written, prompt.y, prompt.shown - written);
  prompt.shown = written;
  screen_.moveCursor(prompt.x + static_cast<int>(prompt.editor.cursor() - prompt.first), prompt.y);
}

std::string TerminalDevice::readTypedEquation() {
  prompt_ = Prompt{{}, screen_.cursorX(), screen_.cursorY()};
  status_ = kPromptText;
  const auto finish = [&](std::string word) {
    // Row 1 shows the equation alone, from where the typing began.
    prompt_->editor.clear();
    drawTypedLine();
    screen_.write(word);
    prompt_.reset();
    status_.clear();
    followLastWrite_ = true;
    return word;
  };
  for (;;) {
    drawTypedLine();
    flush();
    const std::string key = readKey();
    if (key.empty()) return finish(firstWord(prompt_->editor.line()));  // the terminal has gone
    switch (prompt_->editor.press(editKeyFor(key), key)) {
      case LineEditor::Outcome::Editing:
        break;
      case LineEditor::Outcome::Entered:
        // An empty line keeps waiting.
        if (const std::string word = firstWord(prompt_->editor.line()); !word.empty())
          return finish(word);
        prompt_->editor.clear();
        break;
      case LineEditor::Outcome::EndOfInput:
        return finish({});
      case LineEditor::Outcome::Quit:
        quit();
    }
  }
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
