#include "console/devices/web_device.h"

#include <cstdint>
#include <vector>

#include "console/devices/web_page.h"

namespace {
// Zero delays are drawn, and the browser given its turn, no more often than a frame.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
// The longest timer a browser keeps (a longer one fires at once); a longer wait takes several.
constexpr double kLongestTimer = 2147483647;
}  // namespace

WebDevice::WebDevice(bool keysPressed) : keysPressed_(keysPressed) {
  screen_.trackChanges(true);
}

void WebDevice::status(const char* state) {
  if (status_ == state) return;
  status_ = state;
  pageStatus(state);
}

void WebDevice::flush() {
  std::vector<std::int32_t> cells;
  for (const ScreenModel::Change& change : screen_.takeChanges()) {
    const Cell& cell = screen_.cell(change.x, change.y);
    if (cell.looksLike(change.before)) continue;  // written back as it was
    cells.insert(cells.end(), {change.x, change.y, cell.written ? displayByte(cell.ch) : ' ',
                               cell.written ? static_cast<std::int32_t>(cell.attribute) : -1});
  }
  if (cells.empty() && !cleared_) return;
  pageShow(cells.data(), static_cast<int>(cells.size() / 4), cleared_ ? 1 : 0);
  cleared_ = false;
}

void WebDevice::clearScreen() {
  ScreenDevice::clearScreen();
  cleared_ = true;
  pace_.restart();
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
      const auto now = Clock::now();
      if (now >= *deadline) return std::nullopt;
      milliseconds = std::chrono::duration<double, std::milli>(*deadline - now).count();
      if (milliseconds < 1) milliseconds = 0;  // below a timer's grain: one turn of the loop
      if (milliseconds > kLongestTimer) milliseconds = kLongestTimer;
    }
    pageWait(milliseconds);
    lastYield_ = Clock::now();
  }
}

void WebDevice::sleep(int milliseconds) {
  const auto deadline = pace_.next(cancelled_ || milliseconds < 0 ? 0 : milliseconds);
  if (milliseconds <= 0 || cancelled_) {
    // No time to wait: drawn, and the browser given its turn, once a frame at most.
    if (Clock::now() - lastYield_ < kFrameInterval) return;
    flush();
    pageWait(0);
    lastYield_ = Clock::now();
    return;
  }
  flush();
  // Keys pressed during the animation are dropped, as on the console; the viewer's controls
  // will take them here.
  while (nextKey(deadline)) {
  }
}

void WebDevice::waitKey() {
  flush();
  const bool first = keyWaits_++ == 0;
  if (keysPressed_ && !cancelled_) {
    keys_.clear();  // only a key pressed from now on counts
    status(first ? "start" : "wait");
    nextKey(std::nullopt);
    status("running");
  }
  pace_.restart();
}

void WebDevice::cancel() {
  cancelled_ = true;
  pageWake();
}

bool WebDevice::endRun() {
  flush();
  status("ended");
  return true;
}
