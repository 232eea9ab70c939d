#include "devices/terminal/byte_sink.h"

#include <unistd.h>

#include <cerrno>

void DescriptorSink::send(std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone: nothing more can be shown
    sent += static_cast<std::size_t>(n);
  }
}
