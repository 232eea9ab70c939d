// The viewer's controls, driven by scripted keys on the memory device: what a person sees at
// every wait is compared with the screens of the same run without any control key.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "run/driver.h"
#include "screen/screen_difference.h"
#include "scripted_device.h"
#include "step_screens.h"

namespace {
const std::vector<std::string> kArguments = {"(2+3)*4=", "100", "200", "300"};
constexpr long long kRunMilliseconds = 8 * 100 + 1000 + 7 * 200 + 1500 + 5 * 300;

struct Played {
  std::vector<int> steps;  // the step each wait showed, repeats taken out (0: the first wait)
  std::vector<std::string> statuses;
  long long milliseconds;
  bool quitted;
};

// Runs with the script, after a key at 0 ms that passes the first key wait, and tells for
// every wait which step of the plain run it showed.
Played play(const std::vector<std::string>& arguments, std::vector<ScriptedKey> keys,
            Control firstKey = Control::Other) {
  keys.insert(keys.begin(), {0, firstKey});
  // Every wait of the plain run: the first key wait, each pause, the final key wait.
  StepScreens plain(0, true);
  runCommandLine(plain, arguments);
  ScriptedDevice scripted("", std::move(keys));
  runCommandLine(scripted, arguments);
  Played played{{}, {}, scripted.waitedMilliseconds(), scripted.quitted()};
  for (const ScriptedDevice::View& view : scripted.views()) {
    int step = -1;
    for (std::size_t i = 0; i < plain.steps.size() && step < 0; ++i) {
      if (sameScreen(view.screen, plain.steps[i].screen)) step = static_cast<int>(i);
    }
    if (played.steps.empty() || played.steps.back() != step) played.steps.push_back(step);
    if (played.statuses.empty() || played.statuses.back() != view.status)
      played.statuses.push_back(view.status);
  }
  return played;
}

std::vector<int> steps(int from, int to) {
  std::vector<int> all(static_cast<std::size_t>(to - from + 1));
  std::iota(all.begin(), all.end(), from);
  return all;
}

// The steps from `from` down to `to`.
std::vector<int> down(int from, int to) {
  std::vector<int> all = steps(to, from);
  std::reverse(all.begin(), all.end());
  return all;
}

// Keys of one control at one moment: a burst.
std::vector<ScriptedKey> burst(long long at, Control control, int count) {
  return std::vector<ScriptedKey>(static_cast<std::size_t>(count), ScriptedKey{at, control});
}

// Keys of one control one millisecond apart.
std::vector<ScriptedKey> series(long long from, Control control, int count) {
  std::vector<ScriptedKey> keys;
  for (int i = 0; i < count; ++i) keys.push_back({from + i, control});
  return keys;
}

std::vector<ScriptedKey> operator+(std::vector<ScriptedKey> a, const std::vector<ScriptedKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

// The run of (2+3)*4= with 100/200/300 ms: steps 1-8 validate, 9 is the success pause, 10-16
// convert, 17 and 18 are the waits at the '=', 19-23 evaluate; 24 is the final key wait.
TEST(Viewer, ControlSequences) {
  struct Case {
    const char* name;
    std::vector<ScriptedKey> keys;
    std::vector<int> shown;
    long long milliseconds;
  };
  const Case cases[] = {
      {"no control key", {}, steps(0, 24), kRunMilliseconds},
      // Paused in step 2 for a second: the screen holds still, the time is not counted.
      {"pause",
       {{150, Control::PlayPause}, {1150, Control::PlayPause}},
       steps(0, 24),
       kRunMilliseconds + 1000},
      // Back from step 5 to 4, paused until 1000, then on from there with step 4's delay.
      {"step back",
       {{450, Control::Back}, {1000, Control::PlayPause}},
       steps(0, 5) + steps(4, 24),
       kRunMilliseconds + 700},
      {"two steps back and forward again",
       {{450, Control::Back},
        {460, Control::Back},
        {470, Control::Forward},
        {480, Control::PlayPause}},
       steps(0, 5) + std::vector<int>{4} + steps(3, 24),
       kRunMilliseconds + 180},
      // Right in step 2: the run moves on to step 3 and waits there, paused.
      {"step forward",
       {{150, Control::Forward}, {500, Control::PlayPause}},
       steps(0, 24),
       kRunMilliseconds + 300},
      {"faster", {{0, Control::Faster}}, steps(0, 24), kRunMilliseconds / 2},
      {"slower", {{0, Control::Slower}}, steps(0, 24), kRunMilliseconds * 2},
      {"x64 at most", burst(0, Control::Faster, 7), steps(0, 24), kRunMilliseconds / 64},
      {"x1/16 at least", burst(0, Control::Slower, 5), steps(0, 24), kRunMilliseconds * 16},
      {"back to x1",
       {{0, Control::Faster}, {1, Control::NormalSpeed}},
       steps(0, 24),
       kRunMilliseconds},
      // At the final key wait: back to the start and the whole run once more.
      {"restart at the end",
       {{7000, Control::Restart}},
       steps(0, 24) + steps(1, 24),
       7000 + kRunMilliseconds},
      {"step back at the end",
       {{7000, Control::Back}, {7100, Control::Forward}},
       steps(0, 24) + steps(23, 24),
       7100},
      {"keys that are no control",
       {{150, Control::Other}, {160, Control::Help}},
       steps(0, 24),
       kRunMilliseconds},
      // From step 20, ten steps back one by one and forward again, then on from step 20.
      {"forward after back over a long stretch",
       series(5100, Control::Back, 10) + series(5110, Control::Forward, 10) +
           std::vector<ScriptedKey>{{5200, Control::PlayPause}},
       steps(0, 20) + down(19, 10) + steps(11, 24), 5200 + 6200 - 5000},
      // Five Lefts at once in step 13 show step 8 once; it plays on from there.
      {"a burst of Lefts",
       burst(2500, Control::Back, 5) + std::vector<ScriptedKey>{{3000, Control::PlayPause}},
       steps(0, 13) + steps(8, 24), 3000 + 6200 - 700},
      {"restart in the middle, then play to the end",
       {{2900, Control::Restart}},
       steps(0, 15) + steps(1, 24),
       2900 + kRunMilliseconds},
      // Back across the first step of the conversion, and of the evaluation.
      {"back into the validation",
       {{1850, Control::Back}, {1860, Control::Back}, {1900, Control::PlayPause}},
       steps(0, 10) + std::vector<int>{9, 8} + steps(9, 24),
       1900 + 6200 - 700},
      // A step chosen by its number, as a row of the page's table: an earlier one is shown at
      // once, a later one reached by the run drawing on without waiting, then paused.
      {"go to an earlier step",
       {{2500, Control::GoTo, 5}, {3000, Control::PlayPause}},
       steps(0, 13) + steps(5, 24),
       3000 + 6200 - 400},
      {"go to a later step",
       {{250, Control::GoTo, 15}, {1000, Control::PlayPause}},
       steps(0, 24),
       1000 + 6200 - 2800},
      {"go to a step past the end",
       {{250, Control::GoTo, 99}, {1000, Control::PlayPause}},
       steps(0, 24),
       1000},
      {"back into the conversion",
       {{4750, Control::Back}, {4760, Control::Back}, {4800, Control::PlayPause}},
       steps(0, 19) + std::vector<int>{18, 17} + steps(18, 24),
       4800 + 6200 - 3200},
  };
  for (const Case& test : cases) {
    const Played played = play(kArguments, test.keys);
    EXPECT_EQ(played.steps, test.shown) << test.name;
    EXPECT_EQ(played.milliseconds, test.milliseconds) << test.name;
    EXPECT_FALSE(played.quitted) << test.name;
  }
}

TEST(Viewer, QuitEndsTheRunWithTheStepShownThen) {
  const Played played = play(kArguments, {{1234, Control::Quit}});
  EXPECT_TRUE(played.quitted);
  EXPECT_EQ(played.steps, steps(0, 9));  // 1234 ms falls in the success pause
}

TEST(Viewer, TheStatusLineTellsTheStateOnlyWhenAPersonIsAsked) {
  Played played = play(kArguments, {{450, Control::Back},
                                    {460, Control::Help},
                                    {470, Control::Faster},
                                    {1000, Control::PlayPause}});
  const std::vector<std::string> expected = {
      "press any key to start",
      "",
      // Step 4, shown again from the log, with what it did and why.
      "paused  x1  step 4 of 23  validation 4: 3  (? keys)  3 may come after +: a digit may come "
      "anywhere",
      "Space pause  Right . step  Left , back  + - 1 speed  r restart  q end  ? more",
      "paused  x2  step 4 of 23  validation 4: 3  (? keys)  3 may come after +: a digit may come "
      "anywhere",
      "",
      // The end explained, as --explain's end row.
      "press any key to end  (Left: step back, r: again, ? keys)  result 20: the one value on "
      "the stack",
  };
  EXPECT_EQ(played.statuses, expected);
}

TEST(Viewer, ASpeedKeyAtTheFirstKeyWaitStartsTheRunAtThatSpeed) {
  const Played played = play(kArguments, {}, Control::Faster);
  EXPECT_EQ(played.steps, steps(0, 24));
  EXPECT_EQ(played.milliseconds, kRunMilliseconds / 2);
}

TEST(Viewer, AStageInStepModeStartsPausedAndAnyKeyStepsItForward) {
  std::vector<ScriptedKey> keys;
  for (int i = 1; i <= 8; ++i) keys.push_back({i, Control::Other});
  const Played played = play({"(2+3)*4=", "-1", "200", "300"}, keys);
  EXPECT_EQ(played.steps, steps(0, 24));
  // The stage takes the time of its keys, the last at 8 ms, instead of its delays.
  EXPECT_EQ(played.milliseconds, 8 + kRunMilliseconds - 8 * 100);
  EXPECT_EQ(played.statuses[1].rfind("paused  x1  step 1 of 23  validation 1: (", 0), 0u);
}

TEST(Viewer, AtTheFinalWaitEveryKeyButLeftRestartAndHelpEndsTheRun) {
  for (Control control : {Control::PlayPause, Control::Forward, Control::Faster, Control::Slower,
                          Control::NormalSpeed, Control::Other}) {
    const Played played = play(kArguments, {{7000, control}});
    EXPECT_EQ(played.steps, steps(0, 24)) << static_cast<int>(control);
    EXPECT_EQ(played.milliseconds, 7000) << static_cast<int>(control);
    EXPECT_FALSE(played.quitted);
  }
  // '?' shows the keys and the wait goes on; the key that puts them away does only that.
  const Played played =
      play(kArguments, {{7000, Control::Help}, {7100, Control::Other}, {7200, Control::Other}});
  EXPECT_EQ(played.milliseconds, 7200);
  EXPECT_FALSE(played.quitted);
  ASSERT_GE(played.statuses.size(), 2u);
  EXPECT_EQ(played.statuses[played.statuses.size() - 2].rfind("Space pause", 0), 0u);
  EXPECT_EQ(played.statuses.back().rfind("press any key to end", 0), 0u);
}

TEST(Viewer, AtTheFirstWaitTheKeysAreShownAndTheWaitGoesOn) {
  const Played played = play(kArguments, {{10, Control::Other}}, Control::Help);
  EXPECT_EQ(played.steps, steps(0, 24));
  EXPECT_EQ(played.milliseconds, 10 + kRunMilliseconds);
  ASSERT_GE(played.statuses.size(), 2u);
  EXPECT_EQ(played.statuses[0], "press any key to start");
  EXPECT_EQ(played.statuses[1].rfind("Space pause", 0), 0u);
}

TEST(Viewer, ASpeedKeyWhilePlayingShowsTheSpeedForAMoment) {
  const Played played = play(kArguments, {{150, Control::Faster}});
  EXPECT_EQ(played.steps, steps(0, 24));
  const std::vector<std::string> expected = {
      "press any key to start", "", "speed x2", "",
      "press any key to end  (Left: step back, r: again, ? keys)  result 20: the one value on "
      "the stack"};
  EXPECT_EQ(played.statuses, expected);
}

TEST(Viewer, LeftAtTheFirstStepSaysSo) {
  const Played played = play(kArguments, {{50, Control::Back}, {60, Control::PlayPause}});
  EXPECT_EQ(played.steps, steps(0, 24));
  EXPECT_EQ(played.statuses[2],
            "paused  x1  step 1 of 23  validation 1: (  at the first step  (? keys)  ( may come "
            "first: a bracket may open anywhere, now 1 open");
}

TEST(Viewer, EachQuestionMarkTurnsAPageOfHelpAndTheLastPutsItAway) {
  const Played played = play(kArguments, {{450, Control::PlayPause},
                                          {460, Control::Help},
                                          {470, Control::Help},
                                          {480, Control::Help},
                                          {490, Control::Help},
                                          {495, Control::Help},
                                          {500, Control::PlayPause}});
  ASSERT_GE(played.statuses.size(), 8u);
  EXPECT_EQ(played.statuses[2].rfind("paused  x1  step 5 of 23", 0), 0u);
  EXPECT_EQ(played.statuses[3].rfind("Space pause", 0), 0u);           // the keys
  EXPECT_EQ(played.statuses[4].rfind("^ the character read", 0), 0u);  // the screen
  EXPECT_EQ(played.statuses[5].rfind("the panel: the stack", 0), 0u);  // the panel
  for (int page = 3; page <= 5; ++page) EXPECT_LE(played.statuses[page].size(), 80u);
  // The step in full, then away again.
  EXPECT_EQ(played.statuses[6],
            "step 5  validation 5: )  the step in full  ? close  ) may come after 3: it closes an "
            "open bracket, now 0 open");
  EXPECT_EQ(played.statuses[7], played.statuses[2]);
}

// --speed=N: the run starts at xN, as the speed keys would reach it. Every pause, the fixed
// waits among them, lasts 1/N of its time, and the state says the speed before and during.
TEST(Viewer, TheSpeedOptionStartsTheRunAtItsSpeed) {
  struct Case {
    const char* speed;
    std::vector<ScriptedKey> keys;
    long long milliseconds;
    const char* start;   // the status line of the first key wait
    const char* paused;  // how a paused step begins ("" when the run does not pause)
  };
  const Case cases[] = {
      {"--speed=1", {}, kRunMilliseconds, "press any key to start", ""},
      {"--speed=2", {}, kRunMilliseconds / 2, "press any key to start  speed x2", ""},
      {"--speed=64", {}, kRunMilliseconds / 64, "press any key to start  speed x64", ""},
      // '+' goes on from it and stops at x64, '-' comes down from it, '1' is x1 again.
      {"--speed=32", series(1, Control::Faster, 2), kRunMilliseconds / 64, "", ""},
      {"--speed=4", {{1, Control::Slower}}, kRunMilliseconds / 2, "", ""},
      {"--speed=8", {{1, Control::NormalSpeed}}, kRunMilliseconds, "", ""},
      // Paused at 10 ms at x16, in step 2 (6.25 ms a step of the validation), for 990 ms.
      {"--speed=16",
       {{10, Control::PlayPause}, {1000, Control::PlayPause}},
       kRunMilliseconds / 16 + 990,
       "",
       "paused  x16  step 2 of 23  validation 2: 2"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> arguments = {test.speed};
    arguments.insert(arguments.end(), kArguments.begin(), kArguments.end());
    const Played played = play(arguments, test.keys);
    EXPECT_EQ(played.steps, steps(0, 24)) << test.speed;
    EXPECT_EQ(played.milliseconds, test.milliseconds) << test.speed;
    if (*test.start) {
      EXPECT_EQ(played.statuses.front(), test.start) << test.speed;
    }
    if (*test.paused) {
      ASSERT_GE(played.statuses.size(), 3u) << test.speed;
      EXPECT_EQ(played.statuses[2].rfind(test.paused, 0), 0u) << played.statuses[2];
    }
  }
}

// In step mode the steps wait for keys at any speed; the fixed waits are timed, at the speed.
TEST(Viewer, InStepModeTheSpeedScalesTheFixedWaits) {
  const Played played = play({"--speed=8", "2+3=", "-1", "-1", "-1"}, series(1, Control::Other, 4));
  EXPECT_EQ(played.steps, steps(0, 14));
  // The validation's four steps end with the keys at 1 to 4 ms; with no key left the later
  // steps go on at once. The fixed waits, 2500 ms, last 312.5 ms at x8.
  EXPECT_EQ(played.milliseconds, 4 + 2500 / 8);
  EXPECT_EQ(played.statuses[1].rfind("paused  x8  step 1 of ", 0), 0u) << played.statuses[1];
}
