// The device of a replay: the run drawn once more on a memory screen, with no waits and no key
// waits, frozen at the start of one pause so that its screen is the screen of that step.
#pragma once

#include <string>

#include "console/devices/memory/screen_model.h"

class ReplayDevice : public ScreenDevice {
 public:
  // Freezes at pause `step` (from 1; 0 or less: never); `equation` is what the run read.
  ReplayDevice(int step, std::string equation) : step_(step), equation_(std::move(equation)) {}

  void beginRun(const RunReplay&) override {}
  void setTextAttribute(std::uint16_t attribute) override {
    if (!frozen_) ScreenDevice::setTextAttribute(attribute);
  }
  void setCursorPosition(int x, int y) override {
    if (!frozen_) ScreenDevice::setCursorPosition(x, y);
  }
  void write(std::string_view text) override {
    if (!frozen_) ScreenDevice::write(text);
  }
  void hideCursor() override {
    if (!frozen_) ScreenDevice::hideCursor();
  }
  void clearScreen() override {
    if (!frozen_) ScreenDevice::clearScreen();
  }
  void firstKeyWait() override {}
  void finalKeyWait() override {}
  bool readsExplanations() const override { return false; }
  void sleep(int) override {
    if (++pauses_ == step_) frozen_ = true;
  }
  std::string readEquation() override {
    write(equation_);
    return equation_;
  }
  bool endRun() override { return true; }

  int pauses() const { return pauses_; }

 private:
  int step_;
  std::string equation_;
  int pauses_ = 0;
  bool frozen_ = false;
};
