/*
 * Counts pauses and key waits instead of performing them, so a run finishes without blocking.
 */
#include "console/devices/memory/memory_device.h"

void MemoryDevice::write(std::string_view text) {
  if (recording_) {
    // Noted before the base class writes, so the position is where the text begins.
    writes_.push_back(
        {screen_.cursorX(), screen_.cursorY(), screen_.attribute(), std::string(text)});
  }
  ScreenDevice::write(text);
}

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
