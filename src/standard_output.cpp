/*
 * Writes bytes to standard output and flushes them at once; the first failure is reported on
 * stderr and makes later writes do nothing.
 */
#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
bool failed = false;

void fail(int error) {
  failed = true;
  std::fprintf(stderr, "onp: cannot write to standard output: %s\n",
               std::strerror(error != 0 ? error : EIO));
}
}  // namespace

void writeStandardOutput(std::string_view bytes) {
  if (failed || bytes.empty()) return;
  // A failure that leaves errno alone must not report an older error; fail turns 0 into EIO.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    fail(errno);
  }
}

bool standardOutputWritten() {
  return !failed;
}
