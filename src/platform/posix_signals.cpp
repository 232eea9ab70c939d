#include "platform/posix_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {
std::atomic<int> pendingEnd{0};
std::atomic<bool> pendingResize{false};
std::atomic<bool> pendingSuspend{false};
void (*lastWords)() = nullptr;
int wakeRead = -1;
int wakeWrite = -1;

void noteSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGWINCH) {
    pendingResize = true;
  } else if (signal == SIGTSTP) {
    pendingSuspend = true;
  } else {
    int expected = 0;
    pendingEnd.compare_exchange_strong(expected, signal);
  }
  if (wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] auto ignored = ::write(wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

// poll() with a timeout to the nanosecond where the system has ppoll(); none waits forever.
int pollUntil(pollfd* fds, nfds_t count, const timespec* timeout) {
#ifdef __linux__
  return ::ppoll(fds, count, timeout, nullptr);
#else
  if (!timeout) return ::poll(fds, count, -1);
  // Rounded up, so that the wait never ends before its deadline.
  const long long ms = timeout->tv_sec * 1000LL + (timeout->tv_nsec + 999'999) / 1'000'000;
  return ::poll(fds, count, static_cast<int>(ms > INT_MAX ? INT_MAX : ms));
#endif
}

void drainWakePipe() {
  char bytes[64];
  while (::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

WaitResult waitUntil(int fd, bool hasDeadline, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (pendingEnd.load() != 0 || pendingResize.load() || pendingSuspend.load())
      return WaitResult::Signal;
    timespec left{};
    // A deadline already past still looks once, without waiting: what is there is taken.
    bool late = false;
    if (hasDeadline) {
      const auto remaining = deadline - std::chrono::steady_clock::now();
      late = remaining <= std::chrono::steady_clock::duration::zero();
      if (late && fd < 0) return WaitResult::Deadline;  // nothing to look at but signals
      const auto ns =
          late ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
      left.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
      left.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    }
    pollfd fds[2] = {{wakeRead, POLLIN, 0}, {fd, POLLIN, 0}};
    const int ready = pollUntil(fds, fd >= 0 ? 2 : 1, hasDeadline ? &left : nullptr);
    if (ready < 0) continue;  // interrupted by a signal: the flags are looked at above
    if (fds[0].revents != 0) drainWakePipe();
    if (fd >= 0 && fds[1].revents != 0) return WaitResult::Ready;
    if (late && fds[0].revents == 0) return WaitResult::Deadline;
  }
}

// The catchable signals whose default action ends the process; the faults a program's own
// instructions raise (SIGSEGV and the like) are left alone, since a handler that returns would
// only meet them again.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// Notes `signal` from now on, unless it was ignored when the program started (as nohup and a
// shell's background jobs ask): what was ignored stays ignored.
void noteFromNow(int signal) {
  struct sigaction before {};
  if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void installHandlers() {
  for (int signal : kEndingSignals) noteFromNow(signal);
  noteFromNow(SIGWINCH);
  noteFromNow(SIGTSTP);
}
}  // namespace

void watchSignals() {
  if (wakeRead >= 0) return;
  int fds[2];
  if (::pipe(fds) == 0) {
    for (int fd : fds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  installHandlers();
  std::signal(SIGPIPE, SIG_IGN);
}

bool takeSuspend() {
  return pendingSuspend.exchange(false);
}

void suspendNow() {
  std::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // the program stops here until it is continued
  installHandlers();
}

void atEndingSignal(void (*last)()) {
  lastWords = last;
}

void endBySignal(int signal) {
  if (void (*last)() = std::exchange(lastWords, nullptr)) last();
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

int endingSignal() {
  return pendingEnd.load();
}

bool takeResize() {
  return pendingResize.exchange(false);
}

WaitResult waitFor(int fd, std::chrono::steady_clock::time_point deadline) {
  return waitUntil(fd, true, deadline);
}

WaitResult waitFor(int fd) {
  return waitUntil(fd, false, {});
}
