#include "viewer/viewed_device.h"

#include <algorithm>

#include "log/block_codec.h"
#include "log/stack_sentence.h"
#include "log/step_focus.h"

namespace {
// The changes between two checkpoints at least: about sixteen of the log's blocks, so that a
// step is at most eight blocks' walk from one.
constexpr std::size_t kCheckpointChanges = std::size_t{1} << 17;
}  // namespace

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
  changesSinceCheckpoint_ += stepChanges_.size();
  keepCheckpoint(label, end);
  label_ = {};
  // The first step's own changes (the whole drawing so far) are never listed: it is a
  // checkpoint, which the steps after it change.
  if (shown_ == 1) screen_.logSteps(true);
}

void ViewedDevice::keepCheckpoint(const StepLabel& label, bool end) {
  std::string stage = label.stage ? label.stage : "";
  const bool newStage = stage != lastStage_;
  lastStage_ = std::move(stage);
  // Far from the last one: each costs a screen's cells to keep, so they come no more often
  // than every screen's worth of changes.
  const bool far =
      !checkpoints_.empty() &&
      changesSinceCheckpoint_ >= std::max(kCheckpointChanges, checkpoints_.back().cells);
  if (shown_ != 1 && !end && !newStage && !far) return;
  std::size_t cells = 0;
  for (int y = 0; y < screen_.rowCount(); ++y)
    cells += static_cast<std::size_t>(screen_.rowWidth(y));
  std::string bytes = screen_.cellBytes();
  const std::size_t rawSize = bytes.size();
  std::optional<std::string> packed = packBlock(bytes);
  checkpoints_.push_back(
      {shown_, packed ? std::move(*packed) : std::move(bytes), rawSize, packed.has_value(), cells});
  changesSinceCheckpoint_ = 0;
}

std::size_t ViewedDevice::stepLogBytes() const {
  std::size_t bytes = stepLog_.memoryBytes() + checkpoints_.capacity() * sizeof(Checkpoint);
  for (const Checkpoint& checkpoint : checkpoints_) bytes += checkpoint.bytes.capacity();
  return bytes;
}

std::string ViewedDevice::stackOfStep(int k) {
  if (k != shown_) return {};  // the panel is read as the model shows it
  return stackSentence(stepLog_.step(k), screen_);
}

StepFocus ViewedDevice::shownFocus() {
  if (!focusKept_ || focusKept_->first != shown_) focusKept_ = {shown_, stepLog_.focus(shown_)};
  return focusKept_->second;
}

const ViewedDevice::Checkpoint* ViewedDevice::nearestCheckpoint(int k) const {
  const auto walk = [&](int from) {
    return stepLog_.changesBetween(std::min(from, k), std::max(from, k));
  };
  // One step changes no more cells than a screen holds: the next or the last one is walked to.
  if (k == shown_ + 1 || k == shown_ - 1 || checkpoints_.empty()) return nullptr;
  const Checkpoint* nearest = nullptr;
  std::size_t least = walk(shown_);
  // Each checkpoint costs its cells at least.
  const auto fewest =
      std::min_element(checkpoints_.begin(), checkpoints_.end(),
                       [](const Checkpoint& a, const Checkpoint& b) { return a.cells < b.cells; });
  if (least <= fewest->cells) return nullptr;
  for (const Checkpoint& checkpoint : checkpoints_) {
    const std::size_t cost = checkpoint.cells + walk(checkpoint.step);
    if (cost < least) {
      least = cost;
      nearest = &checkpoint;
    }
  }
  return nearest;
}

void ViewedDevice::restoreCheckpoint(const Checkpoint& checkpoint) {
  // The model's cursor and colour are kept as they are.
  showChangedCells();
  ScreenModel before = std::move(screen_);
  screen_ = ScreenModel{};
  screen_.moveCursor(before.cursorX(), before.cursorY());
  screen_.setAttribute(before.attribute());
  screen_.setCursorVisible(before.cursorVisible());
  if (before.keepsFigures()) screen_.keepFigures();
  screen_.trackChanges(before.tracksChanges());
  screen_.setCells(checkpoint.compressed ? unpackBlock(checkpoint.bytes, checkpoint.rawSize)
                                         : checkpoint.bytes);
  screen_.logSteps(true);
  shown_ = checkpoint.step;
  showScreenInstead(before, screen_);
}

void ViewedDevice::showStep(int k) {
  if (k < 1 || k > stepLog_.count() || k == shown_) return;
  if (const Checkpoint* checkpoint = nearestCheckpoint(k)) restoreCheckpoint(*checkpoint);
  for (; shown_ > k; --shown_) stepLog_.undo(shown_, screen_);
  while (shown_ < k) stepLog_.redo(++shown_, screen_);
  showChangedCells();
  markStepShown(k, stepLog_.step(k));
}
