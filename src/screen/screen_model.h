// The memory screen: cells of one byte and one attribute, the cursor, the current attribute and
// the cursor's visibility. It is the device of the tests and the truth from which the terminal
// and text devices draw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/shown_text.h"

// Four bytes a cell: a long run's screen holds millions of them.
struct Cell {
  char ch = ' ';
  bool written : 1 = false;  // false: untouched since the screen was cleared (its own colours)
  bool changed : 1 = false;  // already listed among the changes of the current frame
  bool logged : 1 = false;   // already listed among the changes of the current step
  std::uint16_t attribute = 0x07;

  // Two cells look alike when they show the same byte in the same colours.
  bool looksLike(const Cell& other) const {
    return ch == other.ch && written == other.written && attribute == other.attribute;
  }
  // True for a cell that shows something to a person: a glyph, or a colour behind a blank.
  bool showsSomething() const { return written && (ch != ' ' || (attribute & 0xF0) != 0); }
};

static_assert(sizeof(Cell) == 4);

class ScreenModel {
 public:
  struct Change {
    int x;
    int y;
    Cell before;  // the cell as it was at the start of the frame
  };

  void clear();
  void moveCursor(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
  }
  void setAttribute(std::uint16_t attribute) { attribute_ = attribute; }
  // Writes at the cursor and moves it one cell per byte; bytes at a negative column or row are
  // dropped. Every other cell is kept, row by row, however far out.
  void write(std::string_view text);
  std::optional<char> charAtCursor() const;
  // Gives `count` cells from (x, y) back their never-written look; the cursor stays.
  void erase(int x, int y, int count);

  // The cell at (x, y); a blank never-written cell outside what has been drawn. Asked for every
  // cell a frame or a step changed: kept inline.
  const Cell& cell(int x, int y) const {
    static constexpr Cell kBlank{};
    if (y < 0 || y >= rowCount()) return kBlank;
    const std::vector<Cell>& row = rows_[static_cast<std::size_t>(y)];
    if (x < 0 || static_cast<std::size_t>(x) >= row.size()) return kBlank;
    return row[static_cast<std::size_t>(x)];
  }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The cells row y holds; 0 for a row beyond those drawn.
  int rowWidth(int y) const {
    return y >= 0 && y < rowCount() ? static_cast<int>(rows_[y].size()) : 0;
  }
  // The memory the cells take, in bytes.
  std::size_t memoryBytes() const;
  // The lowest row that holds a written cell, or -1.
  int lowestWrittenRow() const;
  // The widest row up to its last cell that shows something, and the lowest row that shows
  // something (-1: none).
  int shownColumns() const;
  int lowestShownRow() const;
  // From now on the last two figures are kept up to date from the changes of each frame
  // (changes are tracked from then on), so that asking costs what the frame changed, for a
  // device that asks at every frame; without, asking walks the cells.
  void keepFigures();

  int cursorX() const { return cursorX_; }
  int cursorY() const { return cursorY_; }
  std::uint16_t attribute() const { return attribute_; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // Change tracking for devices that send only what changed: every cell a write gave another
  // look since the last takeChanges(), listed once, with its look at the start of that frame
  // (it may have been given that look back since). A cell written as it looked is not listed.
  void trackChanges(bool on) { tracking_ = on; }
  bool tracksChanges() const { return tracking_; }
  std::vector<Change> takeChanges();
  // The same into `into`, whose room the next frame's changes then use.
  void takeChanges(std::vector<Change>& into);
  // The changes listed and not yet taken.
  const std::vector<Change>& pendingChanges() const { return changes_; }

  // The same for the steps of a run, which are kept to be shown again: every cell a write gave
  // another look since the last takeStepChanges(), listed once, with its look at the start of
  // the step.
  void logSteps(bool on) { logging_ = on; }
  // They go into `into`, whose room the next step's changes then use: a long run has millions
  // of steps.
  void takeStepChanges(std::vector<Change>& into);
  // Gives the cell at (x, y) the look `look` has, as it was at another step: a change of the
  // frame (it is shown), not of the step.
  void restore(int x, int y, const Cell& look);
  // A copy of the cells, the cursor and the attribute, with no changes listed.
  ScreenModel snapshot() const;
  // The cells as bytes, for a screen kept for long (compressed, a long equation's row takes
  // little room): each row's width, then its cells.
  std::string cellBytes() const;
  // Gives the screen the cells of `bytes`, as cellBytes gave them, with no changes listed; the
  // cursor, the attribute and what the screen keeps and tracks stay as they are.
  void setCells(std::string_view bytes);
  bool keepsFigures() const { return keepsFigures_; }

 private:
  Cell& cellToWrite(int x, int y);
  // Lists the cell, before it changes, among the frame's changes (a step shown again) or among
  // the frame's and the step's (the run drawing).
  void listFrameChange(Cell& cell, int x, int y);
  void listChange(Cell& cell, int x, int y);
  void setLook(Cell& cell, char ch, std::uint16_t attribute, bool written) {
    cell.ch = ch;
    cell.attribute = attribute;
    cell.written = written;
  }
  // Brings the figures up to the cells listed as changed in this frame; a cell's bits to its
  // look now.
  void syncFigures() const;
  void noteCell(int x, int y) const;
  void noteShown(int x, int y, bool shown) const;
  // Works out row y's figures from its cells.
  void figureRow(int y) const;
  // Works out the ends of the rows whose last shown cell went since they were last asked.
  void settleEnds() const;
  // The width of row y up to its last cell that shows something, walking its cells.
  int walkShownWidth(int y) const;

  // What a row shows, brought up to date from each frame's changes: a bit for each cell that
  // shows something, and where the shown cells end. The end is worked out only when asked: the
  // caret takes its old cell away before it writes the next one, and a walk back at each step
  // would cost the row's length.
  struct RowFigures {
    std::vector<std::uint64_t> shown;
    int shownEnd = 0;  // exact, or when `endStale` a bound that the end does not pass
    bool endStale = false;
  };

  std::vector<std::vector<Cell>> rows_;
  bool keepsFigures_ = false;
  mutable std::vector<RowFigures> figures_;
  mutable std::vector<int> staleRows_;
  mutable int lowestShown_ = -1;  // a bound, exact once the ends are settled
  // The widest shownEnd; worked out again only after the widest row has shrunk.
  mutable int widest_ = 0;
  mutable bool widestStale_ = false;
  std::vector<Change> changes_;
  std::vector<Change> stepChanges_;
  int cursorX_ = 0;
  int cursorY_ = 0;
  std::uint16_t attribute_ = 0x07;
  bool cursorVisible_ = true;
  bool tracking_ = false;
  bool logging_ = false;
};
