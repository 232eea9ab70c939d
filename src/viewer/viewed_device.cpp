#include "viewer/viewed_device.h"

#include "log/block_codec.h"
#include "log/stack_sentence.h"
#include "log/step_focus.h"

void ViewedDevice::beginRun(const RunReplay& replay) {
  viewer_.setReplay(replay);
  takeConsole();
  viewer_.restartPace();
}

void ViewedDevice::clearScreen() {
  ScreenDevice::clearScreen();
  showBlank();
  viewer_.restartPace();
}

void ViewedDevice::firstKeyWait() {
  prepareKeyWait(KeyWait::First);
  viewer_.firstKeyWait();
}

void ViewedDevice::finalKeyWait() {
  closeStep(label_, 0, true);  // the end of the run, after the last pause, as the stage named it
  prepareKeyWait(KeyWait::Final);
  viewer_.finalKeyWait();
}

void ViewedDevice::sleep(int milliseconds) {
  closeStep(label_, milliseconds);
  pauseBegins(milliseconds);
  viewer_.pause(milliseconds);
}

void ViewedDevice::nameStep(const StepLabel& label) {
  label_ = label;
}

std::string ViewedDevice::readEquation() {
  std::string word = readWord();
  viewer_.setEquation(word);
  viewer_.restartPace();  // the time the equation took to come is not counted
  return word;
}

void ViewedDevice::closeStep(const StepLabel& label, int milliseconds, bool end) {
  screen_.takeStepChanges(stepChanges_);
  // The first step's focus is given; the others' are worked out from their cells when asked.
  const bool first = stepLog_.count() == 0;
  stepLog_.append(
      label, milliseconds, stepChanges_, screen_, end,
      first ? std::optional(firstStepFocus(screen_, label.stack.size())) : std::nullopt);
  shown_ = stepLog_.count();
  focusKept_.reset();
  label_ = {};
  if (shown_ == 1) {
    // The first step is kept as its screen, which the steps after it change: its own changes
    // (the whole drawing so far, the equation among it) are never listed. It is kept packed:
    // a long equation's row is millions of cells that repeat each other.
    std::string cells = screen_.cellBytes();
    const std::size_t rawSize = cells.size();
    std::optional<std::string> packed = packBlock(cells);
    firstStep_ = {packed ? std::move(*packed) : std::move(cells), rawSize, packed.has_value(),
                  true};
    firstStepCells_ = 0;
    for (int y = 0; y < screen_.rowCount(); ++y)
      firstStepCells_ += static_cast<std::size_t>(screen_.rowWidth(y));
    screen_.logSteps(true);
  }
}

std::string ViewedDevice::stackOfStep(int k) {
  if (k != shown_) return {};  // the panel is read as the model shows it
  return stackSentence(stepLog_.step(k), screen_);
}

StepFocus ViewedDevice::shownFocus() {
  if (!focusKept_ || focusKept_->first != shown_) focusKept_ = {shown_, stepLog_.focus(shown_)};
  return focusKept_->second;
}

void ViewedDevice::showStep(int k) {
  if (k < 1 || k > stepLog_.count() || k == shown_) return;
  if (k < shown_ && firstStep_.kept &&
      firstStepCells_ + stepLog_.changesBetween(1, k) < stepLog_.changesBetween(k, shown_)) {
    // Far back: from the first step's screen, the model's cursor and colour kept as they are.
    showChangedCells();
    ScreenModel before = std::move(screen_);
    screen_ = ScreenModel{};
    screen_.moveCursor(before.cursorX(), before.cursorY());
    screen_.setAttribute(before.attribute());
    screen_.setCursorVisible(before.cursorVisible());
    if (before.keepsFigures()) screen_.keepFigures();
    screen_.trackChanges(before.tracksChanges());
    screen_.setCells(firstStep_.compressed ? unpackBlock(firstStep_.bytes, firstStep_.rawSize)
                                           : firstStep_.bytes);
    screen_.logSteps(true);
    shown_ = 1;
    showScreenInstead(before, screen_);
  }
  for (; shown_ > k; --shown_) stepLog_.undo(shown_, screen_);
  while (shown_ < k) stepLog_.redo(++shown_, screen_);
  showChangedCells();
  markStepShown(k, stepLog_.step(k));
}
