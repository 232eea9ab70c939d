/*
 * Starts the program, or a shell script, on a pseudo-terminal and plays the person at its keys.
 * Keys are written to the master end; the output that comes back there is read by pump, which
 * keeps the raw bytes, feeds the emulator and notices the child's exit. The waits are loops around
 * pump, so exited_ changes only when something pumps. The slave end stays open here for the
 * object's whole life, so the terminal's modes can be read even after the child has ended.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../spawn_program.h"

namespace {
using Clock = std::chrono::steady_clock;

void writeAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    // A signal that came before any byte was taken is no failure: the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

PtyTerminal::PtyTerminal(const Options& options) : emulator_(options.rows, options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The size is set as the terminal is opened, before the child exists, so its first size query
  // already gets the rows and columns the emulator has.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  ::tcgetattr(slave_, &modesAtStart_);

  int input[2] = {-1, -1};
  if (options.standardInput && ::pipe(input) != 0) throw std::runtime_error("pipe failed");

  std::vector<std::string> argv = {ONP_BINARY};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  if (!options.shellScript.empty()) argv = {"/bin/bash", "-c", options.shellScript};
  ChildSetup setup;
  setup.input = options.standardInput ? input[0] : slave_;
  setup.output = slave_;
  setup.error = slave_;
  setup.controllingTerminal = slave_;
  setup.environment = {{"ONP", ONP_BINARY}, {"TERM", "xterm-256color"}, {"NO_COLOR", std::nullopt}};
  setup.environment.insert(setup.environment.end(), options.environment.begin(),
                           options.environment.end());
  child_ = spawnProgram(argv, setup);
  if (options.standardInput) {
    ::close(input[0]);
    writeAll(input[1], *options.standardInput);
    inputPipe_ = input[1];
    // The program meets the end of its input only once the write end is closed, so a slow input
    // keeps it open.
    if (!options.slowStandardInput) closeStandardInput();
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  // Once pump has reaped the child its number may belong to another process, so only an unreaped
  // child is killed.
  if (!exited_ && child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  closeStandardInput();
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtyTerminal::pump(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  int wait = static_cast<int>(timeout.count());
  while (::poll(&fd, 1, wait) > 0) {
    char bytes[65536];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) break;
    received_.append(bytes, static_cast<std::size_t>(n));
    emulator_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    // Only the first poll may wait; the later ones just drain what is already there, so steady
    // output is not charged the timeout again for each read.
    wait = 0;
  }
  if (!exited_ && child_ > 0) {
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      // Set before the nested pump, which then skips this block and cannot wait for the child
      // twice.
      exited_ = true;
      status_ = exitStatus(status);
      pump();  // what it wrote last
    }
  }
}

pid_t PtyTerminal::programPid() const {
  if (child_ <= 0) return -1;
  char self[4096] = {};
  char program[4096] = {};
  const std::string childExe = "/proc/" + std::to_string(child_) + "/exe";
  // The /proc exe links hold resolved paths, so the binary's path is resolved too before they are
  // compared.
  if (::realpath(ONP_BINARY, program) == nullptr) return -1;
  // readlink adds no terminator: the zeroed buffer and the byte held back supply it.
  if (::readlink(childExe.c_str(), self, sizeof self - 1) > 0 && std::string(self) == program)
    return child_;
  // A process of the shell's: its parent is the shell.
  std::ifstream children("/proc/" + std::to_string(child_) + "/task/" + std::to_string(child_) +
                         "/children");
  pid_t pid = 0;
  while (children >> pid) {
    char exe[4096] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    if (::readlink(link.c_str(), exe, sizeof exe - 1) > 0 && std::string(exe) == program)
      return pid;
  }
  return -1;
}

bool PtyTerminal::blockedOnTerminal(bool inOwnModes) const {
  // Keys sent but not yet read: the program has still to see them.
  int unread = 0;
  if (::ioctl(slave_, TIOCINQ, &unread) == 0 && unread > 0) return false;
  // Keys are sent once the program has left canonical mode, reading them one by one.
  if (inOwnModes && (modesNow().c_lflag & ICANON)) return false;
  const pid_t pid = programPid();
  if (pid < 0) return false;
  return waitsWithoutDeadline(pid);
}

bool PtyTerminal::waitForBlocked(bool inOwnModes, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pump(std::chrono::milliseconds(5));
    if (exited_) return false;
    if (blockedOnTerminal(inOwnModes)) {
      // The flush before a wait has been written: take all of it.
      pump(std::chrono::milliseconds(20));
      // One look could fall between two writes; the program must still be blocked after up to 20
      // ms more of pumping.
      if (blockedOnTerminal(inOwnModes)) return true;
    }
  }
  return false;
}

bool PtyTerminal::waitForInputWait(std::chrono::milliseconds timeout) {
  return waitForBlocked(true, timeout);
}

bool PtyTerminal::waitForBlockedRead(std::chrono::milliseconds timeout) {
  return waitForBlocked(false, timeout);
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

void PtyTerminal::pressKey(VTermKey key) {
  writeAll(master_, emulator_.keyBytes(key));
}

void PtyTerminal::type(const std::string& text) {
  std::string bytes;
  // Unsigned, so a byte such as 0xC5 is passed on as 197 and not as a negative number.
  for (unsigned char c : text) bytes += emulator_.typedBytes(c);
  writeAll(master_, bytes);
}

void PtyTerminal::sendBytes(const std::string& bytes) {
  writeAll(master_, bytes);
}

void PtyTerminal::emulate(const std::string& bytes) {
  emulator_.feed(bytes);
}

void PtyTerminal::resize(int rows, int columns) {
  // Output already waiting was drawn for the old size, so it goes in first; the emulator then
  // changes before the program is told, ready for the redraw.
  pump();
  emulator_.resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void PtyTerminal::sendSignal(int signal) {
  ::kill(child_, signal);
}

void PtyTerminal::feedStandardInput(const std::string& bytes) {
  writeAll(inputPipe_, bytes);
}

void PtyTerminal::closeStandardInput() {
  if (inputPipe_ >= 0) ::close(inputPipe_);
  // With -1 here a second close does nothing, so the destructor may call this after a test has.
  inputPipe_ = -1;
}

termios PtyTerminal::modesNow() const {
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}
