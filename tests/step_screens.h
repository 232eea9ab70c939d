// The memory device that keeps what a person would see at every step of a run: the screen
// during each pause (step k at index k - 1), with the step's name and explanation, its delay
// and the waits
// asked for before it; the key waits too when asked. The tests of the viewer's controls, the
// recordings and the comparison tools compare what they see with these.
#pragma once

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "options/command_line.h"
#include "run/driver.h"

// Runs the run of `options` on `device`, at their speed, as the program chooses a device.
inline int runOn(ConsoleDevice& device, const RunOptions& options) {
  device.startAtSpeed(options.speed);
  UseDevice use(device);
  return runEquation(options);
}
// Runs the run of the command line `arguments` on `device`.
inline int runCommandLine(ConsoleDevice& device, const std::vector<std::string>& arguments) {
  return runOn(device, parseCommandLine(arguments).options);
}

class StepScreens : public MemoryDevice {
 public:
  // The delay noted for a key wait kept as a step.
  static constexpr int kKeyWait = INT_MIN;

  struct Step {
    ScreenModel screen;
    std::string name;         // as describeStep gives it: "conversion 4: *"
    std::string explanation;  // what the step does and why
    int delay;                // the pause's milliseconds, or kKeyWait
    long long waitedBefore;   // the milliseconds of the waits asked for before it
  };

  // Keeps every step, or with `only` that step alone, or with -1 none (a long run has many
  // steps). With `keyWaits` the first key wait comes before the steps and the final one after
  // them, as steps of their own.
  explicit StepScreens(int only = 0, bool keyWaits = false) : only_(only), keyWaits_(keyWaits) {}

  void nameStep(const StepLabel& label) override { label_ = label; }
  void sleep(int milliseconds) override {
    keep(milliseconds);
    MemoryDevice::sleep(milliseconds);
  }
  void firstKeyWait() override {
    if (keyWaits_) keep(kKeyWait);
    MemoryDevice::firstKeyWait();
  }
  void finalKeyWait() override {
    if (keyWaits_) keep(kKeyWait);
    MemoryDevice::finalKeyWait();
  }

  std::vector<Step> steps;
  int count = 0;  // the steps passed, kept or not

 private:
  void keep(int delay) {
    ++count;
    if (only_ == 0 || count == only_)
      steps.push_back(
          {screen(), describeStep(label_), label_.explanation, delay, waitedMilliseconds()});
    label_ = {};
  }

  int only_;
  bool keyWaits_;
  StepLabel label_;
};

// The screens of the run of `arguments` at each of its pauses.
inline std::vector<ScreenModel> stepScreens(const std::vector<std::string>& arguments) {
  StepScreens device;
  runCommandLine(device, arguments);
  std::vector<ScreenModel> screens;
  for (StepScreens::Step& step : device.steps) screens.push_back(std::move(step.screen));
  return screens;
}

// A run given as "[--step K] ARGUMENT...": its screen during pause K, or at its end, and the
// sum of the waits it asked for; nothing when the run has no step K.
struct RunScreen {
  ScreenModel screen;
  long long waited;
};
inline std::optional<RunScreen> screenOfRun(std::vector<std::string> words) {
  int step = 0;
  if (words.size() >= 2 && words[0] == "--step") {
    step = std::atoi(words[1].c_str());
    words.erase(words.begin(), words.begin() + 2);
  }
  StepScreens device(step > 0 ? step : -1);
  runCommandLine(device, words);
  if (step > device.count) return std::nullopt;
  return RunScreen{step > 0 ? device.steps.front().screen : device.screen(),
                   device.waitedMilliseconds()};
}
