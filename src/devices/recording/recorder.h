// The file a run is recorded into, as asciicast v2, and the clock of its events. Every line
// reaches the file whole or not at all: a write that fails or falls short is cut back to the
// end of the last whole line (ftruncate), said on standard error, and recording stops while
// the run goes on.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "devices/recording/asciicast.h"

enum class RecordingClock {
  Real,      // time since the start; each line is written as it comes
  Counting,  // the waits passed to wait(), summed; lines are written in blocks
};

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates or empties the file at `path`; false, with errno set, when it cannot. A FIFO that
  // nothing reads is refused at once (ENXIO) instead of waiting for a reader.
  bool open(const std::string& path);
  // Records to standard output.
  void openStandardOutput();
  // What the header says of the run besides the terminal's size.
  void describe(std::string title, std::string term);
  // Writes the header for a terminal of `width` x `height`; the clock starts here.
  void start(int width, int height, RecordingClock clock);

  // Bytes sent to the terminal now.
  void output(std::string_view bytes);
  // The step drawn since the last pause is `label`; an empty label is named "step N", N the
  // step's number. Its marker is written at the pause, after the step's frame.
  void nameStep(std::string_view label);
  // A pause begins: the named step's marker, if any, is written now.
  void pause();
  // A marker of its own now, which names no step.
  void mark(std::string_view text);
  // The marker of a practice question and the answer typed to it ("... answer: 1?"), the answer
  // shown as the screen shows it: '?' for a control byte; none: "(none)".
  void markAnswer(std::string_view question, const std::optional<std::string>& answer);
  // The counting clock moves on by a wait (the real clock ignores it).
  void wait(std::chrono::steady_clock::duration time);

  // Writes what is held back; false once recording has failed.
  bool flush();
  // Flushes and closes the file; false when recording has failed.
  bool finish();
  bool failed() const { return failed_; }

 private:
  long long now();
  // A line was added to held_: written now on the real clock, once a block is full otherwise.
  void lineAdded();

  std::string path_;
  int fd_ = -1;
  bool failed_ = false;
  AsciicastHeader header_;
  RecordingClock clock_ = RecordingClock::Real;
  std::chrono::steady_clock::time_point start_{};
  // The counting clock's time, the sum of the waits.
  std::chrono::steady_clock::duration counted_{};
  long long last_ = 0;     // the latest event's time: times never go back
  long long written_ = 0;  // bytes of whole lines in the file
  std::string held_;       // whole lines not yet written
  std::string step_;
  bool stepNamed_ = false;
  long long steps_ = 0;
};
