/*
 * Stores the screen as rows of cells that grow on demand, with two separate change lists, one per
 * frame and one per step. Each edit lists a cell before overwriting it, and a flag on the cell
 * keeps it to one entry per list until the matching take function empties that list and resets the
 * flags.
 */
#include "console/devices/memory/screen_model.h"

#include <algorithm>
#include <climits>

namespace {
const Cell kBlank{};

bool inRange(int x, int y) {
  return x >= 0 && y >= 0;
}
}  // namespace

void ScreenModel::clear() {
  // Devices that track changes send a whole redraw after a clear, so no change is kept.
  rows_.clear();
  // The entries point at cells that are gone; left in place, they would make takeChanges index
  // past the rows.
  changes_.clear();
  stepChanges_.clear();
}

// Coordinates must not be negative, as the casts would turn them into huge sizes. The reference
// holds only until the rows next grow.
Cell& ScreenModel::cellToWrite(int x, int y) {
  const auto row = static_cast<std::size_t>(y);
  const auto column = static_cast<std::size_t>(x);
  if (rows_.size() <= row) rows_.resize(row + 1);
  std::vector<Cell>& cells = rows_[row];
  if (cells.size() <= column) {
    // Rows grow by an eighth at a time: a long equation's rows hold millions of cells.
    if (cells.capacity() <= column) cells.reserve(column + 1 + column / 8);
    cells.resize(column + 1);
  }
  return cells[column];
}

void ScreenModel::listFrameChange(Cell& cell, int x, int y) {
  if (tracking_ && !cell.changed) {
    // Copied before the caller changes the cell, so the entry keeps the look from before the first
    // edit.
    changes_.push_back({x, y, cell});
    cell.changed = true;
  }
}

void ScreenModel::listChange(Cell& cell, int x, int y) {
  listFrameChange(cell, x, y);
  if (logging_ && !cell.logged) {
    stepChanges_.push_back({x, y, cell});
    cell.logged = true;
  }
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) {
    const int x = cursorX_;
    if (x == INT_MAX) return;  // no column lies beyond
    ++cursorX_;
    // The cursor has already moved on, so text may start off screen: "abc" written at column -1
    // loses the a and puts b in column 0.
    if (!inRange(x, cursorY_)) continue;
    Cell& cell = cellToWrite(x, cursorY_);
    listChange(cell, x, cursorY_);
    cell.ch = c;
    cell.attribute = attribute_;
    cell.written = true;
  }
}

void ScreenModel::erase(int x, int y, int count) {
  if (y < 0 || y >= rowCount()) return;
  // Cells past the row's end already read as blank, so the row is not grown. With x -2 and count
  // 5, columns 0 to 2 are erased.
  for (int i = std::max(x, 0); i < x + count && i < rowWidth(y); ++i) {
    Cell& cell = rows_[y][i];
    listChange(cell, i, y);
    cell.ch = ' ';
    cell.attribute = 0x07;
    cell.written = false;
  }
}

void ScreenModel::restore(int x, int y, const Cell& look) {
  if (!inRange(x, y)) return;
  Cell& cell = cellToWrite(x, y);
  // Leaves the step list alone, so putting back an earlier look is not logged as a change.
  listFrameChange(cell, x, y);
  cell.ch = look.ch;
  cell.attribute = look.attribute;
  cell.written = look.written;
}

ScreenModel ScreenModel::snapshot() const {
  ScreenModel copy;
  copy.rows_ = rows_;
  for (std::vector<Cell>& row : copy.rows_) {
    // The copy starts with empty lists; a flag left set would keep its cell from ever being listed
    // there.
    for (Cell& cell : row) cell.changed = cell.logged = false;
  }
  copy.cursorX_ = cursorX_;
  copy.cursorY_ = cursorY_;
  copy.attribute_ = attribute_;
  copy.cursorVisible_ = cursorVisible_;
  return copy;
}

std::optional<char> ScreenModel::charAtCursor() const {
  if (!inRange(cursorX_, cursorY_)) return std::nullopt;
  return cell(cursorX_, cursorY_).ch;
}

const Cell& ScreenModel::cell(int x, int y) const {
  if (y < 0 || y >= rowCount() || x < 0 || x >= rowWidth(y)) return kBlank;
  return rows_[y][x];
}

int ScreenModel::lowestWrittenRow() const {
  for (int y = rowCount() - 1; y >= 0; --y) {
    if (std::any_of(rows_[y].begin(), rows_[y].end(), [](const Cell& c) { return c.written; }))
      return y;
  }
  return -1;
}

std::size_t ScreenModel::memoryBytes() const {
  std::size_t bytes = rows_.capacity() * sizeof(rows_[0]) +
                      (changes_.capacity() + stepChanges_.capacity()) * sizeof(Change);
  for (const auto& row : rows_) bytes += row.capacity() * sizeof(Cell);
  return bytes;
}

std::vector<ScreenModel::Change> ScreenModel::takeChanges() {
  std::vector<Change> taken;
  taken.swap(changes_);
  // The indexes stay valid because rows shrink only in clear, which empties this list too.
  for (const Change& change : taken) rows_[change.y][change.x].changed = false;
  return taken;
}

std::vector<ScreenModel::Change> ScreenModel::takeStepChanges() {
  std::vector<Change> taken;
  taken.swap(stepChanges_);
  for (const Change& change : taken) rows_[change.y][change.x].logged = false;
  return taken;
}
