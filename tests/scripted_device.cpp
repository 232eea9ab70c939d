#include "scripted_device.h"

#include <algorithm>

namespace {
ViewerDevice::Clock::time_point moment(long long milliseconds) {
  return ViewerDevice::Clock::time_point{} + std::chrono::milliseconds(milliseconds);
}
}  // namespace

ScriptedDevice::ScriptedDevice(std::string input, std::vector<ScriptedKey> keys)
    : MemoryDevice(std::move(input)), keys_(std::move(keys)) {}

void ScriptedDevice::beginRun(const RunReplay& replay) {
  MemoryDevice::beginRun(replay);
  viewer_.setReplay(replay);
  viewer_.restartPace();
}

long long ScriptedDevice::waitedMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_).count();
}

void ScriptedDevice::waitKey() {
  MemoryDevice::waitKey();
  if (keyWaits() == 1) {
    viewer_.firstKeyWait();
  } else {
    viewer_.finalKeyWait();
  }
}

void ScriptedDevice::sleep(int milliseconds) {
  viewer_.pause(milliseconds);
}

std::optional<Control> ScriptedDevice::waitControl(std::optional<Clock::time_point> deadline) {
  if (!quitted_)
    views_.push_back({replayShown_ ? *replayShown_ : screen(), status_, waitedMilliseconds()});
  if (!quitted_ && nextKey_ < keys_.size() &&
      (!deadline || moment(keys_[nextKey_].at) <= *deadline)) {
    clock_ = std::max(clock_, moment(keys_[nextKey_].at).time_since_epoch());
    return keys_[nextKey_++].control;
  }
  if (!deadline) return Control::NoKeyboard;
  clock_ = std::max(clock_, deadline->time_since_epoch());
  return std::nullopt;
}

std::string ScriptedDevice::readEquation() {
  std::string word = MemoryDevice::readEquation();
  viewer_.setEquation(word);
  return word;
}
