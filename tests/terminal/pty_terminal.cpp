#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

void writeAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

int colourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return 1000;  // an RGB colour: never sent by onp
  return colour.indexed.idx;
}
}  // namespace

PtyTerminal::PtyTerminal(const Options& options) : rows_(options.rows), columns_(options.columns) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Allowed, so that a program that switched to it would be caught.
  vterm_screen_enable_altscreen(screen_, 1);
  callbacks_.settermprop = &PtyTerminal::onTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  ::tcgetattr(slave_, &modesAtStart_);

  int input[2] = {-1, -1};
  if (options.standardInput && ::pipe(input) != 0) throw std::runtime_error("pipe failed");

  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  child_ = ::fork();
  if (child_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(options.standardInput ? input[0] : slave_, STDIN_FILENO);
    ::dup2(slave_, STDOUT_FILENO);
    ::dup2(slave_, STDERR_FILENO);
    ::close(master_);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  if (options.standardInput) {
    ::close(input[0]);
    writeAll(input[1], *options.standardInput);
    ::close(input[1]);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  if (!exited_ && child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  vterm_free(vt_);
}

int PtyTerminal::onTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean;
  if (prop == VTERM_PROP_ALTSCREEN && value->boolean) self->alternateScreenUsed_ = true;
  return 1;
}

void PtyTerminal::pump(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  int wait = static_cast<int>(timeout.count());
  while (::poll(&fd, 1, wait) > 0) {
    char bytes[65536];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) break;
    received_.append(bytes, static_cast<std::size_t>(n));
    vterm_input_write(vt_, bytes, static_cast<std::size_t>(n));
    wait = 0;
  }
  vterm_screen_flush_damage(screen_);
  if (!exited_ && child_ > 0) {
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pump();  // what it wrote last
    }
  }
}

bool PtyTerminal::blockedOnTerminal() const {
  // Keys sent but not yet read: the program has still to see them.
  int unread = 0;
  if (::ioctl(slave_, TIOCINQ, &unread) == 0 && unread > 0) return false;
  // Keys are sent once the program has left canonical mode, reading them one by one.
  if (modesNow().c_lflag & ICANON) return false;
  std::ifstream file("/proc/" + std::to_string(child_) + "/syscall");
  std::string number, first, second, third;
  file >> number >> first >> second >> third;
  // poll() with no timeout, or ppoll() with no time limit.
  if (number == "7") return third == "0xffffffff" || third == "0xffffffffffffffff";
  if (number == "271") return third == "0x0";
  return false;
}

bool PtyTerminal::waitForInputWait(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pump(std::chrono::milliseconds(5));
    if (exited_) return false;
    if (blockedOnTerminal()) {
      // The flush before a wait has been written: take all of it.
      pump(std::chrono::milliseconds(20));
      if (blockedOnTerminal()) return true;
    }
  }
  return false;
}

bool PtyTerminal::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pump(std::chrono::milliseconds(5));
    if (done()) return true;
    if (exited_) return done();
  }
  return false;
}

int PtyTerminal::waitForExit(std::chrono::milliseconds timeout) {
  waitUntil([this] { return exited_; }, timeout);
  return exited_ ? status_ : -1;
}

void PtyTerminal::flushKeyboard() {
  char bytes[256];
  std::string out;
  while (const std::size_t n = vterm_output_read(vt_, bytes, sizeof bytes)) out.append(bytes, n);
  writeAll(master_, out);
}

void PtyTerminal::pressKey(VTermKey key) {
  vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
  flushKeyboard();
}

void PtyTerminal::type(const std::string& text) {
  for (unsigned char c : text) vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE);
  flushKeyboard();
}

void PtyTerminal::sendBytes(const std::string& bytes) {
  writeAll(master_, bytes);
}

void PtyTerminal::emulate(const std::string& bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void PtyTerminal::resize(int rows, int columns) {
  pump();
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void PtyTerminal::sendSignal(int signal) {
  ::kill(child_, signal);
}

PtyTerminal::Shown PtyTerminal::cell(int row, int column) const {
  return shownCell(screen_, row, column);
}

PtyTerminal::Shown shownCell(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
  const char ch = cell.chars[0] == 0    ? ' '
                  : cell.chars[0] < 128 ? static_cast<char>(cell.chars[0])
                                        : '\x7f';
  return {ch, colourIndex(cell.fg, true), colourIndex(cell.bg, false)};
}

std::string PtyTerminal::text(int row) const {
  std::string s;
  for (int column = 0; column < columns_; ++column) s += cell(row, column).ch;
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

VTermPos PtyTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position;
}

termios PtyTerminal::modesNow() const {
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}
