/*
 * Alternates a signal-aware wait with a read until one word is complete, dropping the spaces
 * before it.
 */
#include "platform/standard_input.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix_signals.h"

std::string readWord(int fd, const std::function<void()>& onSignal) {
  std::string word;
  char bytes[4096];
  for (;;) {
    // onSignal must take the pending request or end the program: waitFor returns Signal while one
    // is set.
    if (waitFor(fd) == WaitResult::Signal) {
      onSignal();
      continue;
    }
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return word;
    for (ssize_t i = 0; i < n; ++i) {
      if (!isWordSpace(bytes[i])) {
        word += bytes[i];
      } else if (!word.empty()) {
        ::lseek(fd, i - n, SEEK_CUR);  // a pipe or a terminal cannot seek: nothing happens
        return word;
      }
    }
  }
}
