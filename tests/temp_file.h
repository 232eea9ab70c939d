// A file under /tmp for one test or benchmark, holding `text`, removed when it goes: an equation
// for standard input, or a place to write a recording.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

class TempFile {
 public:
  explicit TempFile(const std::string& text = {}) {
    char name[] = "/tmp/onp-test-XXXXXX";
    const int fd = ::mkstemp(name);
    for (std::size_t sent = 0; fd >= 0 && sent < text.size();) {
      const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    path_ = name;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& str() const { return path_; }

 private:
  std::string path_;
};
