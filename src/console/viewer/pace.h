// Pauses that end at deadlines: each pause ends at the previous deadline plus its delay, so the
// time spent drawing a step is taken out of that step's pause and never adds up. A step that
// ends past its deadline starts the count afresh from that moment.
#pragma once

#include <chrono>

class Pace {
 public:
  using Clock = std::chrono::steady_clock;

  Pace() : deadline_(Clock::now()) {}
  // The moment the pause of `milliseconds` that starts now must end.
  Clock::time_point next(int milliseconds) {
    const auto now = Clock::now();
    deadline_ += std::chrono::milliseconds(milliseconds);
    if (deadline_ < now) deadline_ = now;
    return deadline_;
  }
  // Time spent waiting for a person (a key, a typed equation) restarts the count.
  void restart() { deadline_ = Clock::now(); }

 private:
  Clock::time_point deadline_;
};
