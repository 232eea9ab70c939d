// The memory device: a screen model with a clock that only counts (a pause adds to the waited
// total and returns at once), no keyboard (a key wait is counted and returns at once) and
// standard input from a string. Nothing reaches a real console; the tests, the comparison
// tools and the fuzzer run the program on it.
#pragma once

#include <cstddef>
#include <string>

#include "console/screen_device.h"

class MemoryDevice : public ScreenDevice {
 public:
  // `input` is what standard input holds for readEquation.
  explicit MemoryDevice(std::string input = {}) : input_(std::move(input)) {}

  void beginRun(const RunReplay&) override { ++runsBegun_; }
  void firstKeyWait() override { ++keyWaits_; }
  void finalKeyWait() override { ++keyWaits_; }
  void sleep(int milliseconds) override;
  std::string readEquation() override;
  bool endRun() override {
    ++runsEnded_;
    return true;
  }

  long long waitedMilliseconds() const { return waited_; }
  int keyWaits() const { return keyWaits_; }
  int runsBegun() const { return runsBegun_; }
  int runsEnded() const { return runsEnded_; }

 private:
  std::string input_;
  std::size_t read_ = 0;  // how much of the input readEquation has taken
  long long waited_ = 0;
  int keyWaits_ = 0;
  int runsBegun_ = 0;
  int runsEnded_ = 0;
};
