/*
 * Plays a person at the keyboard from scripted keys, words and answers, on a clock that moves only
 * inside waitControls and never sleeps. Each wait first keeps the screen and status as a view,
 * unless the run was quit. It then returns the next burst of keys if that is due by the deadline,
 * or else moves the clock to the deadline.
 */
#include "scripted_device.h"

#include <algorithm>

namespace {
Clock::time_point moment(long long milliseconds) {
  return Clock::time_point{} + std::chrono::milliseconds(milliseconds);
}
}  // namespace

ScriptedDevice::ScriptedDevice(std::string input, std::vector<ScriptedKey> keys)
    : input_(std::move(input)), keys_(std::move(keys)) {}

long long ScriptedDevice::waitedMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_).count();
}

std::vector<Control> ScriptedDevice::waitControls(std::optional<Clock::time_point> deadline) {
  if (!quitted_) views_.push_back({screen_, status_, waitedMilliseconds()});
  if (!quitted_ && nextKey_ < keys_.size() &&
      (!deadline || moment(keys_[nextKey_].at) <= *deadline)) {
    const long long at = keys_[nextKey_].at;
    // A key whose moment has already passed is pressed now; the clock must not go back.
    clock_ = std::max(clock_, moment(at).time_since_epoch());
    std::vector<Control> burst;
    while (nextKey_ < keys_.size() && keys_[nextKey_].at == at) {
      if (keys_[nextKey_].control == Control::GoTo) requested_ = keys_[nextKey_].step;
      burst.push_back(keys_[nextKey_++].control);
    }
    return burst;
  }
  if (!deadline) return {Control::NoKeyboard};
  clock_ = std::max(clock_, deadline->time_since_epoch());
  return {};
}

std::string ScriptedDevice::readWord() {
  std::string word;
  input_ >> word;
  write(word);
  return word;
}

std::optional<std::string> ScriptedDevice::readAnswer(const StatusArea& question) {
  questionsSeen_.push_back(oneLine(question));
  if (nextAnswer_ == answers_.size()) return std::nullopt;
  return answers_[nextAnswer_++];
}
