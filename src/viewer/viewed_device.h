// The devices a person watches (the terminal, the Windows console, the web page and the tests'
// scripted device) share this base. The screen model is the truth; the base keeps the run's
// steps in a step log as they are played, owns the viewer, which acts at every pause and key
// wait, and moves the model to whichever step the viewer shows. Each device adds only what is
// its own: how it presents cells, shows the status line, waits for keys until a deadline and
// quits.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_device.h"
#include "log/step_log.h"
#include "viewer/viewer.h"

class ViewedDevice : public ScreenDevice, private ViewerDevice {
 public:
  void beginRun(const RunReplay& replay) override;
  void clearScreen() override;
  void firstKeyWait() override;
  void finalKeyWait() override;
  void sleep(int milliseconds) override;
  void startAtSpeed(int speed) override { viewer_.startAtSpeed(speed); }
  void nameStep(const StepLabel& label) override;
  std::string readEquation() override;

  // Practice: the questions the viewer asks before the steps of this run, on a device whose
  // status area takes typed answers.
  void setQuiz(Quiz* quiz) { viewer_.setQuiz(quiz); }
  virtual bool readsAnswers() const { return false; }
  // What is to be said once the console is given back when a quit key ends the program (the
  // scores of practice so far).
  void whenQuitting(std::function<void()> say) { whenQuitting_ = std::move(say); }

  // The memory the steps kept take, the screens kept among them, in bytes.
  std::size_t stepLogBytes() const;

 protected:
  // The log's entry the model shows: a step, or the end of the run.
  int shownStep() const { return shown_; }
  // Where a window smaller than the drawing looks at the step shown.
  StepFocus shownFocus();

  // What each device does itself, with a default where most devices do nothing.
  //
  // The device's clock: real time, unless the device counts its waits (the tests').
  Clock::time_point now() override { return Clock::now(); }
  // Waits for keys until `deadline` (none: without a deadline): the keys pressed by then, at
  // least one, with every other key already there (a burst is taken whole); none at the
  // deadline.
  std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) override = 0;
  // Shows the status area below the drawing; empty: none, and what it covered comes back.
  void showStatus(const StatusArea& area) override = 0;
  // Ends the run now, status 0: the drawing shown stays and the console is given back. A device
  // that cannot end its program shows nothing more and lets the run finish without waiting.
  void quit() override = 0;
  // The run waits for the person at one of its key waits, with its start or its end shown;
  // none: it plays (or is paused) again.
  void announceKeyWait(std::optional<KeyWait>) override {}
  // A long piece of work goes on (counting the run's steps): the device looks at its signals
  // and keys now and then, so that an ending signal or a quit key ends the run at once.
  void stayResponsive() override {}
  // The step shown is step k (the number of steps plus one: the end), paused or playing.
  void announceStep(int, bool) override {}
  // False for a device that explains each step beside its status line (the page): the area
  // then says nothing of a step while the run plays.
  bool explainsWhilePlaying() const override { return true; }
  // For GoTo: the step asked for.
  int requestedStep() override { return 0; }
  // Practice: shows `question` (the question, then a word on the last try or a hint) and reads
  // the answer typed (answerArea, quiz.h) until Enter; none when nothing can be typed here (the
  // run then shows the steps unanswered). Esc ends the run, as a quit key does.
  std::optional<std::string> readAnswer(const StatusArea&) override { return std::nullopt; }
  // Practice plays on (true) or waits for the person (false): while it plays, the keys typed
  // are held for the next answer, as its first keys, and only Esc acts on the run.
  void holdKeys(bool) override {}
  // The run takes the console (its modes, keyboard, signals).
  virtual void takeConsole() {}
  // The screen was cleared: the device shows it blank.
  virtual void showBlank() {}
  // A pause of the live run begins: what the run drew reaches the device. A pause of zero
  // milliseconds may leave it for the next frame.
  virtual void pauseBegins(int milliseconds) = 0;
  // The cells the model listed as changed since the device last looked reach it.
  virtual void showChangedCells() = 0;
  // The device shows `to` where it showed `from`, a screen of its own (the model was replaced).
  virtual void showScreenInstead(const ScreenModel& from, const ScreenModel& to) = 0;
  // An earlier or later step than the live one is shown: step k of the log, named `step`.
  virtual void markStepShown(int, const LoggedStep&) {}
  // A key wait begins: what was drawn is shown, keys pressed before it are dropped.
  virtual void prepareKeyWait(KeyWait which) = 0;
  // A quit key ends the program: the device calls this once the console is given back.
  void sayWhenQuitting() {
    if (whenQuitting_) whenQuitting_();
  }
  // Time spent away from the run (suspended) is not counted in its pauses.
  void restartPace() { viewer_.restartPace(); }
  // One whitespace-delimited word from standard input, left shown at the cursor.
  virtual std::string readWord() = 0;

 private:
  void showStep(int k) final;
  std::string stackOfStep(int k) final;
  // The step that has just ended goes into the log.
  void closeStep(const StepLabel& label, int milliseconds, bool end = false);

  StepLog stepLog_;
  std::vector<ScreenModel::Change> stepChanges_;  // the last step's, its room kept for the next
  // A screen kept whole, its cells packed (a long equation's rows repeat each other): the first
  // step's, the first of each stage's, the end's and one every so many changes, so that any step
  // is a short walk through the log from one of them or from the step shown.
  struct Checkpoint {
    int step = 0;
    std::string bytes;
    std::size_t rawSize = 0;
    bool compressed = false;
    std::size_t cells = 0;  // the cells it holds: what putting it back costs
  };
  // Keeps the screen as the checkpoint of the step just logged, when it is one.
  void keepCheckpoint(const StepLabel& label, bool end);
  // The checkpoint from which step k costs least, or none when the step shown is nearer.
  const Checkpoint* nearestCheckpoint(int k) const;
  void restoreCheckpoint(const Checkpoint& checkpoint);
  std::vector<Checkpoint> checkpoints_;  // by step
  std::size_t changesSinceCheckpoint_ = 0;
  std::string lastStage_;  // the stage of the step logged last
  int shown_ = 0;
  // The focus last asked for and its step: asked at every frame.
  std::optional<std::pair<int, StepFocus>> focusKept_;
  StepLabel label_;
  std::function<void()> whenQuitting_;

  Viewer viewer_{*this, stepLog_};
};
