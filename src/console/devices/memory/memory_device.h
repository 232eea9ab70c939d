// The memory device: a screen model with a clock that only counts and a keyboard that plays a
// script. Nothing reaches a real console; the tests and the fuzzer run the program on it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "console/devices/memory/screen_model.h"

class MemoryDevice : public ScreenDevice {
 public:
  // One write as it happened: where it began, in which attribute, what it wrote.
  struct Write {
    int x;
    int y;
    std::uint16_t attribute;
    std::string text;
  };

  // `input` is what standard input holds for readEquation.
  explicit MemoryDevice(std::string input = {}) : input_(std::move(input)) {}

  void beginRun(const RunReplay&) override { ++runsBegun_; }
  void write(std::string_view text) override;
  void firstKeyWait() override { ++keyWaits_; }
  void finalKeyWait() override { ++keyWaits_; }
  void sleep(int milliseconds) override;
  std::string readEquation() override;
  bool endRun() override {
    ++runsEnded_;
    return true;
  }

  virtual long long waitedMilliseconds() const { return waited_; }
  int keyWaits() const { return keyWaits_; }
  int runsBegun() const { return runsBegun_; }
  int runsEnded() const { return runsEnded_; }
  // Every write, in order; off by default, since a long run writes a lot.
  void recordWrites(bool on) { recording_ = on; }
  const std::vector<Write>& writes() const { return writes_; }

 private:
  std::istringstream input_;
  std::vector<Write> writes_;
  long long waited_ = 0;
  int keyWaits_ = 0;
  int runsBegun_ = 0;
  int runsEnded_ = 0;
  bool recording_ = false;
};
