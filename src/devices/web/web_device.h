// The web device, for the page built with emscripten. The screen model is the truth; whenever
// time can pass (a pause, a key wait, the end) the cells that changed go to the page, which
// draws them at its next frame. Waiting gives the browser its turn (web_page.h), and keys come
// from the page into a queue that the viewer's controls read, as on a terminal.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "viewer/viewed_device.h"

class WebDevice : public ViewedDevice {
 public:
  // `keysPressed` false: nobody is there to press a key (a test), so a key wait passes at
  // once, as on the text device.
  explicit WebDevice(bool keysPressed = true);

  bool endRun() override;

  // A key from the page, as a terminal's bytes (browser_keys.h); kept until it is read.
  void pushKey(std::string key);
  // Step k asked for by the page (a row of its table), taken in turn with the keys.
  void requestStep(int k);
  // The next key pressed, waiting for it until `deadline` (none: for as long as it takes);
  // nothing when the deadline comes first or the run has been cancelled.
  std::optional<std::string> nextKey(std::optional<Clock::time_point> deadline);
  // From now on no wait of this run waits, so the run draws its way to the end at once.
  void cancel();
  // Practice: the answer given in the page's field, for the question asked.
  void giveAnswer(std::string answer);
  bool readsAnswers() const override { return keysPressed_; }

 private:
  // What the viewer asks of the device.
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override;
  // The page's clock, moved on by the waits a cancelled run skips.
  Clock::time_point now() override { return Clock::now() + skipped_; }
  void showStatus(const StatusArea& area) override;
  // The page's explanation line says what each step does.
  bool explainsWhilePlaying() const override { return false; }
  void quit() override;
  void announceKeyWait(std::optional<KeyWait> which) override;
  void announceStep(int k, bool paused) override;
  int requestedStep() override { return requested_; }
  std::optional<std::string> readAnswer(const StatusArea& question) override;
  // While practice plays, a key but Esc is typed ahead for the next question's field.
  void holdKeys(bool hold) override { holding_ = hold; }
  // The keys typed ahead as the field edits them: the line, and whether an Enter ended it (the
  // keys after it wait for the next question).
  std::pair<std::string, bool> typedAhead();
  // What a key of the queue asks: a key's control, or GoTo for a step asked for.
  Control controlOf(const std::string& key);

  // What the viewed device leaves to the page.
  void showBlank() override { cleared_ = true; }
  void pauseBegins(int milliseconds) override;
  void showChangedCells() override { flush(); }
  void showScreenInstead(const ScreenModel& from, const ScreenModel& to) override;
  void prepareKeyWait(KeyWait which) override;
  // The page always gives the equation; there is no standard input to read it from.
  std::string readWord() override { return {}; }

  void flush();
  void state(const char* state);

  bool keysPressed_;
  bool cancelled_ = false;
  bool holding_ = false;
  bool frozen_ = false;           // after quit: nothing more is shown
  bool cleared_ = false;          // the page has yet to hear of a clear
  bool asked_ = false;            // somebody is asked for the key of the key wait going on
  std::deque<std::string> keys_;  // a step asked for is a NUL and its number: no key is that
  std::deque<std::string> held_;  // typed ahead for the next answer
  int requested_ = 0;
  std::optional<std::string> answer_;  // given and not yet read
  Clock::time_point lastYield_{};
  Clock::duration skipped_{};  // the time of the waits a cancelled run did not wait
  std::string state_;
};
