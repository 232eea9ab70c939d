#include "devices/memory/memory_device.h"

#include <algorithm>

void MemoryDevice::sleep(int milliseconds) {
  if (milliseconds < 0) {
    ++keyWaits_;  // step mode: a key ends the pause
  } else {
    waited_ += milliseconds;
  }
}

// The next word of the input, as `std::cin >> word` reads it: blanks skipped, then up to the
// next blank. A string stream would bring the whole of iostreams into the web build.
std::string MemoryDevice::readEquation() {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  const std::size_t begin = std::min(input_.find_first_not_of(kBlanks, read_), input_.size());
  read_ = std::min(input_.find_first_of(kBlanks, begin), input_.size());
  std::string word = input_.substr(begin, read_ - begin);
  write(word);
  return word;
}
