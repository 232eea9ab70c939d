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

std::string firstWord(const std::string& line) {
  std::size_t begin = 0;
  while (begin < line.size() && isWordSpace(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !isWordSpace(line[end])) ++end;
  return line.substr(begin, end - begin);
}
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

int TerminalDevice::statusRow() const {
  return std::min(screen_.lowestWrittenRow() + 1, view_.rows - 1);
}

void TerminalDevice::redraw() {
  readTerminalSize();
  std::string bytes;
  screen_.takeChanges();
  encodeRedraw(screen_, view_, bytes);
  statusShownRow_ = -1;
  if (!status_.empty()) {
    statusShownRow_ = statusRow();
    encodeStatus(status_, statusShownRow_, view_, bytes);
  }
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), 2);
}

void TerminalDevice::flush() {
  std::string bytes;
  const int rows = encodeChanges(screen_, screen_.takeChanges(), view_, bytes);
  placeStatus(bytes);
  encodeCursor(screen_, view_, bytes);
  sendFrame(std::move(bytes), rows);
  lastFlush_ = Clock::now();
}

void TerminalDevice::placeStatus(std::string& bytes) {
  if (status_.empty() || statusRow() == statusShownRow_) return;
  if (statusShownRow_ >= 0) encodeRow(screen_, statusShownRow_, view_, bytes);
  statusShownRow_ = statusRow();
  encodeStatus(status_, statusShownRow_, view_, bytes);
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
  // The status line leaves no trace.
  if (statusShownRow_ >= 0) encodeRow(screen_, statusShownRow_, view_, bytes);
  statusShownRow_ = -1;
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
  const int rows = encodeDifference(from, to, view_, bytes);
  placeStatus(bytes);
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
  if (statusShownRow_ >= 0) encodeRow(screen_, statusShownRow_, view_, bytes);
  status_ = text;
  statusShownRow_ = -1;
  if (!text.empty()) {
    statusShownRow_ = statusRow();
    encodeStatus(text, statusShownRow_, view_, bytes);
  }
  encodeCursor(screen_, view_, bytes);
  send(bytes);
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

void TerminalDevice::keyWaitBegins(KeyWait) {
  flush();
  if (recorder_) recorder_->pause();
  if (ttyFd_ >= 0) {
    // Only a key pressed from now on counts: what was typed during the animation is dropped.
    ::tcflush(ttyFd_, TCIFLUSH);
    keyBytes_.clear();
  }
}

std::string TerminalDevice::readTypedEquation() {
  const int startX = screen_.cursorX();
  const int y = screen_.cursorY();
  std::string line;
  // Typed cells are given back as they were before the typing.
  const auto eraseLine = [&] {
    screen_.erase(startX, y, static_cast<int>(line.size()));
    screen_.moveCursor(startX, y);
  };
  for (;;) {
    flush();
    const std::string key = readKey();
    if (key.empty()) return firstWord(line);  // the terminal has gone
    if (key == "\x04") {                      // Ctrl-D: end of input on an empty line
      if (line.empty()) return {};
    } else if (key == "\r" || key == "\n") {
      const std::string word = firstWord(line);
      // Row 1 shows the equation alone, from where the typing began.
      eraseLine();
      line.clear();
      if (!word.empty()) {
        screen_.write(word);
        return word;
      }
    } else if (key == "\x7f" || key == "\b") {
      if (!line.empty()) {
        line.pop_back();
        screen_.erase(startX + static_cast<int>(line.size()), y, 1);
        screen_.moveCursor(startX + static_cast<int>(line.size()), y);
      }
    } else {
      // Every byte of the key goes into the line, as it would on a pipe; whitespace is echoed
      // as a blank, the rest as it is stored (shown as '?' when not printable).
      line += key;
      for (char c : key) screen_.write(std::string_view(isWordSpace(c) ? " " : &c, 1));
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
