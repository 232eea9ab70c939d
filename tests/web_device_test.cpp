// The web device off the browser: its page (web_page.h) is played by this test, which keeps
// the cells it is sent, the states, and plays a person at the key waits.
#include "devices/web/web_device.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "devices/web/web_page.h"
#include "practice/practice_quiz.h"
#include "run/driver.h"
#include "step_screens.h"

namespace {
struct Shown {
  int ch;
  int attribute;
  bool operator==(const Shown&) const = default;
};

// The page as the test plays it.
struct Page {
  std::map<std::pair<int, int>, Shown> cells;
  std::vector<std::string> states;
  std::vector<std::string> lines;
  std::vector<std::pair<int, bool>> steps;  // each step in view, and whether paused
  std::vector<double> waits;
  int cellsSentTwice = 0;
  std::vector<int> follows;  // the column each show asks the view to hold
  WebDevice* device = nullptr;
  int keysToPress = 0;  // pressed one at a time, at waits without a time limit
  // Practice: each question the field was shown with, and what it held; the replies to give,
  // each an answer and then the keys typed at once after it.
  std::vector<std::pair<std::string, std::string>> asked;
  std::vector<std::vector<std::string>> replies;
  bool answerDue = false;
};
Page page;
}  // namespace

extern "C" {
void pageShow(const std::int32_t* cells, int count, int clear, int followX) {
  if (clear) page.cells.clear();
  page.follows.push_back(followX);
  std::map<std::pair<int, int>, int> sent;
  for (int i = 0; i < count; ++i) {
    const std::int32_t* cell = cells + 4 * i;
    if (sent[{cell[0], cell[1]}]++) ++page.cellsSentTwice;
    page.cells[{cell[0], cell[1]}] = {cell[2], cell[3]};
  }
}
void pageStatus(const char* state) {
  page.states.emplace_back(state);
}
void pageStatusLine(const char* text) {
  page.lines.emplace_back(text);
}
void pageStep(int step, int paused) {
  page.steps.emplace_back(step, paused != 0);
}
void pageWait(double milliseconds) {
  page.waits.push_back(milliseconds);
  if (milliseconds < 0 && page.answerDue && !page.replies.empty()) {
    page.answerDue = false;
    const std::vector<std::string> reply = page.replies.front();
    page.replies.erase(page.replies.begin());
    page.device->giveAnswer(reply.front());
    for (std::size_t i = 1; i < reply.size(); ++i) page.device->pushKey(reply[i]);
    return;
  }
  if (milliseconds < 0) {
    if (page.keysToPress == 0) {
      ADD_FAILURE() << "a wait for a key that nobody presses";
      page.device->cancel();  // so that the run ends instead of waiting for ever
      return;
    }
    --page.keysToPress;
    page.device->pushKey("x");
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
  }
}
void pageWake() {}
void pageAsk(const char* question, const char*, const char* typed) {
  if (*question == '\0') return;
  page.asked.emplace_back(question, typed);
  page.answerDue = true;
}
}

namespace {
class OnWebDevice : public ::testing::Test {
 protected:
  void SetUp() override { page = Page{}; }

  // At the top speed: the fixed waits take 1/64 of their time.
  void run(WebDevice& device, const std::string& equation) {
    page.device = &device;
    runOn(device, {equation, 0, 0, 0, kFastestSpeed});
  }

  // What the page was sent, read back against the memory device's screen of the same run.
  static void expectMemoryScreen(const std::string& equation) {
    MemoryDevice memory;
    runOn(memory, {equation, 0, 0, 0, kFastestSpeed});
    const ScreenModel& screen = memory.screen();
    std::map<std::pair<int, int>, Shown> expected;
    for (int y = 0; y < screen.rowCount(); ++y) {
      for (int x = 0; x < screen.rowWidth(y); ++x) {
        const Cell& cell = screen.cell(x, y);
        if (cell.written) expected[{x, y}] = {displayByte(cell.ch), cell.attribute};
      }
    }
    // A cell sent as never written shows nothing: the page's blank.
    auto shown = page.cells;
    std::erase_if(shown, [](const auto& entry) { return entry.second.attribute == -1; });
    EXPECT_EQ(shown, expected) << equation;
  }
};

TEST_F(OnWebDevice, ThePageIsSentTheMemoryScreenEachCellOnceAShow) {
  for (const std::string equation :
       {"(2+3)*4=", "8/(2-2)=", "2 + \x1b[31m3=", "1+(1+(1+(1+(1+(1+(1)))))))=", "2++3="}) {
    page = Page{};
    WebDevice device(false);
    device.cancel();  // no wait of the run waits: its pauses pass at once, not spun through
    run(device, equation);
    expectMemoryScreen(equation);
    EXPECT_EQ(page.cellsSentTwice, 0);
    EXPECT_EQ(page.states, std::vector<std::string>{"ended"});
    for (double wait : page.waits) EXPECT_EQ(wait, 0);
  }
}

TEST_F(OnWebDevice, ThePageIsToldTheCellToFollowAsTheCaretWalks) {
  // Pauses of 1 ms (64 ms at x64, where the fixed waits are short): every step is shown, each
  // with the column its view should hold.
  WebDevice device(false);
  page.device = &device;
  const std::string equation = "1+2+3+4+5+6+7+8+9+1+2+3+4+5+6+7+8+9=";
  runOn(device, {equation, 64, 64, 64, kFastestSpeed});
  // The validation's caret walks under every character; the view is told each column in turn.
  std::vector<int> walked;
  for (int x : page.follows)
    if (x >= 0 && (walked.empty() || x == walked.back() + 1)) walked.push_back(x);
  ASSERT_GE(walked.size(), equation.size());
  for (int x : page.follows) {
    if (x < 0) continue;
    bool shown = false;  // the column holds something drawn
    for (const auto& [at, cell] : page.cells) shown = shown || at.first == x;
    EXPECT_TRUE(shown) << x;
  }
}

TEST_F(OnWebDevice, KeyWaitsWaitForAKeyFromThePage) {
  WebDevice device(true);
  page.keysToPress = 2;
  run(device, "2++3=");
  EXPECT_EQ(page.keysToPress, 0);
  EXPECT_EQ(page.states,
            (std::vector<std::string>{"start", "running", "wait", "running", "ended"}));
  expectMemoryScreen("2++3=");
}

TEST_F(OnWebDevice, WithoutAPersonKeyWaitsPassAtOnce) {
  WebDevice device(false);
  run(device, "2++3=");  // delays of 0: nothing in this run takes time but the key waits
  for (double wait : page.waits) EXPECT_EQ(wait, 0);
  EXPECT_EQ(page.states, std::vector<std::string>{"ended"});
  expectMemoryScreen("2++3=");
}

TEST_F(OnWebDevice, NextKeyTakesKeysInOrderAndWaitsUntilItsDeadline) {
  WebDevice device;
  page.device = &device;
  device.pushKey("a");
  device.pushKey("\x1b[C");
  EXPECT_EQ(device.nextKey(std::nullopt), "a");
  EXPECT_EQ(device.nextKey(Clock::now()), "\x1b[C");
  const auto start = Clock::now();
  EXPECT_EQ(device.nextKey(start + std::chrono::milliseconds(30)), std::nullopt);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
  device.cancel();
  EXPECT_EQ(device.nextKey(std::nullopt), std::nullopt);  // no key, and no wait
}

TEST_F(OnWebDevice, AKeyWaitTakesOnlyAKeyPressedAfterItBegan) {
  WebDevice device;
  page.device = &device;
  device.pushKey("a");  // pressed while the run was drawing
  page.keysToPress = 1;
  device.finalKeyWait();
  EXPECT_EQ(page.keysToPress, 0);  // the wait waited for a key of its own
  EXPECT_EQ(device.nextKey(Clock::now()), std::nullopt);
}
}  // namespace

namespace {
// Keys pressed while practice plays go to the next question: a line ended by Enter answers it
// without the field, the rest of a line is what the field holds; no key of them is a control.
TEST_F(OnWebDevice, KeysTypedWhilePracticePlaysAreTheNextAnswers) {
  PracticeQuiz quiz({"2+3=", std::nullopt, std::nullopt, false});
  WebDevice device(true);
  device.setQuiz(&quiz);
  page.keysToPress = 2;  // the first key wait and the final one
  page.replies = {{"y", "2", "\r", "+", "q"}, {""}, {"3"}, {"+"}, {"5"}, {"5"}};
  run(device, "2+3=");
  ASSERT_GE(page.asked.size(), 2U);
  EXPECT_EQ(page.asked[0].first.rfind("is 2+3= valid?", 0), 0U);
  // Conversion 1 was answered by the 2 and Enter typed ahead; conversion 2's field held +q.
  EXPECT_EQ(page.asked[1].first.rfind("conversion 2: +", 0), 0U) << page.asked[1].first;
  EXPECT_EQ(page.asked[1].second, "+q");
  EXPECT_EQ(quiz.questions().at(1).done.tries, std::vector<std::string>{"2"});
  EXPECT_EQ(quiz.score(), "validation right, conversion 4 of 4, evaluation 1 of 1, result right");
  EXPECT_EQ(page.states.back(), "ended");
}
}  // namespace
