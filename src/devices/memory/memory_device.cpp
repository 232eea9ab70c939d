#include "devices/memory/memory_device.h"

void MemoryDevice::sleep(int milliseconds) {
  if (milliseconds < 0) {
    ++keyWaits_;  // step mode: a key ends the pause
  } else {
    waited_ += milliseconds;
  }
}

std::string MemoryDevice::readEquation() {
  std::string word;
  input_ >> word;
  write(word);
  return word;
}
