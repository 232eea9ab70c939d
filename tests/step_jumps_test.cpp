// Steps shown again far from the step shown, on a run long enough for the viewed device to keep
// screens between its first step and its end: each is compared with the plain run's screen of
// that step.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen_difference.h"
#include "step_screens.h"
#include "viewer/viewed_device.h"

namespace {
// At the final wait, asks for each step of `jumps` in turn and keeps the screen shown for it;
// the run plays at zero delays on a counting clock.
class JumpingDevice : public ViewedDevice {
 public:
  explicit JumpingDevice(std::vector<int> jumps) : jumps_(std::move(jumps)) {}

  bool endRun() override { return true; }
  std::vector<std::pair<int, ScreenModel>> shown;

 private:
  Clock::time_point now() override { return clock_; }
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override {
    if (deadline) {
      clock_ = std::max(clock_, *deadline);
      return {};
    }
    if (!atEnd_) return {Control::Other};  // the first key wait
    if (next_ > 0) shown.emplace_back(jumps_[next_ - 1], screen_);
    if (next_ == jumps_.size()) return {Control::Other};  // ends the run
    requested_ = jumps_[next_++];
    return {Control::GoTo};
  }
  int requestedStep() override { return requested_; }
  void prepareKeyWait(KeyWait which) override { atEnd_ = which == KeyWait::Final; }
  void showStatus(const StatusArea&) override {}
  void quit() override {}
  void pauseBegins(int) override {}
  void showChangedCells() override {}
  void showScreenInstead(const ScreenModel&, const ScreenModel&) override {}
  std::string readWord() override { return {}; }

  std::vector<int> jumps_;
  std::size_t next_ = 0;
  int requested_ = 0;
  bool atEnd_ = false;
  Clock::time_point clock_{};
};

ScreenModel plainScreen(const std::vector<std::string>& arguments, int step) {
  StepScreens plain(step);
  runCommandLine(plain, arguments);
  return plain.steps.at(0).screen;
}

ScreenModel endScreen(const std::vector<std::string>& arguments) {
  MemoryDevice end;
  runCommandLine(end, arguments);
  return end.screen();
}
}  // namespace

// Steps across the whole run, forward and back, near and far from the screens kept.
TEST(StepJumps, AFarStepShowsThePlainRunsScreenOfThatStep) {
  std::string equation;
  for (int i = 0; i < 2500; ++i) equation += "(1+2)*3-4/2+";
  equation += "1=";
  const std::vector<std::string> arguments = {equation, "0", "0", "0"};
  StepScreens counted(-1);
  runCommandLine(counted, arguments);
  const int last = counted.count;  // the last pause; the end is the log's entry after it
  const std::vector<int> jumps = {
      2,        last / 2, last / 3, last - 1,     1,       last / 2 + 7, last / 5,
      last + 1, last,     3,        last / 3 - 5, last + 1};
  JumpingDevice device(jumps);
  runCommandLine(device, arguments);
  ASSERT_EQ(device.shown.size(), jumps.size());
  for (const auto& [step, screen] : device.shown) {
    const ScreenModel expected = step <= last ? plainScreen(arguments, step) : endScreen(arguments);
    EXPECT_TRUE(sameScreen(screen, expected)) << "step " << step << " of " << last;
  }
}
