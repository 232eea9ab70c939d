#include "viewer/viewer.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "console/console.h"
#include "input/key_table.h"
#include "language/messages.h"
#include "viewer/step_counter.h"

namespace {
// How long a speed changed while playing stays on the status line.
constexpr Clock::duration kFlash = std::chrono::milliseconds(1500);

std::string speedText(int speed) {
  std::string text = speed >= 0 ? "x" : "x1/";
  text += std::to_string(1 << (speed >= 0 ? speed : -speed));
  return text;
}

// What '?' shows, a page at each press: the keys, then what the parts of the screen and its
// colours mean, then the step shown in full. Each fits the 80 columns of a small terminal.
constexpr int kHelpPageCount = 4;
std::string helpText(int page) {
  switch (page) {
    case 1:
      return keysHelpLine();
    case 2:
      // TRANSLATORS: the second page of `?`, alone on its row: at most 80 columns. "^" is the mark
      // under the character read; the colours are those of the equation's characters in the
      // drawing.
      return tr("^ the character read  light green: checked  light red: a fault  ? more");
    case 3:
      // TRANSLATORS: the third page of `?`, alone on its row: at most 80 columns. "> <" mark the
      // panel's next free slot; its depth is the number at its top left.
      return tr("the panel: the stack  > <: its next free slot  top left: its depth  ? more");
    default:
      // TRANSLATORS: the last page of `?`, after "step N" and the step's name on one row of 80
      // columns; the step's whole explanation follows below.
      return tr("the step in full  ? close");
  }
}
// While the run plays, a step whose pause is at least this long shows what it does.
constexpr Clock::duration kReadable = std::chrono::seconds(1);
}  // namespace

Clock::duration Viewer::scaled(int milliseconds) const {
  return atSpeed(milliseconds, speed_);
}

void Viewer::setEquation(const std::string& equation) {
  equation_ = equation;
  if (!quiz_) return;
  quiz_->takeEquation(equation);
  askBefore(1);
}

void Viewer::startAtSpeed(int speed) {
  speed_ = std::clamp(speed, kSlowestSpeed, kFastestSpeed);
}

int Viewer::stepCount() {
  if (!stepCount_) {
    StepCounter counter(equation_, [this] { device_.stayResponsive(); });
    if (replay_) {
      UseDevice use(counter);
      replay_();
    }
    stepCount_ = counter.pauses();
  }
  return *stepCount_;
}

int Viewer::delayOf(int step) {
  if (step < 1 || step > steps()) return 0;
  return log_.delay(step);
}

std::vector<Control> Viewer::nextControls(std::optional<Clock::time_point> deadline) {
  if (pending_.empty()) return device_.waitControls(deadline);
  std::vector<Control> controls(pending_.begin(), pending_.end());
  pending_.clear();
  return controls;
}

void Viewer::firstKeyWait() {
  ended_ = false;
  previousDelay_ = 0;
  pending_.clear();
  device_.announceKeyWait(KeyWait::First);
  for (bool started = false; !started;) {
    // TRANSLATORS: the first key wait, on one row of 80 columns: a practice's title stands on the
    // row above it, "speed x4" after it.
    std::string start = tr("press any key to start");
    // A run that starts faster than its delays says so before it starts.
    // TRANSLATORS: {1} the speed, from x1/64 to x64 ("x4"), as the keys + and - change it.
    if (speed_ != 0) start += "  " + fill(tr("speed {1}"), {speedText(speed_)});
    // A practice's title has a row of its own, so that the key line fits 80 columns below it.
    StatusArea shown = quiz_ ? StatusArea{quiz_->title(), start} : StatusArea{start};
    device_.showStatus(help_ > 0 ? StatusArea{helpText(help_)} : shown);
    const std::vector<Control> controls = device_.waitControls(std::nullopt);
    for (std::size_t i = 0; i < controls.size() && !started; ++i) {
      const Control control = controls[i];
      if (control == Control::Help) {
        help_ = (help_ + 1) % (kHelpPageCount + 1);  // a page of help, and the wait goes on
        continue;
      }
      if (control == Control::Quit) {
        device_.showStatus({});
        device_.quit();
      }
      handleSpeed(control);
      started = true;
      // Keys pressed with the one that starts the run act in it.
      pending_.assign(controls.begin() + static_cast<long>(i) + 1, controls.end());
    }
  }
  help_ = 0;
  device_.showStatus({});
  device_.announceKeyWait(std::nullopt);
  askBefore(1);
  restartPace();
}

void Viewer::pause(int milliseconds) {
  // A stage in step mode starts paused; the timed stage after it plays again.
  if (milliseconds >= 0 && previousDelay_ < 0) paused_ = false;
  previousDelay_ = milliseconds;
  position_ = steps();
  if (milliseconds < 0) paused_ = true;  // step mode
  pace_.next(scaled(milliseconds), device_.now());
  // On the way to a step asked for, the run plays on at once (keys still taken), and pauses
  // there.
  const bool onTheWay = target_ > position_;
  if (onTheWay) {
    paused_ = false;
    pace_.restart(device_.now());
  } else if (target_ != 0) {
    target_ = 0;
    paused_ = true;
  }
  // Practice: a step that settles an answer that was not right waits, its verdict shown; a
  // right one is said with the next question.
  if (quiz_) {
    const std::string verdict = quiz_->verdictAt(position_);
    const bool right = quiz_->rightAt(position_);
    if (!right) paused_ = true;
    if (!verdict.empty()) toSay_ = right ? verdict : std::string();
  }
  view(false);
  if (onTheWay && target_ != 0) paused_ = true;
  askBefore(steps() + 1);
}

void Viewer::askBefore(int step) {
  if (!quiz_) return;
  for (int number : quiz_->questionsBefore(step)) {
    ask(number, toSay_);
    toSay_.clear();
  }
  pace_.restart(device_.now());  // the time spent answering is not counted
}

namespace {
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The area of `question` with `note` below it: its ruler first, when it has one; whole on the
// `?` page of the question.
StatusArea questionArea(const QuizQuestion& question, const std::string& note, bool whole) {
  StatusArea area{question.prompt, note, whole};
  if (!question.ruled.empty()) {
    area.lines = rulerRows(question.ruled.size());
    area.lines.insert(area.lines.begin(), shownText(question.ruled));
  }
  return area;
}
}  // namespace

void Viewer::ask(int number, std::string note) {
  const QuizQuestion question = quiz_->question(number);
  QuizAnswer answer;
  const Clock::time_point asked = device_.now();
  bool whole = false;  // the question's `?` page: its note in full, and the keys
  // `note`: a hint, a word on the last answer, or what the answer's form is.
  for (;;) {
    // TRANSLATORS: the note below a practice question after ? is typed, after the hint or the
    // word on the last answer, shown whole; h, s and Enter are keys.
    const std::string keys = tr("type the answer, then Enter; h: a hint; s: the step, unanswered");
    const std::string shown = !whole ? note : note.empty() ? keys : note + "  " + keys;
    const std::optional<std::string> typed =
        device_.readAnswer(questionArea(question, shown, whole));
    whole = false;
    const std::string word = typed ? trimmed(*typed) : std::string();
    if (!typed || word == "s") {
      answer.shown = true;
      break;
    }
    if (word == "h") {
      ++answer.hints;
      note = question.hint;
      continue;
    }
    if (word == "?") {
      whole = true;
      continue;
    }
    // A slip is not graded: the question is asked again, saying what an answer looks like.
    if (const std::optional<std::string> slip =
            slipReply(question.form, question.largest, *typed)) {
      note = *slip;
      continue;
    }
    answer.tries.push_back(*typed);
    if (!quiz_->isRight(number, *typed) && quiz_->retries() && answer.tries.size() == 1) {
      // TRANSLATORS: the note below a practice question after a wrong first answer, when a second
      // try is allowed: one row.
      note = tr("not quite: try once more");
      continue;
    }
    break;
  }
  answer.milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(device_.now() - asked).count();
  quiz_->settle(number, answer);
  device_.showStatus(status_ = {});
}

StatusArea Viewer::practiceEnd() {
  std::string text = quiz_->verdictAt(position_);
  const std::string& explanation = log_.step(position_).explanation;
  if (!explanation.empty()) text += (text.empty() ? "" : "  ") + explanation;
  const std::string keys = quiz_->offersNext()
                               // TRANSLATORS: the keys at the end of a practice, alone on the first
                               // row of the area: at most 80 columns. Left is the left arrow key;
                               // the arrow may be written as ←.
                               ? tr("(n: next equation, any other key: end, Left: step back)")
                               // TRANSLATORS: the keys at the end of a practice of one equation: at
                               // most 80 columns. Left is the left arrow key (←).
                               : tr("(any key: end, Left: step back)");
  // The keys alone on the state row: the score and the verdicts wrap on as many rows below it
  // as they need.
  return {keys, quiz_->holdsFeedback() ? text : quiz_->score() + "  " + text, true};
}

void Viewer::finalKeyWait() {
  ended_ = true;
  target_ = 0;
  pending_.clear();  // keys pressed during the animation never end the final wait
  position_ = log_.count();
  // The log holds the whole run now: its steps need no count of their own.
  if (!stepCount_) stepCount_ = steps();
  paused_ = false;
  flashUntil_.reset();
  view(true);
  device_.showStatus({});
  device_.announceKeyWait(std::nullopt);
}

std::string Viewer::stepText(const LoggedStep& step) {
  std::string text = step.explanation;
  const std::string stack = device_.stackOfStep(position_);
  if (!stack.empty()) text += (text.empty() ? "" : "  ") + stack;
  return text;
}

std::string Viewer::stepName(const LoggedStep& step) const {
  // TRANSLATORS: {1} the number of the step shown, from 1; the step's name ("conversion 4: *")
  // follows it.
  // TRANSLATORS: last on the status row: ? shows the keys. Keep it short.
  std::string text = fill(tr("step {1}"), {std::to_string(position_)});
  const std::string name = describeStep(step.label());
  if (!name.empty()) text += "  " + name;
  return text;
}

StatusArea Viewer::pausedArea(std::optional<int> count) {
  // Practice: a step that settled an answer says how it went on a row of its own, and how to go
  // on.
  const std::string verdict = quiz_ ? quiz_->verdictAt(position_) : std::string();
  std::string state = (verdict.empty()
                           // TRANSLATORS: first on the paused status row, which must fit 80
                           // columns with the speed, "step 6 of 20", the step's name and the keys.
                           ? tr("paused")
                           // TRANSLATORS: first on the paused row below a practice verdict: Space
                           // plays on.
                           : tr("Space: go on")) +
                      "  ";
  state += speedText(speed_) + "  ";
  const std::string at = std::to_string(position_);
  // TRANSLATORS: {1} the number of the step shown, {2} the steps of the whole run; on the paused
  // row of 80 columns.
  state += count ? fill(tr("step {1} of {2}"), {at, std::to_string(*count)})
                 : fill(tr("step {1}"), {at});
  const LoggedStep step = log_.step(position_);
  const std::string name = describeStep(step.label());
  if (!name.empty()) state += "  " + name;
  if (!notice_.empty()) state += "  " + notice_;
  // TRANSLATORS: last on the status row: ? shows the keys. Keep it short.
  state += "  " + tr("(? keys)");
  if (verdict.empty()) return {state, stepText(step)};
  StatusArea area{verdict, stepText(step)};
  area.lines = {state};
  return area;
}

StatusArea Viewer::playingArea() {
  if (flashUntil_) return {fill(tr("speed {1}"), {speedText(speed_)})};
  if (!device_.explainsWhilePlaying() || position_ < 1 || scaled(delayOf(position_)) < kReadable)
    return {};
  const LoggedStep step = log_.step(position_);
  return {stepName(step) + "  " + tr("(? keys)"), step.explanation};
}

StatusArea Viewer::helpPage(int page) {
  if (page < kHelpPageCount) return {helpText(page)};
  // The step shown, whole: what the area's three rows may have cut.
  const LoggedStep step = log_.step(position_);
  const bool end = ended_ && position_ == log_.count();
  // TRANSLATORS: names the end of the run where a step's name would stand, on the last page of `?`.
  const std::string shown = end ? tr("the end") : stepName(step);
  return {shown + "  " + helpText(page), stepText(step), true};
}

void Viewer::updateStatus(bool atEnd) {
  StatusArea area;
  if (help_ > 0) {
    area = helpPage(help_);
  } else if (atEnd && position_ == log_.count()) {
    area = quiz_ ? practiceEnd()
                 // TRANSLATORS: the final key wait, on one row of 80 columns with the keys that
                 // follow it.
                 : StatusArea{tr("press any key to end") + "  " +
                                  // TRANSLATORS: the keys at the final wait, after "press any key
                                  // to end" on one row of 80 columns. Left is the left arrow key
                                  // (←); r plays the run again.
                                  tr("(Left: step back, r: again, ? keys)"),
                              log_.step(position_).explanation};
  } else if (paused_) {
    if (!stepCount_) {
      // Counting a long run's steps takes a while: the pause is shown at once, the count after.
      const StatusArea uncounted = pausedArea(std::nullopt);
      if (uncounted != status_) device_.showStatus(status_ = uncounted);
    }
    area = pausedArea(stepCount());
  } else {
    area = playingArea();
  }
  if (area != status_) {
    status_ = area;
    device_.showStatus(area);
  }
  if (inView_ != std::pair(position_, paused_)) {
    inView_ = {position_, paused_};
    device_.announceStep(position_, paused_);
  }
}

void Viewer::handleSpeed(Control control) {
  const int delay = delayOf(position_);
  const auto before = scaled(delay);
  if (control == Control::Faster) speed_ = std::min(speed_ + 1, kFastestSpeed);
  if (control == Control::Slower) speed_ = std::max(speed_ - 1, kSlowestSpeed);
  if (control == Control::NormalSpeed) speed_ = 0;
  // The step keeps the part of its pause already past.
  pace_.endAt(pace_.deadline() + scaled(delay) - before);
}

void Viewer::moveTo(int step, Clock::duration& remaining) {
  position_ = step;
  remaining = scaled(delayOf(step));
  pace_.endAt(device_.now() + remaining);
}

bool Viewer::togglePause(Clock::duration& remaining) {
  const auto now = device_.now();
  if (paused_) {
    paused_ = false;
    pace_.endAt(now + remaining);
  } else {
    paused_ = true;
    remaining = std::max(pace_.deadline() - now, Clock::duration::zero());
  }
  return true;
}

bool Viewer::stepForward(int live, Clock::duration& remaining) {
  paused_ = true;
  if (position_ == live) {
    // The run itself goes on to its next pause; the time paused is not counted.
    pace_.restart(device_.now());
    return false;
  }
  moveTo(position_ + 1, remaining);
  return true;
}

bool Viewer::stepBack(Clock::duration& remaining) {
  paused_ = true;
  if (position_ > 1) {
    moveTo(position_ - 1, remaining);
  } else {
    // TRANSLATORS: a notice on the paused row when Left is pressed at step 1: short.
    notice_ = tr("at the first step");
  }
  return true;
}

bool Viewer::goTo(int live, bool atEnd, Clock::duration& remaining) {
  const int step = std::max(device_.requestedStep(), 1);
  paused_ = true;
  if (step <= live) {
    moveTo(step, remaining);
    return true;
  }
  if (atEnd) return true;  // no step lies beyond the end
  // Later than the live step: the run goes on, without waiting, up to it.
  moveTo(live, remaining);
  target_ = step;
  pace_.restart(device_.now());
  return false;
}

bool Viewer::handle(Control control, int live, bool atEnd, Clock::duration& remaining) {
  const bool atTheEnd = atEnd && position_ == live;
  // '?' turns the pages of help; any other key puts them away, and at the end does only that.
  const bool helpShown = help_ > 0;
  help_ = control == Control::Help ? (help_ + 1) % (kHelpPageCount + 1) : 0;
  if (helpShown && atTheEnd && control != Control::Help) return true;
  switch (control) {
    case Control::NoKeyboard:
      if (position_ == live) return false;
      moveTo(position_ + 1, remaining);
      return true;
    case Control::PlayPause:
      return !atTheEnd && togglePause(remaining);
    case Control::Next:
      // At the end of practice: the run ends and the next equation is to come.
      if (atTheEnd && quiz_ && quiz_->offersNext()) {
        quiz_->takeNext();
        return false;
      }
      [[fallthrough]];
    case Control::Other:
      if (atTheEnd) return false;                // any other key ends the run
      if (delayOf(position_) >= 0) return true;  // a key that is no control is ignored
      return stepForward(live, remaining);       // in step mode it steps forward
    case Control::Forward:
      return !atTheEnd && stepForward(live, remaining);
    case Control::Back:
      return stepBack(remaining);
    case Control::Faster:
    case Control::Slower:
    case Control::NormalSpeed:
      if (atTheEnd) return false;
      handleSpeed(control);
      if (!paused_) flashUntil_ = device_.now() + kFlash;  // the new speed is shown for a moment
      return true;
    case Control::Restart:
      moveTo(1, remaining);
      return true;
    case Control::GoTo:
      return goTo(live, atEnd, remaining);
    case Control::Quit:
    case Control::Help:
      return true;
  }
  return true;
}

void Viewer::view(bool atEnd) {
  const int live = log_.count();
  // What is left of the shown step's pause while paused: all of it after a move.
  Clock::duration remaining = scaled(delayOf(position_));
  bool awaiting = false;  // the end is shown and the person is asked for a key
  updateStatus(atEnd);
  for (;;) {
    const bool atTheEnd = atEnd && position_ == live;
    if (atTheEnd != awaiting) {
      awaiting = atTheEnd;
      device_.announceKeyWait(awaiting ? std::optional(KeyWait::Final) : std::nullopt);
    }
    const bool waiting = paused_ || atTheEnd;
    std::optional<Clock::time_point> deadline;
    if (!waiting) deadline = pace_.deadline();
    if (flashUntil_) deadline = deadline ? std::min(*deadline, *flashUntil_) : *flashUntil_;
    // Practice: what is typed while the run plays is the next answer's.
    device_.holdKeys(quiz_ && !waiting);
    const std::vector<Control> controls = nextControls(deadline);
    device_.holdKeys(false);
    const auto now = device_.now();
    if (controls.empty()) {
      if (flashUntil_ && now >= *flashUntil_) {
        flashUntil_.reset();
        updateStatus(atEnd);
      }
      if (waiting || now < pace_.deadline()) continue;
      // The step's time is up.
      if (position_ == live) return;
      ++position_;
      device_.showStep(position_);
      pace_.next(scaled(delayOf(position_)), now);
      updateStatus(atEnd);
      continue;
    }
    // A quit key is taken at once, whatever came before it.
    if (std::find(controls.begin(), controls.end(), Control::Quit) != controls.end()) {
      device_.showStatus({});
      device_.quit();
      return;
    }
    notice_.clear();
    target_ = 0;  // a key of the person's own ends the way to a step asked for
    const int before = position_;
    bool goOn = false;
    for (std::size_t i = 0; i < controls.size() && !goOn; ++i) {
      goOn = !handle(controls[i], live, atEnd, remaining);
      if (goOn) pending_.assign(controls.begin() + static_cast<long>(i) + 1, controls.end());
    }
    // A burst of keys shows the step it leads to once.
    if (position_ != before) device_.showStep(position_);
    if (goOn) return;
    updateStatus(atEnd);
  }
}
