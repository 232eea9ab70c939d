// What a device that shows a window of the screen model keeps from frame to frame: the status
// area and the size notice, as wanted and as shown, and the window that holds the step shown.
// Shared by the terminal and the Windows console; each draws the lines and moves its window
// its own way.
#pragma once

#include <string>
#include <vector>

#include "screen/screen_model.h"
#include "screen/view_window.h"
#include "viewer/status_area.h"

// Lines the device puts over the drawing: the row of the first (-1 when none is shown) and
// their texts, one row each.
struct StatusLines {
  int row = -1;
  std::vector<std::string> lines;
  bool operator==(const StatusLines&) const = default;
  bool covers(int r) const {
    return row >= 0 && r >= row && r < row + static_cast<int>(lines.size());
  }
};

struct FollowedView {
  StatusArea status;             // the viewer's, or the prompt's while the equation is typed
  std::string notice;            // that the drawing needs more room; empty when it fits
  std::string ellipsis = "...";  // what ends a row of the area that was cut
  StatusLines statusShown;
  StatusLines noticeShown;

  // The window that shows the step whose focus is `focus`, for a view `columns` x `rows` of a
  // drawing that needs `needed`, and sets the notice. With `split`, a view narrower than the
  // drawing keeps the panel's columns at its left and one shorter keeps the text rows at its
  // top, the rest following the action and the stack's top; otherwise the window is one
  // rectangle that holds the action. While a line is typed (`typing`) no part is kept.
  ViewWindow follow(const StepFocus& focus, const Room& needed, int columns, int rows, bool split,
                    bool typing = false);

  // Puts the status area and the notice on the rows they belong on for a view `columns` x
  // `rows` whose lowest row showing the drawing is `lowest` (-1: none); the rows are counted
  // from `offset` (the view's first row on the device). Lines that move or change give their
  // old rows back with `restore(row)` and are drawn with `draw(text, row)`.
  template <class Restore, class Draw>
  void placeLines(int lowest, int columns, int rows, int offset, Restore restore, Draw draw) {
    const std::vector<std::string> area = areaRows(status, columns, rows - 1, ellipsis);
    const StatusRows at = statusRows(!notice.empty(), lowest, rows, static_cast<int>(area.size()));
    StatusLines text{-1, {}};
    if (at.text >= 0 && !area.empty()) {
      text.row = offset + at.text;
      text.lines.assign(area.begin(), area.begin() + std::min<long>(at.textRows, area.size()));
    }
    StatusLines size{-1, {}};
    if (!notice.empty() && at.notice >= 0) size = {offset + at.notice, {notice}};
    showLines(text, size, restore, draw);
  }
  // Takes the lines off the device: their rows get the model's cells back.
  template <class Restore>
  void removeLines(Restore restore) {
    showLines({}, {}, restore, [](const std::string&, int) {});
  }
  // True for a row that a line covers: the model's cells there wait until it leaves.
  bool covers(int row) const { return statusShown.covers(row) || noticeShown.covers(row); }
  // The rows the status area takes on a view `columns` x `rows`.
  int areaHeight(int columns, int rows) const {
    return static_cast<int>(areaRows(status, columns, rows - 1, ellipsis).size());
  }

 private:
  template <class Restore, class Draw>
  void showLines(const StatusLines& text, const StatusLines& size, Restore restore, Draw draw) {
    const bool textMoves = text != statusShown;
    const bool sizeMoves = size != noticeShown;
    // The rows left get the model's cells back, then the lines are drawn where they belong.
    if (textMoves) giveBack(statusShown, text, size, restore);
    if (sizeMoves) giveBack(noticeShown, text, size, restore);
    if (textMoves) drawLines(text, draw);
    if (sizeMoves) drawLines(size, draw);
    statusShown = text;
    noticeShown = size;
  }
  template <class Restore>
  static void giveBack(const StatusLines& old, const StatusLines& text, const StatusLines& size,
                       Restore restore) {
    for (int i = 0; i < static_cast<int>(old.lines.size()); ++i) {
      const int row = old.row + i;
      if (!text.covers(row) && !size.covers(row)) restore(row);
    }
  }
  template <class Draw>
  static void drawLines(const StatusLines& lines, Draw draw) {
    for (int i = 0; i < static_cast<int>(lines.lines.size()); ++i)
      draw(lines.lines[i], lines.row + i);
  }
};
