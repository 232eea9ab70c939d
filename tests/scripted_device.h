// The memory device with a person's keys: a script presses control keys at given moments of a
// counting clock, the waits go through the viewer's controls as on a terminal, and what a
// person would see during each wait is kept, so that tests can drive every control.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/viewed_device.h"

// A key pressed when the clock reaches `at` milliseconds (or at the first wait after that);
// keys pressed at the same moment come as one burst.
struct ScriptedKey {
  long long at;
  Control control;
  int step = 0;  // for GoTo: the step asked for
};

class ScriptedDevice : public ViewedDevice {
 public:
  // What a person would see during one wait: the screen, the status line, the clock then.
  struct View {
    ScreenModel screen;
    std::string status;
    long long at;
  };

  // `input` is what standard input holds; with no keys left, every wait for a key goes on.
  ScriptedDevice(std::string input, std::vector<ScriptedKey> keys);
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  bool endRun() override { return true; }

  // The milliseconds the counting clock has moved on: the waits, paused time included.
  long long waitedMilliseconds() const;
  const std::vector<View>& views() const { return views_; }
  bool quitted() const { return quitted_; }
  // Practice: the answers typed, one a question, in order; with none left nothing is typed.
  void typeAnswers(std::vector<std::string> answers) { answers_ = std::move(answers); }
  // Each question as its status line showed it when an answer was read.
  const std::vector<std::string>& questionsSeen() const { return questionsSeen_; }

 private:
  Clock::time_point now() override { return Clock::time_point{} + clock_; }
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override;
  void showStatus(const StatusArea& area) override { status_ = oneLine(area); }
  int requestedStep() override { return requested_; }
  void quit() override { quitted_ = true; }
  std::optional<std::string> readAnswer(const StatusArea& question) override;

  void pauseBegins(int) override {}
  void showChangedCells() override {}
  void showScreenInstead(const ScreenModel&, const ScreenModel&) override {}
  void prepareKeyWait(KeyWait) override {}
  std::string readWord() override;

  std::istringstream input_;
  std::vector<ScriptedKey> keys_;
  std::size_t nextKey_ = 0;
  int requested_ = 0;
  Clock::duration clock_{};
  std::string status_;
  std::vector<View> views_;
  bool quitted_ = false;
  std::vector<std::string> answers_;
  std::size_t nextAnswer_ = 0;
  std::vector<std::string> questionsSeen_;
};
