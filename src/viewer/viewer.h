// The viewer's controls over a run shown to a person: pause and go on, step forward and back,
// speed, restart and quit, with the state and the step's explanation in a status area. The same for
// every device that shows the run live (terminal, Windows console, web page, the tests' scripted
// device).
//
// A step is what lies between two pauses; step k is shown during the k-th pause of the run.
// The run is drawn once: its steps are kept in a step log as it plays, and any step is shown
// by undoing or redoing the steps between it and the step shown, or a screen kept nearer to
// it, so that any move costs what changes on the screen, not the length of the run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"
#include "input/controls.h"
#include "log/step_log.h"
#include "viewer/pace.h"
#include "viewer/quiz.h"
#include "viewer/status_area.h"

enum class KeyWait { First, Final };

// What the viewer needs of a device that shows the run. ViewedDevice alone implements it: a
// device overrides these among the hooks that viewed_device.h lists and documents, one list.
class ViewerDevice {
 public:
  virtual ~ViewerDevice() = default;

  virtual Clock::time_point now() = 0;
  virtual std::vector<Control> waitControls(std::optional<Clock::time_point> deadline) = 0;
  // Shows step k of the run's log (the live end when k is the last entry).
  virtual void showStep(int k) = 0;
  virtual void showStatus(const StatusArea& area) = 0;
  virtual void quit() = 0;
  virtual void announceKeyWait(std::optional<KeyWait>) = 0;
  virtual void stayResponsive() = 0;
  virtual void announceStep(int, bool) = 0;
  // The stack after step k, the step shown, as a sentence (stack_sentence.h); empty: none.
  virtual std::string stackOfStep(int) = 0;
  virtual bool explainsWhilePlaying() const = 0;
  virtual int requestedStep() = 0;
  virtual std::optional<std::string> readAnswer(const StatusArea& question) = 0;
  virtual void holdKeys(bool hold) = 0;
};

class Viewer {
 public:
  Viewer(ViewerDevice& device, StepLog& log) : device_(device), log_(log) {}

  // How to run the whole run again (on a device of its own, to count its steps) and the
  // equation the run has read.
  void setReplay(std::function<void()> replay) { replay_ = std::move(replay); }
  // Practice on an equation read by the run: its questions before step 1 are asked now.
  void setEquation(const std::string& equation);
  // Practice: the questions asked before the steps, and their verdicts (none: a plain run).
  void setQuiz(Quiz* quiz) { quiz_ = quiz; }
  // The run starts at `speed` (pace.h), as the speed keys would set it (--speed).
  void startAtSpeed(int speed);

  // The first key wait: any key starts the run; a speed key sets the speed as well, '?' shows
  // the keys and waits again, 'q' ends the run.
  void firstKeyWait();
  // A pause of the live run, whose step the log has just taken; a negative delay is step mode
  // (the pause waits, paused).
  void pause(int milliseconds);
  // The final key wait, the end of the run the log's last entry: Left, Home/'r' and '?' act,
  // every other key ends the run.
  void finalKeyWait();
  // Time spent waiting for a person (a typed equation, a suspend) is not counted.
  void restartPace() { pace_.restart(device_.now()); }

  // How many steps the whole run has.
  int stepCount();

 private:
  // Shows the steps the viewer asks for until the run itself goes on past `live` (the step
  // being shown live, or the end after the last step).
  void view(bool atEnd);
  // Handles one key; false when the run itself is to go on (or end, at the end).
  bool handle(Control control, int live, bool atEnd, Clock::duration& remaining);
  void moveTo(int step, Clock::duration& remaining);
  // The controls that move the run; false when the run itself is to go on.
  bool togglePause(Clock::duration& remaining);
  bool stepForward(int live, Clock::duration& remaining);
  bool stepBack(Clock::duration& remaining);
  bool goTo(int live, bool atEnd, Clock::duration& remaining);
  void updateStatus(bool atEnd);
  // The status area of a paused step, with the run's number of steps when it is known.
  StatusArea pausedArea(std::optional<int> count);
  // The area while the run plays: the step and what it does when its pause leaves time to
  // read it, a speed just changed; empty otherwise.
  StatusArea playingArea();
  // What the step shown does and why, and its stack.
  std::string stepText(const LoggedStep& step);
  // "step 5  conversion 4: *": the step shown, by number and name.
  std::string stepName(const LoggedStep& step) const;
  // The `?` page shown, from 1.
  StatusArea helpPage(int page);
  std::vector<Control> nextControls(std::optional<Clock::time_point> deadline);
  Clock::duration scaled(int milliseconds) const;
  // The delay of step k; 0 for the end.
  int delayOf(int step);
  int steps() const { return log_.count() - (ended_ ? 1 : 0); }
  void handleSpeed(Control control);
  // Practice: asks the questions due before step k is drawn, one by one.
  void askBefore(int step);
  void ask(int number, std::string note);
  // The area at the final wait of a practice run: the score, and the verdict on the end.
  StatusArea practiceEnd();

  ViewerDevice& device_;
  StepLog& log_;
  std::function<void()> replay_;
  Quiz* quiz_ = nullptr;
  std::string toSay_;  // a right answer's verdict, said with the next question
  std::string equation_;
  std::vector<Control> pending_;  // keys of a burst that came after the run was let go on
  int position_ = 0;              // the step shown; the log's last entry at the end
  bool ended_ = false;            // the log's last entry is the end of the run
  bool paused_ = false;
  int previousDelay_ = 0;  // the delay of the live run's pause before this one
  int help_ = 0;           // the page of help shown, from 1; 0: none
  int speed_ = 0;          // the speed is 2^speed_, from x1/16 to x64
  std::optional<int> stepCount_;
  Pace pace_;
  StatusArea status_;
  std::string notice_;  // a word on the last key, shown until the next one
  int target_ = 0;      // a step asked for that the live run has still to reach
  std::pair<int, bool> inView_{-1, false};
  // A speed change while playing is shown until then, and then taken away.
  std::optional<Clock::time_point> flashUntil_;
};
