// libFuzzer target for the viewer's controls: a random script of keys on the scripted device.
// The input's first line is the equation, the next three the delays; every two bytes after
// them are one key: the milliseconds until it is pressed, then which control it is. Whatever
// the keys, every screen a person is shown must be the screen of some wait of the plain run
// (a step, or a key wait), and the device's clock never goes back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/screen_difference.h"
#include "scripted_device.h"
#include "step_screens.h"

namespace {
constexpr std::size_t kLongestEquation = 24;  // enough for every stage; keeps each run fast
constexpr int kLongestDelay = 500;

const Control kControls[] = {
    Control::Other,  Control::PlayPause,   Control::Forward, Control::Back, Control::Faster,
    Control::Slower, Control::NormalSpeed, Control::Restart, Control::Quit, Control::Help,
};

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// A delay line, kept small so that a run's waits stay short: step mode when it says so.
std::string delayOf(const std::string& line) {
  if (!line.empty() && line[0] == '-') return "-1";
  int milliseconds = 0;
  for (char c : line)
    milliseconds = (milliseconds * 31 + static_cast<unsigned char>(c)) % kLongestDelay;
  return std::to_string(milliseconds);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (lines.size() < 4) {
    const std::size_t end = input.find('\n', begin);
    if (end == std::string::npos) return 0;
    lines.push_back(input.substr(begin, end - begin));
    begin = end + 1;
  }
  if (lines[0].size() > kLongestEquation) lines[0].resize(kLongestEquation);
  const std::vector<std::string> arguments = {"--", lines[0], delayOf(lines[1]), delayOf(lines[2]),
                                              delayOf(lines[3])};
  std::vector<ScriptedKey> keys;
  long long at = 0;
  for (std::size_t i = begin; i + 1 < input.size(); i += 2) {
    at += static_cast<unsigned char>(input[i]) * 8;
    keys.push_back(
        {at, kControls[static_cast<unsigned char>(input[i + 1]) % std::size(kControls)]});
  }

  StepScreens plain(0, true);
  runCommandLine(plain, arguments);
  ScriptedDevice scripted("", keys);
  check(runCommandLine(scripted, arguments) == 0, "exit code 0");

  long long last = 0;
  for (const ScriptedDevice::View& view : scripted.views()) {
    check(view.at >= last, "the clock never goes back");
    last = view.at;
    bool known = false;
    for (const StepScreens::Step& step : plain.steps) {
      if (sameScreen(view.screen, step.screen)) {
        known = true;
        break;
      }
    }
    check(known, "every screen shown is a screen of the plain run");
  }
  return 0;
}
