#include "console/devices/terminal_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "console/devices/keys.h"
#include "console/devices/posix_signals.h"
#include "console/devices/recorder.h"

namespace {
// Zero delays are drawn no more often than a person can see.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr auto kEscapeWait = std::chrono::milliseconds(30);

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string firstWord(const std::string& line) {
  std::size_t begin = 0;
  while (begin < line.size() && isSpace(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !isSpace(line[end])) ++end;
  return line.substr(begin, end - begin);
}
}  // namespace

TerminalDevice::TerminalDevice(int outputFd) : outputFd_(outputFd) {}

TerminalDevice::~TerminalDevice() {
  if (started_ && !ended_) restoreTerminal();
}

void TerminalDevice::record(Recorder& recorder) {
  recorder_ = &recorder;
  readTerminalSize();
  recorder.start(view_.columns, view_.rows, RecordingClock::Real);
}

void TerminalDevice::markStep(std::string_view label) {
  if (recorder_) recorder_->nameStep(label);
}

void TerminalDevice::start() {
  if (started_) return;
  started_ = true;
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

void TerminalDevice::redraw() {
  readTerminalSize();
  std::string bytes;
  screen_.takeChanges();
  encodeRedraw(screen_, view_, bytes);
  encodeCursor(screen_, view_, bytes);
  send(bytes);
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

void TerminalDevice::flush() {
  std::string bytes;
  encodeChanges(screen_, screen_.takeChanges(), view_, bytes);
  encodeCursor(screen_, view_, bytes);
  send(bytes);
  lastFlush_ = std::chrono::steady_clock::now();
}

void TerminalDevice::handleSignals() {
  if (const int signal = endingSignal()) {
    flush();
    restoreTerminal();
    std::_Exit(128 + signal);
  }
  if (takeSuspend()) {
    // The shell gets the terminal as it was; on return the run's modes and drawing come back.
    flush();
    restoreTerminal();
    suspendNow();
    enterRunModes();
    takeResize();
    redraw();
    pace_.restart();
  }
  if (takeResize()) redraw();
}

void TerminalDevice::restoreTerminal() {
  std::string bytes;
  encodeRestore(screen_, view_, bytes);
  send(bytes);
  if (modesSaved_) ::tcsetattr(ttyFd_, TCSADRAIN, &savedModes_);
}

void TerminalDevice::clearScreen() {
  start();
  ScreenDevice::clearScreen();
  redraw();
  pace_.restart();
}

void TerminalDevice::sleep(int milliseconds) {
  start();
  const auto now = std::chrono::steady_clock::now();
  if (milliseconds > 0 || now - lastFlush_ >= kFrameInterval) flush();
  if (recorder_) recorder_->pause();
  const auto deadline = pace_.next(milliseconds);
  while (waitFor(-1, deadline) == WaitResult::Signal) handleSignals();
}

std::string TerminalDevice::readKey() {
  for (;;) {
    if (const std::size_t length = keyLength(keyBytes_)) {
      std::string key = keyBytes_.substr(0, length);
      keyBytes_.erase(0, length);
      return key;
    }
    // Bytes that end inside a key: the rest comes at once or not at all (a lone Esc).
    const bool partial = !keyBytes_.empty();
    const WaitResult result =
        partial ? waitFor(ttyFd_, std::chrono::steady_clock::now() + kEscapeWait) : waitFor(ttyFd_);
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

void TerminalDevice::waitKey() {
  start();
  flush();
  if (recorder_) recorder_->pause();
  if (ttyFd_ < 0) return;
  // Only a key pressed from now on counts: what was typed during the animation is dropped.
  ::tcflush(ttyFd_, TCIFLUSH);
  keyBytes_.clear();
  readKey();
  pace_.restart();
}

std::string TerminalDevice::readTypedEquation() {
  const int startX = screen_.cursorX();
  const int y = screen_.cursorY();
  std::string line;
  const auto eraseLine = [&] {
    screen_.moveCursor(startX, y);
    screen_.write(std::string(line.size(), ' '));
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
        screen_.moveCursor(startX + static_cast<int>(line.size()), y);
        screen_.write(" ");
        screen_.moveCursor(startX + static_cast<int>(line.size()), y);
      }
    } else if (key.size() == 1 && key[0] >= 32 && key[0] < 127) {
      line += key;
      screen_.write(key);
    }
  }
}

std::string TerminalDevice::readEquation() {
  start();
  std::string word;
  if (ttyFd_ >= 0 && ::isatty(STDIN_FILENO)) {
    word = readTypedEquation();
  } else {
    flush();
    std::cin >> word;
    write(word);
  }
  handleSignals();  // a signal may have cut the read short
  pace_.restart();
  return word;
}

bool TerminalDevice::endRun() {
  start();
  flush();
  restoreTerminal();
  ended_ = true;
  return true;
}
