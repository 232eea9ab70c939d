/*
 * Runs a program as a child process and tells how it ended or whether it is blocked. After the
 * fork the child sets up its session, terminal, streams, limits and environment in that order,
 * then execv replaces it, or it ends with 127. The parent gets the pid at once, or -1 when the
 * fork failed, and hands it to waitForProgram to collect the child.
 */
#include "spawn_program.h"

#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
void setStream(int fd, int target) {
  if (fd == ChildSetup::kClosed) ::close(target);
  if (fd >= 0 && fd != target) ::dup2(fd, target);
}
}  // namespace

pid_t spawnProgram(const std::vector<std::string>& argv, const ChildSetup& setup) {
  std::vector<std::string> copy = argv;
  std::vector<char*> raw;
  for (auto& argument : copy) raw.push_back(argument.data());
  raw.push_back(nullptr);
  const pid_t child = ::fork();
  if (child != 0) return child;
  // Must come before TIOCSCTTY, which only a session leader without a terminal can use.
  if (setup.newSession) ::setsid();
  if (setup.controllingTerminal >= 0) ::ioctl(setup.controllingTerminal, TIOCSCTTY, 0);
  setStream(setup.input, STDIN_FILENO);
  setStream(setup.output, STDOUT_FILENO);
  setStream(setup.error, STDERR_FILENO);
  ::close_range(3, ~0U, 0);
  // A death by a signal whose default dumps core leaves no core file behind.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (setup.fileSizeLimit >= 0) {
    // An ignored signal stays ignored across execv, so this holds in the program too.
    std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of a signal
    const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                       static_cast<rlim_t>(setup.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  for (const auto& [name, value] : setup.environment) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  ::execv(raw[0], raw.data());
  ::_exit(127);
}

std::string readAll(int fd) {
  std::string all;
  char bytes[65536];
  ssize_t n;
  while ((n = ::read(fd, bytes, sizeof bytes)) > 0) all.append(bytes, static_cast<std::size_t>(n));
  return all;
}

// A child ended by signal 9 gives 137.
int exitStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// The syscall file holds the call's number, then its arguments in hexadecimal. The third is
// ppoll's pointer to a time limit, null for none, or poll's milliseconds, where -1 shows as f
// digits in 32 or 64 bits.
bool waitsWithoutDeadline(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string first, second, third;
  file >> number >> first >> second >> third;
  if (number == SYS_ppoll) return third == "0x0";
#ifdef SYS_poll
  if (number == SYS_poll) return third == "0xffffffff" || third == "0xffffffffffffffff";
#endif
  return false;
}

int waitForProgram(pid_t child, rusage* usage) {
  int status = 0;
  while (::wait4(child, &status, 0, usage) < 0 && errno == EINTR) {
  }
  return exitStatus(status);
}
