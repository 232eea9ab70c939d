#include "devices/web/web_device.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "devices/web/web_page.h"
#include "input/keys.h"
#include "input/line_editor.h"
#include "input/typed_line.h"
#include "screen/screen_difference.h"

namespace {
// The longest timer a browser keeps (a longer one fires at once); a longer wait takes several.
constexpr double kLongestTimer = 2147483647;
// The cells shown at once that take the page a task of their own.
constexpr std::size_t kManyCells = 16384;

void addCell(std::vector<std::int32_t>& cells, int x, int y, const Cell& cell) {
  cells.insert(cells.end(), {x, y, cell.written ? displayByte(cell.ch) : ' ',
                             cell.written ? static_cast<std::int32_t>(cell.attribute) : -1});
}
}  // namespace

WebDevice::WebDevice(bool keysPressed) : keysPressed_(keysPressed) {
  screen_.trackChanges(true);
}

void WebDevice::state(const char* state) {
  if (state_ == state) return;
  state_ = state;
  pageStatus(state);
}

void WebDevice::flush() {
  if (frozen_) return;
  std::vector<std::int32_t> cells;
  for (const ScreenModel::Change& change : screen_.takeChanges()) {
    const Cell& cell = screen_.cell(change.x, change.y);
    if (cell.looksLike(change.before)) continue;  // written back as it was
    addCell(cells, change.x, change.y, cell);
  }
  if (cells.empty() && !cleared_) return;
  pageShow(cells.data(), static_cast<int>(cells.size() / 4), cleared_ ? 1 : 0, shownFocus().x);
  cleared_ = false;
}

void WebDevice::requestStep(int k) {
  std::string request(1, '\0');
  request.append(std::to_string(k));
  pushKey(std::move(request));
}

Control WebDevice::controlOf(const std::string& key) {
  if (key.empty() || key[0] != '\0') return controlFor(key);
  requested_ = std::atoi(key.c_str() + 1);
  return Control::GoTo;
}

void WebDevice::announceStep(int k, bool paused) {
  if (!frozen_) pageStep(k, paused ? 1 : 0);
}

void WebDevice::pushKey(std::string key) {
  keys_.push_back(std::move(key));
  pageWake();
}

std::optional<std::string> WebDevice::nextKey(std::optional<Clock::time_point> deadline) {
  for (;;) {
    if (!keys_.empty()) {
      std::string key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    if (cancelled_) return std::nullopt;
    double milliseconds = -1;
    if (deadline) {
      const auto now = WebDevice::now();
      if (now >= *deadline) return std::nullopt;
      milliseconds = std::chrono::duration<double, std::milli>(*deadline - now).count();
      if (milliseconds < 1) milliseconds = 0;  // below a timer's grain: one turn of the loop
      if (milliseconds > kLongestTimer) milliseconds = kLongestTimer;
    }
    pageWait(milliseconds);
    lastYield_ = Clock::now();
  }
}

std::vector<Control> WebDevice::waitControls(std::optional<Clock::time_point> deadline) {
  const auto now = WebDevice::now();
  const std::vector<Control> none =
      deadline ? std::vector<Control>{} : std::vector<Control>{Control::NoKeyboard};
  if (cancelled_) {
    // The wait passes at once: the clock moves to its deadline, so no pause spins the page.
    if (deadline && *deadline > now) skipped_ += *deadline - now;
    return none;
  }
  if (deadline && *deadline <= now) {
    // No time to wait: drawn, and the browser given its turn, once a frame at most; a turn
    // before the drawing too, so that a long step and a large drawing never make one task.
    if (now - lastYield_ < kFrameInterval) return {};
    pageWait(0);
    flush();
    pageWait(0);
    lastYield_ = Clock::now();
    if (keys_.empty() || !keysPressed_) return {};
  }
  flush();
  if (!keysPressed_) {
    if (!deadline) return none;
    keys_.clear();
    nextKey(deadline);  // nobody presses a key: only the time passes
    return {};
  }
  std::optional<std::string> key = nextKey(deadline);
  // While practice plays, the keys are typed ahead for the next question's field; Esc acts.
  for (; key && holding_ && *key != "\x1b"; key = nextKey(deadline))
    if (!key->empty() && key->front() != '\0' && held_.size() < kAnswerBatch) held_.push_back(*key);
  if (!key) return none;
  if (holding_) return {Control::Quit};
  // The rest of a burst: every key the page has handed over already.
  std::vector<Control> controls = {controlOf(*key)};
  for (; !keys_.empty(); keys_.pop_front()) controls.push_back(controlOf(keys_.front()));
  return controls;
}

void WebDevice::showScreenInstead(const ScreenModel& from, const ScreenModel& to) {
  std::vector<std::int32_t> cells;
  forEachDifference(from, to, INT_MAX, INT_MAX,
                    [&](int x, int y) { addCell(cells, x, y, to.cell(x, y)); });
  if (cells.empty() || frozen_) return;
  // Many cells: the page takes them in a task of its own, after the browser's turn, so that
  // putting a whole screen back and drawing it never make one long task.
  if (cells.size() / 4 >= kManyCells) {
    pageWait(0);
    lastYield_ = Clock::now();
  }
  pageShow(cells.data(), static_cast<int>(cells.size() / 4), 0, shownFocus().x);
}

void WebDevice::showStatus(const StatusArea& area) {
  if (!frozen_) pageStatusLine(oneLine(area).c_str());
}

void WebDevice::quit() {
  // A page cannot end its program: the run goes on to its end without waiting, and what is
  // shown now stays.
  flush();
  frozen_ = true;
  cancel();
  sayWhenQuitting();
}

void WebDevice::pauseBegins(int milliseconds) {
  if (milliseconds != 0) flush();
}

void WebDevice::prepareKeyWait(KeyWait) {
  flush();
  keys_.clear();  // only a key pressed from now on counts
  held_.clear();
  asked_ = keysPressed_ && !cancelled_;  // somebody is there to press it
}

void WebDevice::announceKeyWait(std::optional<KeyWait> which) {
  if (!asked_) return;
  state(!which ? "running" : *which == KeyWait::First ? "start" : "wait");
}

void WebDevice::giveAnswer(std::string answer) {
  answer_ = std::move(answer);
  pageWake();
}

std::optional<std::string> WebDevice::readAnswer(const StatusArea& question) {
  if (!keysPressed_ || frozen_) return std::nullopt;
  flush();
  answer_.reset();
  // The status line, which the live region says, carries the question too (its ruler is the
  // page's drawing's row).
  StatusArea said = question;
  said.lines.clear();
  pageStatusLine(oneLine(said).c_str());
  // The keys pressed before the question came are typed ahead too, up to an Esc.
  while (!keys_.empty() && !keys_.front().empty() && keys_.front()[0] != '\0' &&
         keys_.front() != "\x1b") {
    held_.push_back(std::move(keys_.front()));
    keys_.pop_front();
  }
  // A line typed ahead and ended by Enter is the answer; one not ended is what the field holds.
  const auto [typed, entered] = typedAhead();
  if (entered) return typed;
  pageAsk(question.state.c_str(), question.text.c_str(), typed.c_str());
  // Keys pressed meanwhile wait in their queue: the field takes the typing.
  while (!answer_ && !cancelled_) pageWait(-1);
  pageAsk("", "", "");
  return std::exchange(answer_, std::nullopt);
}

std::pair<std::string, bool> WebDevice::typedAhead() {
  LineEditor editor;
  for (; !held_.empty(); held_.pop_front()) {
    const std::string& key = held_.front();
    const EditKey edit = editKeyFor(key);
    if (edit == EditKey::Insert && editor.line().size() + key.size() > kLongestAnswer) continue;
    if (editor.press(edit, key) == LineEditor::Outcome::Entered) {
      held_.pop_front();
      return {editor.line(), true};
    }
  }
  return {editor.line(), false};
}

void WebDevice::cancel() {
  cancelled_ = true;
  pageWake();
}

bool WebDevice::endRun() {
  flush();
  state("ended");
  return true;
}
