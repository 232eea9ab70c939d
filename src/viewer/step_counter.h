// The device on which the viewer counts the steps of a run: the same run, drawing nothing and
// waiting for nothing, only counting its pauses. Now and then it lets the device shown to the
// person look at its signals and keys, so that a long count delays no ending signal or quit
// key by more than a moment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "console/device.h"

class StepCounter : public ConsoleDevice {
 public:
  // `equation` is what the run read; `lookAround` is called every few thousand pauses.
  StepCounter(std::string equation, std::function<void()> lookAround)
      : equation_(std::move(equation)), lookAround_(std::move(lookAround)) {}

  void beginRun(const RunReplay&) override {}
  void setTextAttribute(std::uint16_t) override {}
  void setCursorPosition(int, int) override {}
  void write(std::string_view) override {}
  std::optional<char> readCharacterAtCursor() override { return std::nullopt; }
  void hideCursor() override {}
  void clearScreen() override {}
  void firstKeyWait() override {}
  void finalKeyWait() override {}
  void sleep(int) override {
    if (++pauses_ % 4096 == 0 && lookAround_) lookAround_();
  }
  std::string readEquation() override { return equation_; }
  bool endRun() override { return true; }
  bool readsExplanations() const override { return false; }

  int pauses() const { return pauses_; }

 private:
  std::string equation_;
  std::function<void()> lookAround_;
  int pauses_ = 0;
};
