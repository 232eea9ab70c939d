// What a device that shows a window of the screen model keeps from frame to frame: the status
// text and the size notice, as wanted and as shown, and the cell its window follows. Shared by
// the terminal and the Windows console; each draws the lines and moves its window its own way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/devices/memory/screen_model.h"
#include "console/devices/view/view_window.h"

// A line the device puts over the drawing: its row (-1 when it is not shown) and text.
struct StatusLine {
  int row = -1;
  std::string text;
  bool operator==(const StatusLine&) const = default;
};

struct FollowedView {
  std::string status;  // the viewer's, or the prompt's while the equation is typed
  std::string notice;  // that the drawing needs more room; empty when it fits
  StatusLine statusShown;
  StatusLine noticeShown;
  std::optional<CellAt> focus;
  // The next frame is followed at the cell it writes last (the first of the drawing, the
  // last); the others at the rightmost cell they change.
  bool followLastWrite = true;

  // A new drawing, or its conclusion: followed at the cell its next frame writes last.
  void restart() {
    focus.reset();
    followLastWrite = true;
  }
  // The cell a frame of the run that made `changes` is followed at; none when it wrote no
  // cell that shows something.
  std::optional<CellAt> frameFocus(const ScreenModel& screen,
                                   const std::vector<ScreenModel::Change>& changes);
  // Follows `at` when there is one and sets the notice for a view `columns` x `rows` of a
  // drawing that needs `needed`; the window that holds the focus then (its origin, with the
  // rows at its bottom the lines keep), or the model's corner when the drawing fits.
  struct Window {
    int x = 0;
    int y = 0;
    int reservedRows = 0;
  };
  Window follow(std::optional<CellAt> at, const Room& needed, int columns, int rows);

  // Puts the status text and the notice on the rows they belong on for a view `rows` tall
  // that shows the model from row `top`, the drawing's lowest row being `lowest`; the rows are
  // counted from `offset` (the view's first row on the device). A line that moves or changes
  // gives its old row back with `restore(row)` and is drawn with `draw(line)`.
  template <class Restore, class Draw>
  void placeLines(int lowest, int top, int rows, int offset, Restore restore, Draw draw) {
    const StatusRows at = statusRows(!notice.empty(), lowest, top, rows);
    const auto line = [offset](const std::string& text, int row) {
      return StatusLine{text.empty() || row < 0 ? -1 : offset + row, text};
    };
    showLines(line(status, at.text), line(notice, at.notice), restore, draw);
  }
  // Takes the lines off the device: their rows get the model's cells back.
  template <class Restore>
  void removeLines(Restore restore) {
    showLines({}, {}, restore, [](const StatusLine&) {});
  }
  // True for a row that a line covers: the model's cells there wait until it leaves.
  bool covers(int row) const {
    return row >= 0 && (row == statusShown.row || row == noticeShown.row);
  }

 private:
  template <class Restore, class Draw>
  void showLines(const StatusLine& text, const StatusLine& size, Restore restore, Draw draw) {
    const bool textMoves = text != statusShown;
    const bool sizeMoves = size != noticeShown;
    // The rows left get the model's cells back, then the lines are drawn where they belong.
    if (textMoves && statusShown.row >= 0) restore(statusShown.row);
    if (sizeMoves && noticeShown.row >= 0) restore(noticeShown.row);
    if (textMoves && text.row >= 0) draw(text);
    if (sizeMoves && size.row >= 0) draw(size);
    statusShown = text;
    noticeShown = size;
  }
};
