// The window of the screen model that a device smaller than the drawing shows: the room the
// drawing needs, the cell followed, the window's place and the status lines' rows.
#include "screen/view_window.h"

#include <gtest/gtest.h>

#include <random>

#include "console/screen_layout.h"
#include "devices/view/followed_view.h"
#include "log/step_focus.h"
#include "screen/screen_difference.h"

namespace {
ScreenModel screenWith(
    std::initializer_list<std::tuple<int, int, std::uint16_t, const char*>> texts) {
  ScreenModel screen;
  for (const auto& [x, y, attribute, text] : texts) {
    screen.moveCursor(x, y);
    screen.setAttribute(attribute);
    screen.write(text);
  }
  return screen;
}
}  // namespace

TEST(ViewWindow, TheRoomNeededIsTheWidestAndLowestCellShownAndAStatusRow) {
  struct Case {
    const char* name;
    ScreenModel screen;
    Room room;
  };
  const Case cases[] = {
      {"blank", ScreenModel{}, {0, 1}},
      {"text", screenWith({{51, 1, 0x07, "2+3= (success)"}, {1, 28, 0x22, "#"}}), {65, 30}},
      // Blanks on black show nothing; a blank on a colour does.
      {"blanks", screenWith({{0, 0, 0x07, "ab    "}, {0, 4, 0x07, "   "}}), {2, 2}},
      {"bar", screenWith({{0, 0, 0x07, "a"}, {2, 3, 0xD0, "  "}}), {4, 5}},
  };
  for (const Case& test : cases) {
    const Room room = roomNeeded(test.screen);
    EXPECT_EQ(room.columns, test.room.columns) << test.name;
    EXPECT_EQ(room.rows, test.room.rows) << test.name;
  }
}

namespace {
// The room as a walk over every cell finds it, against the figures the model keeps.
Room roomByWalking(const ScreenModel& screen) {
  Room room;
  int lowest = -1;
  for (int y = 0; y < screen.rowCount(); ++y) {
    int width = screen.rowWidth(y);
    while (width > 0 && !screen.cell(width - 1, y).showsSomething()) --width;
    room.columns = std::max(room.columns, width);
    if (width > 0) lowest = y;
  }
  room.rows = lowest + 2;
  return room;
}

int lowestWrittenByWalking(const ScreenModel& screen) {
  for (int y = screen.rowCount() - 1; y >= 0; --y) {
    for (int x = 0; x < screen.rowWidth(y); ++x) {
      if (screen.cell(x, y).written) return y;
    }
  }
  return -1;
}
}  // namespace

TEST(ViewWindow, TheRoomKeptAsCellsChangeIsTheRoomOfEveryCell) {
  // Writes, erasures, restored looks, snapshots and copies through the cells' bytes in a small
  // area, so that rows grow, shrink and empty again many times.
  std::minstd_rand random(7);
  const auto next = [&](int below) { return static_cast<int>(random() % below); };
  ScreenModel screen;
  screen.moveCursor(3, 2);
  screen.write("ab ^");
  screen.keepFigures();  // from the cells there, then kept
  const char* const texts[] = {" ", "#", "ab", "  ", " ^", "x  "};
  const std::uint16_t attributes[] = {0x07, 0x22, 0x0A, 0xD0};
  for (int i = 0; i < 20000; ++i) {
    const int x = next(12);
    const int y = next(6);
    switch (next(8)) {
      case 0:
        screen.erase(x, y, next(6));
        break;
      case 1:
        screen.restore(x, y, Cell{});
        break;
      case 2:
        if (next(2) == 0) {
          screen = screen.snapshot();
        } else {
          // As bytes and back, as a screen kept for long is: the cells, then figures of its own.
          ScreenModel copy;
          copy.keepFigures();
          copy.setCells(screen.cellBytes());
          ASSERT_TRUE(sameScreen(copy, screen)) << "after change " << i;
          ASSERT_EQ(copy.rowCount(), screen.rowCount()) << "after change " << i;
          screen = std::move(copy);
        }
        break;
      case 3:
        if (next(50) == 0) screen.clear();
        break;
      default:
        screen.moveCursor(x, y);
        screen.setAttribute(attributes[next(4)]);
        screen.write(texts[next(6)]);
    }
    const Room kept = roomNeeded(screen);
    const Room walked = roomByWalking(screen);
    ASSERT_EQ(kept.columns, walked.columns) << "after change " << i;
    ASSERT_EQ(kept.rows, walked.rows) << "after change " << i;
    ASSERT_EQ(screen.lowestWrittenRow(), lowestWrittenByWalking(screen)) << "after change " << i;
  }
}

TEST(ViewWindow, TheNoticeSaysWhatIsNeededOnlyWhenItDoesNotFit) {
  EXPECT_EQ(sizeNotice({100, 30}, 100, 30), "");
  EXPECT_EQ(sizeNotice({100, 30}, 99, 30), "the drawing needs 100 columns and 30 rows");
  EXPECT_EQ(sizeNotice({69, 30}, 80, 24), "the drawing needs 69 columns and 30 rows");
}

TEST(ViewWindow, TheWindowMovesInHalfWindowStepsAndOnlyAsFarAsTheFocusAsks) {
  struct Case {
    int focus;
    int size;
    int start;
  };
  const Case cases[] = {
      {0, 80, 0},     {79, 80, 0}, {80, 80, 40}, {119, 80, 40}, {120, 80, 80},
      {250, 80, 200}, {22, 23, 0}, {23, 23, 11}, {5, 4, 2},     {3, 3, 1},
      {7, 1, 7},      {9, 0, 0},   {-3, 10, 0},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(windowStart(test.focus, test.size), test.start) << test.focus << " in " << test.size;
    if (test.size > 0 && test.focus >= 0) {
      EXPECT_GE(test.focus, test.start);
      EXPECT_LT(test.focus, test.start + test.size);
    }
  }
}

TEST(ViewWindow, AStepIsFollowedAtItsRightmostChangeAndTheEndAtItsConclusion) {
  ScreenModel screen = screenWith({{50, 2, 0x07, " ^"}, {2, 5, 0xD6, "+"}});
  screen.trackChanges(true);
  screen.setAttribute(0x07);
  screen.moveCursor(50, 2);
  screen.write(" ");  // the old caret erased
  screen.moveCursor(52, 2);
  screen.write("^");
  screen.moveCursor(15, 5);
  screen.write("RESULT: 5");  // the conclusion, on the lowest text row
  screen.moveCursor(2, 6);
  screen.setAttribute(0xD6);
  screen.write("(");  // the stack on the left
  screen.moveCursor(90, 3);
  screen.setAttribute(0x07);
  screen.write(" ");  // a blank shows nothing
  const auto changes = screen.takeChanges();
  EXPECT_EQ(stepFocus(changes, screen, false, 3), (StepFocus{52, 2, slotRow(3) + 1}));
  EXPECT_EQ(stepFocus(changes, screen, true, 3), (StepFocus{23, 5, slotRow(3) + 1}));

  screen.setAttribute(0x07);
  screen.moveCursor(52, 2);
  screen.write("^");  // written again with the same look: nothing to follow
  EXPECT_EQ(stepFocus(screen.takeChanges(), screen, false, 0), (StepFocus{-1, -1, slotRow(0) + 1}));
}

TEST(ViewWindow, ASmallViewKeepsThePanelAndTheTextRowsAndFollowsTheRest) {
  struct Case {
    StepFocus focus;
    int columns;
    int rows;
    bool split;
    ViewWindow window;
  };
  const Room needed{240, 60};
  const Case cases[] = {
      // The caret far right: the panel's 15 columns stay, the rest moves in half steps.
      {{200, 2, 10}, 80, 24, true, {128, 0, 2, 15, 6}},
      // The stack's top far down: the text rows stay, the rows below follow it.
      {{60, 2, 50}, 80, 24, true, {0, 32, 2, 15, 6}},
      // No part kept: one rectangle that holds the action, the caret first.
      {{200, 2, 50}, 80, 24, false, {160, 0, 2, 0, 0}},
      // Too small to keep a part.
      {{30, 2, 50}, 20, 12, true, {20, 0, 2, 0, 0}},
  };
  for (const Case& test : cases) {
    FollowedView followed;
    followed.status = {"paused  step 5"};
    const ViewWindow window =
        followed.follow(test.focus, needed, test.columns, test.rows, test.split);
    EXPECT_EQ(window, test.window) << test.focus.x << " " << test.columns;
    EXPECT_FALSE(followed.notice.empty());
    // Whatever is kept, the action's column and the stack's row are in view.
    const int shown = test.rows - window.reservedRows;
    EXPECT_GE(viewPlace(test.focus.x, window.x, window.fixedColumns, test.columns), 0);
    if (window.fixedRows > 0) {
      EXPECT_GE(viewPlace(test.focus.stackRow, window.y, window.fixedRows, shown), 0);
    }
  }
}

TEST(ViewWindow, AViewPlaceKeepsItsFixedPartAndMovesTheRest) {
  struct Case {
    int at, origin, fixed, size, place;
  };
  const Case cases[] = {
      {3, 40, 15, 80, 3},   {14, 40, 15, 80, 14}, {15, 40, 15, 80, -1},
      {55, 40, 15, 80, 15}, {94, 40, 15, 80, 54}, {135, 40, 15, 80, -1},
      {100, 40, 0, 80, 60}, {10, 40, 0, 80, -1},  {-1, 0, 0, 80, -1},
  };
  for (const Case& test : cases) {
    const int place = viewPlace(test.at, test.origin, test.fixed, test.size);
    EXPECT_EQ(place, test.place) << test.at;
    if (place >= 0) {
      EXPECT_EQ(modelPlace(place, test.origin, test.fixed), test.at);
    }
  }
}

TEST(ViewWindow, ATypedLineGetsTheRoomToTheEdgeOrAWindowOfItsOwn) {
  struct Case {
    int start;
    int columns;
    int width;
  };
  const Case cases[] = {{51, 100, 49}, {51, 80, 29}, {51, 55, 31}, {51, 20, 9}, {51, 1, 1}};
  for (const Case& test : cases) {
    const int width = fieldWidth(test.start, test.columns);
    EXPECT_EQ(width, test.width) << test.columns;
    // The window that holds the field's last cell holds all of it.
    const int window = windowStart(test.start + width - 1, test.columns);
    EXPECT_LE(window, test.start) << test.columns;
  }
}

TEST(ViewWindow, TheStatusAreaStandsBelowTheDrawingOrAboveTheNotice) {
  struct Case {
    bool notice;
    int lowest;
    int rows;
    int area;
    StatusRows at;
  };
  const Case cases[] = {
      {false, 28, 35, 3, {-1, 29, 3}},  // room below the drawing
      {false, -1, 24, 1, {-1, 0, 1}},   // a blank screen
      {true, 28, 35, 2, {34, 29, 2}},   // too narrow only: still below the drawing
      {true, 28, 24, 3, {23, 20, 3}},   // too low: above the notice
      {true, 10, 24, 3, {23, 11, 3}},   // the window's drawing ends higher
      {true, 28, 3, 3, {2, 0, 2}},      // as many rows as fit
      {true, 28, 1, 3, {0, -1, 0}},     // one row: the notice alone
  };
  for (const Case& test : cases) {
    const StatusRows at = statusRows(test.notice, test.lowest, test.rows, test.area);
    EXPECT_EQ(at.notice, test.at.notice) << test.rows << " rows, lowest " << test.lowest;
    EXPECT_EQ(at.text, test.at.text) << test.rows << " rows, lowest " << test.lowest;
    EXPECT_EQ(at.textRows, test.at.textRows) << test.rows << " rows, lowest " << test.lowest;
  }
}
