// Where the terminal device's bytes go: the terminal's descriptor, or a sink that also looks at
// them on their way (the benchmark counts them so).
#pragma once

#include <string_view>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // One write of the device: a frame, or the bytes of one moment.
  virtual void send(std::string_view bytes) = 0;
};

// Writes each send whole to a file descriptor, again after a signal; a descriptor that has
// gone takes nothing more of that send.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void send(std::string_view bytes) override;

 private:
  int fd_;
};
