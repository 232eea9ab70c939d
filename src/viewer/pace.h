// Pauses that end at deadlines: each pause ends at the previous deadline plus its delay, so the
// time spent drawing a step is taken out of that step's pause and never adds up. A step that
// ends past its deadline starts the count afresh from that moment. The clock is the caller's:
// real time, or the memory device's count of the waits.
#pragma once

#include <chrono>

using Clock = std::chrono::steady_clock;

// Zero delays are drawn no more often than a person can see, and keys looked for as often.
inline constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(16);

class Pace {
 public:
  // The moment the pause of `delay` that begins at `now` must end.
  Clock::time_point next(Clock::duration delay, Clock::time_point now) {
    deadline_ += delay;
    if (deadline_ < now) deadline_ = now;
    return deadline_;
  }
  // The count starts afresh at `now`: time spent waiting for a person is not counted.
  void restart(Clock::time_point now) { deadline_ = now; }
  // The pause going on ends at `deadline` instead.
  void endAt(Clock::time_point deadline) { deadline_ = deadline; }
  Clock::time_point deadline() const { return deadline_; }

 private:
  Clock::time_point deadline_{};
};
