// The memory device that keeps the screen shown during every pause of a run: step k's screen
// at index k - 1. The tests of the viewer's controls compare what they see with these.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/devices/memory/memory_device.h"
#include "driver.h"

class StepScreens : public MemoryDevice {
 public:
  // Keeps every step's screen, or with `only` that step's alone, or with -1 none (a long run
  // has many steps).
  explicit StepScreens(int only = 0) : only_(only) {}
  void sleep(int milliseconds) override {
    ++steps;
    if (only_ == 0 || steps == only_) screens.push_back(screen());
    MemoryDevice::sleep(milliseconds);
  }
  std::vector<ScreenModel> screens;
  int steps = 0;

 private:
  int only_;
};

// The screens of the run of `arguments` at each of its pauses.
inline std::vector<ScreenModel> stepScreens(const std::vector<std::string>& arguments) {
  StepScreens device;
  runOnDevice(device, [&] { runEquation(parseCommandLine(arguments).options); });
  return device.screens;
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
  runOnDevice(device, [&] { runEquation(parseCommandLine(words).options); });
  if (step > device.steps) return std::nullopt;
  return RunScreen{step > 0 ? device.screens.front() : device.screen(),
                   device.waitedMilliseconds()};
}
