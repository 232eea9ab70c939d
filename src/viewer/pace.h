// Pauses that end at deadlines: each pause ends at the previous deadline plus its delay, so the
// time spent drawing a step is taken out of that step's pause and never adds up. A step that
// ends past its deadline starts the count afresh from that moment. The clock is the caller's:
// real time, or the memory device's count of the waits.
#pragma once

#include <chrono>

#include "console/device.h"

using Clock = std::chrono::steady_clock;

// Zero delays are drawn no more often than a person can see, and keys looked for as often.
inline constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(16);

// A speed is a number of doublings: the pauses at speed s last 1/2^s of their delays. The
// viewer's keys reach x1/16 to x64 (kFastestSpeed), and --speed starts a run at x1 to x64.
inline constexpr int kSlowestSpeed = -4;

// How long a pause of `milliseconds` lasts at `speed`; none for a negative delay (step mode).
inline Clock::duration atSpeed(int milliseconds, int speed) {
  const auto delay = std::chrono::duration_cast<Clock::duration>(
      std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0));
  return speed >= 0 ? delay / (1 << speed) : delay * (1 << -speed);
}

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
