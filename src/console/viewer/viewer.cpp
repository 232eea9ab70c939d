/*
 * Holds the run at each pause while a person looks at the steps reached so far. pause() notes the
 * step's delay and name, sets the deadline in pace_ and stays in view() until the run may go on;
 * finalKeyWait() does the same for the end. view() turns keys and deadlines into changes of
 * position_, paused_ and speed_. Earlier steps are drawn by replay, so the replay and the equation
 * must be set before the first step back.
 */
#include "console/viewer/viewer.h"

#include <algorithm>

#include "console/console.h"
#include "console/devices/memory/replay_device.h"

namespace {
constexpr int kFastest = 4;   // x16
constexpr int kSlowest = -4;  // x1/16

std::string speedText(int speed) {
  std::string text = speed >= 0 ? "x" : "x1/";
  text += std::to_string(1 << (speed >= 0 ? speed : -speed));
  return text;
}

const char kKeysText[] =
    "Space pause/go on  Right . step  Left , back  + - speed  1 x1  Home r restart  q Esc end";
}  // namespace

// A negative delay counts as none. 1000 ms gives 250 ms at speed 2 and 4000 ms at speed -2; the
// sign picks division or multiplication because a shift by a negative count is undefined.
Clock::duration Viewer::scaled(int milliseconds) const {
  const auto delay = std::chrono::duration_cast<Clock::duration>(
      std::chrono::milliseconds(std::max(milliseconds, 0)));
  return speed_ >= 0 ? delay / (1 << speed_) : delay * (1 << -speed_);
}

ScreenModel Viewer::replayStep(int k) const {
  ReplayDevice replay(k, equation_);
  if (replay_) {
    UseDevice use(replay);
    replay_();
  }
  return replay.screen();
}

// Counting costs a whole replay, so the result is kept; the equation must be set before the first
// call.
int Viewer::stepCount() {
  if (!stepCount_) {
    ReplayDevice replay(0, equation_);
    if (replay_) {
      UseDevice use(replay);
      replay_();
    }
    stepCount_ = replay.pauses();
  }
  return *stepCount_;
}

void Viewer::firstKeyWait() {
  device_.showStatus("press any key to start");
  const std::optional<Control> control = device_.waitControl(std::nullopt);
  device_.showStatus("");
  if (control == Control::Quit) device_.quit();
  if (control) handleSpeed(*control);
  restartPace();
}

void Viewer::pause(int milliseconds) {
  // A stage in step mode starts paused; the timed stage after it plays again.
  if (milliseconds >= 0 && delayOf(static_cast<int>(delays_.size())) < 0) paused_ = false;
  delays_.push_back(milliseconds);
  names_.push_back(nextName_);
  nextName_ = {};
  position_ = static_cast<int>(delays_.size());
  if (milliseconds < 0) paused_ = true;  // step mode
  pace_.next(scaled(milliseconds), device_.now());
  view(position_, false);
}

void Viewer::finalKeyWait() {
  position_ = static_cast<int>(delays_.size()) + 1;
  paused_ = false;
  view(position_, true);
  device_.showStatus("");
}

void Viewer::showPosition(int live) {
  if (position_ == live) {
    device_.show(std::nullopt);
  } else {
    device_.show(replayStep(position_));
  }
}

void Viewer::updateStatus(bool atEnd) {
  std::string text;
  const int steps = static_cast<int>(delays_.size());
  if (help_) {
    text = kKeysText;
  } else if (atEnd && position_ > steps) {
    text = "press any key to end  (Left: step back, r: again, ? keys)";
  } else if (paused_) {
    text = "paused  ";
    text += speedText(speed_);
    text += "  step ";
    text += std::to_string(position_);
    text += " of ";
    text += std::to_string(stepCount());
    // The end, one past the last name, was caught by a branch above, so the index is in range.
    const std::string name = describeStep(names_[position_ - 1]);
    if (!name.empty()) text += "  " + name;
    text += "  (? keys)";
  }
  if (text != status_) {
    status_ = text;
    device_.showStatus(text);
  }
}

void Viewer::handleSpeed(Control control) {
  // A 1000 ms pause with 300 ms past, taken from x1 to x2, has its deadline moved 500 ms earlier
  // and 200 ms left.
  const int delay = delayOf(position_);
  const auto before = scaled(delay);
  if (control == Control::Faster) speed_ = std::min(speed_ + 1, kFastest);
  if (control == Control::Slower) speed_ = std::max(speed_ - 1, kSlowest);
  if (control == Control::NormalSpeed) speed_ = 0;
  // The step keeps the part of its pause already past.
  pace_.endAt(pace_.deadline() + scaled(delay) - before);
}

int Viewer::delayOf(int step) const {
  return step >= 1 && step <= static_cast<int>(delays_.size()) ? delays_[step - 1] : 0;
}

void Viewer::view(int live, bool atEnd) {
  // What is left of the shown step's pause while paused: all of it after a move.
  Clock::duration remaining = scaled(delayOf(position_));
  const auto moveTo = [&](int step) {
    position_ = step;
    showPosition(live);
    remaining = scaled(delayOf(step));
    pace_.endAt(device_.now() + remaining);
  };
  updateStatus(atEnd);
  for (;;) {
    const bool waiting = paused_ || (atEnd && position_ == live);
    const std::optional<Control> control =
        device_.waitControl(waiting ? std::nullopt : std::optional(pace_.deadline()));
    const auto now = device_.now();
    if (!control) {  // the step's time is up
      if (position_ == live) return;
      ++position_;
      showPosition(live);
      // The clock is read again because the replay may have taken time since `now`.
      pace_.next(scaled(delayOf(position_)), device_.now());
      updateStatus(atEnd);
      continue;
    }
    help_ = *control == Control::Help && !help_;
    const bool stepMode = delayOf(position_) < 0;
    switch (*control) {
      // With no keyboard a paused step would wait for ever, so the steps are shown in turn up to
      // the live one.
      case Control::NoKeyboard:
        if (position_ == live) return;
        moveTo(position_ + 1);
        break;
      case Control::PlayPause:
        if (paused_) {
          paused_ = false;
          pace_.endAt(now + remaining);
        } else {
          paused_ = true;
          // The time left is kept as a length, since the deadline goes by meanwhile: with 300 ms
          // left, playing on sets it 300 ms from then.
          remaining = std::max(pace_.deadline() - now, Clock::duration::zero());
        }
        break;
      case Control::Other:
        if (atEnd && position_ == live) return;  // any other key ends the run
        if (!stepMode) break;                    // a key that is no control is ignored
        [[fallthrough]];
      case Control::Forward:
        // paused_ outlasts the return to the run, so the next pause waits for a key too, unless it
        // is the timed one after a step-mode stage.
        paused_ = true;
        if (position_ == live) {
          // The run itself goes on to its next pause; the time paused is not counted.
          pace_.restart(now);
          if (!atEnd) return;
        } else {
          moveTo(position_ + 1);
        }
        break;
      case Control::Back:
        paused_ = true;
        if (position_ > 1) moveTo(position_ - 1);
        break;
      case Control::Faster:
      case Control::Slower:
      case Control::NormalSpeed:
        handleSpeed(*control);
        break;
      case Control::Restart:
        // A viewer that was playing plays on from step 1; a paused one waits there.
        moveTo(1);
        break;
      case Control::Quit:
        device_.showStatus("");
        device_.quit();
        return;
      case Control::Help:
        break;
    }
    updateStatus(atEnd);
  }
}
