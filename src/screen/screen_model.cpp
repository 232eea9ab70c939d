#include "screen/screen_model.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace {
bool inRange(int x, int y) {
  return x >= 0 && y >= 0;
}
}  // namespace

void ScreenModel::clear() {
  // Devices that track changes send a whole redraw after a clear, so no change is kept.
  rows_.clear();
  // The figures and stale rows index into rows_, so they must go together with it.
  figures_.clear();
  changes_.clear();
  stepChanges_.clear();
  staleRows_.clear();
  lowestShown_ = -1;
  widest_ = 0;
  widestStale_ = false;
}

// Both coordinates must be non-negative, as the casts would turn a negative one into a huge size.
// The reference holds only until the row or the grid grows again.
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

namespace {
// Lists a change, its fields set one by one: a change built whole on the stack and copied is
// read back before its two halves are stored, which stalls the processor at every cell.
void list(std::vector<ScreenModel::Change>& changes, int x, int y, const Cell& cell) {
  ScreenModel::Change& change = changes.emplace_back();
  change.x = x;
  change.y = y;
  change.before = cell;
}
}  // namespace

void ScreenModel::listFrameChange(Cell& cell, int x, int y) {
  if (tracking_ && !cell.changed) {
    list(changes_, x, y, cell);
    cell.changed = true;
  }
}

void ScreenModel::listChange(Cell& cell, int x, int y) {
  listFrameChange(cell, x, y);
  if (logging_ && !cell.logged) {
    list(stepChanges_, x, y, cell);
    cell.logged = true;
  }
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) {
    const int x = cursorX_;
    if (x == INT_MAX) return;  // no column lies beyond
    ++cursorX_;
    if (!inRange(x, cursorY_)) continue;
    Cell& cell = cellToWrite(x, cursorY_);
    // A cell written as it looks is no change: only a cell that changes is listed, with its
    // look from before any of this frame's or step's writes.
    if (cell.written && cell.ch == c && cell.attribute == attribute_) continue;
    listChange(cell, x, cursorY_);
    setLook(cell, c, attribute_, true);
  }
}

void ScreenModel::syncFigures() const {
  if (!keepsFigures_) return;
  // Each cell's bits are set to its look now: a cell listed twice, or again after it changed
  // once more, counts once.
  for (const Change& change : changes_) noteCell(change.x, change.y);
}

// Column 70 is bit 6 of word 1. The bit flips only when it disagrees with the cell, so noteShown
// hears of real transitions alone.
void ScreenModel::noteCell(int x, int y) const {
  if (figures_.size() < rows_.size()) figures_.resize(rows_.size());
  RowFigures& row = figures_[y];
  const auto word = static_cast<std::size_t>(x) / 64;
  const std::uint64_t bit = std::uint64_t{1} << (x % 64);
  if (row.shown.size() <= word) row.shown.resize(word + 1 + word / 8);
  const Cell& cell = rows_[y][x];
  if (((row.shown[word] & bit) != 0) != cell.showsSomething()) {
    row.shown[word] ^= bit;
    noteShown(x, y, cell.showsSomething());
  }
}

void ScreenModel::noteShown(int x, int y, bool shown) const {
  RowFigures& row = figures_[y];
  if (!shown) {
    // Only losing the last shown cell can shorten a row. The old end stays as an upper bound until
    // settleEnds, so blanking a row from right to left costs one search, not one per cell.
    if (x + 1 == row.shownEnd && !row.endStale) {
      row.endStale = true;
      staleRows_.push_back(y);
    }
    return;
  }
  if (x + 1 >= row.shownEnd) {
    row.shownEnd = x + 1;
    row.endStale = false;  // a row listed stale is settled at once when its turn comes
  }
  if (!widestStale_) widest_ = std::max(widest_, row.shownEnd);
  lowestShown_ = std::max(lowestShown_, y);
}

// Syncing comes first because it may add stale rows. The lowest row can be trusted only after
// every listed end is settled.
void ScreenModel::settleEnds() const {
  syncFigures();
  for (const int y : staleRows_) {
    RowFigures& row = figures_[y];
    if (!row.endStale) continue;
    row.endStale = false;
    const int before = row.shownEnd;
    // Back, a word of 64 cells at a time, to the last cell that shows something.
    auto word = static_cast<std::size_t>(before - 1) / 64 + 1;
    while (word > 0 && row.shown[word - 1] == 0) --word;
    // With word 1 empty and bit 5 the highest in word 0, this gives 64 - 58 = 6, one past column
    // 5.
    row.shownEnd =
        word == 0 ? 0 : static_cast<int>(word * 64) - std::countl_zero(row.shown[word - 1]);
    // Another row may be just as wide, so the maximum is left for shownColumns to find again.
    if (before == widest_) widestStale_ = true;
  }
  staleRows_.clear();
  while (lowestShown_ >= 0 && figures_[lowestShown_].shownEnd == 0) --lowestShown_;
}

void ScreenModel::keepFigures() {
  if (keepsFigures_) return;
  keepsFigures_ = true;
  tracking_ = true;  // the figures follow the cells listed as changed
  figures_.assign(rows_.size(), RowFigures{});
  for (int y = 0; y < rowCount(); ++y) figureRow(y);
}

void ScreenModel::figureRow(int y) const {
  const std::vector<Cell>& cells = rows_[static_cast<std::size_t>(y)];
  RowFigures& row = figures_[static_cast<std::size_t>(y)];
  row = RowFigures{};
  row.shown.assign(cells.size() / 64 + 1, 0);
  for (std::size_t x = 0; x < cells.size(); ++x) {
    if (!cells[x].showsSomething()) continue;
    row.shown[x / 64] |= std::uint64_t{1} << (x % 64);
    row.shownEnd = static_cast<int>(x) + 1;
  }
  if (row.shownEnd == 0) return;
  widest_ = std::max(widest_, row.shownEnd);
  lowestShown_ = std::max(lowestShown_, y);
}

int ScreenModel::walkShownWidth(int y) const {
  int width = rowWidth(y);
  while (width > 0 && !rows_[y][width - 1].showsSomething()) --width;
  return width;
}

// Goes by the written flag, where lowestShownRow goes by what shows; -1 when no cell is written.
int ScreenModel::lowestWrittenRow() const {
  // From the bottom: the panel's cells stand at the start of every row, so that the walk is
  // short.
  for (int y = rowCount() - 1; y >= 0; --y) {
    if (std::any_of(rows_[y].begin(), rows_[y].end(), [](const Cell& c) { return c.written; }))
      return y;
  }
  return -1;
}

int ScreenModel::shownColumns() const {
  if (!keepsFigures_) {
    int widest = 0;
    for (int y = 0; y < rowCount(); ++y) widest = std::max(widest, walkShownWidth(y));
    return widest;
  }
  // Must precede the test below, since settling can mark the widest value stale.
  settleEnds();
  if (widestStale_) {
    widest_ = 0;
    for (const RowFigures& row : figures_) widest_ = std::max(widest_, row.shownEnd);
    widestStale_ = false;
  }
  return widest_;
}

int ScreenModel::lowestShownRow() const {
  if (!keepsFigures_) {
    for (int y = rowCount() - 1; y >= 0; --y) {
      if (walkShownWidth(y) > 0) return y;
    }
    return -1;
  }
  settleEnds();
  return lowestShown_;
}

void ScreenModel::erase(int x, int y, int count) {
  if (y < 0 || y >= rowCount()) return;
  for (int i = std::max(x, 0); i < x + count && i < rowWidth(y); ++i) {
    Cell& cell = rows_[y][i];
    if (cell.looksLike(Cell{})) continue;
    listChange(cell, i, y);
    setLook(cell, ' ', 0x07, false);
  }
}

void ScreenModel::restore(int x, int y, const Cell& look) {
  if (!inRange(x, y)) return;
  Cell& cell = cellToWrite(x, y);
  if (cell.looksLike(look)) return;
  listFrameChange(cell, x, y);
  setLook(cell, look.ch, look.attribute, look.written);
}

ScreenModel ScreenModel::snapshot() const {
  ScreenModel copy;
  copy.rows_ = rows_;
  // The copy gets neither the change list nor the stale rows, so both must be worked into the
  // figures first.
  settleEnds();
  copy.keepsFigures_ = keepsFigures_;
  copy.tracking_ = keepsFigures_;  // the figures go on following the changes
  copy.figures_ = figures_;
  copy.lowestShown_ = lowestShown_;
  copy.widest_ = widest_;
  copy.widestStale_ = widestStale_;
  for (std::vector<Cell>& row : copy.rows_) {
    // The copy's lists start empty; a flag left set would keep that cell from ever being listed
    // there.
    for (Cell& cell : row) cell.changed = cell.logged = false;
  }
  copy.cursorX_ = cursorX_;
  copy.cursorY_ = cursorY_;
  copy.attribute_ = attribute_;
  copy.cursorVisible_ = cursorVisible_;
  return copy;
}

namespace {
// A cell as four bytes of its own: the byte, whether it was written, the attribute. Its fields
// are put one by one, so that no bit the cell leaves unset (a bit-field's padding) is copied.
constexpr std::size_t kCellBytes = 4;

void putCell(char* at, const Cell& cell) {
  at[0] = cell.ch;
  at[1] = cell.written ? 1 : 0;
  at[2] = static_cast<char>(cell.attribute & 0xFF);
  at[3] = static_cast<char>(cell.attribute >> 8);
}

Cell takeCell(const char* at) {
  Cell cell;
  cell.ch = at[0];
  cell.written = at[1] != 0;
  cell.attribute = static_cast<std::uint16_t>(static_cast<unsigned char>(at[2]) |
                                              static_cast<unsigned char>(at[3]) << 8);
  return cell;
}
}  // namespace

std::string ScreenModel::cellBytes() const {
  std::size_t size = sizeof(std::uint32_t);
  for (const std::vector<Cell>& row : rows_)
    size += sizeof(std::uint32_t) + row.size() * kCellBytes;
  std::string bytes(size, '\0');
  char* at = bytes.data();
  const auto put = [&](std::uint32_t count) {
    std::memcpy(at, &count, sizeof count);
    at += sizeof count;
  };
  put(static_cast<std::uint32_t>(rows_.size()));
  for (const std::vector<Cell>& row : rows_) {
    put(static_cast<std::uint32_t>(row.size()));
    for (const Cell& cell : row) {
      putCell(at, cell);  // its listing bits stay out: no cell is listed as changed in a copy
      at += kCellBytes;
    }
  }
  return bytes;
}

void ScreenModel::setCells(std::string_view bytes) {
  std::size_t at = 0;
  const auto take = [&]() {
    std::uint32_t count = 0;
    if (bytes.size() - at < sizeof count) return count;
    std::memcpy(&count, bytes.data() + at, sizeof count);
    at += sizeof count;
    return count;
  };
  const std::uint32_t rows = take();
  rows_.assign(std::min<std::size_t>(rows, bytes.size() / sizeof(std::uint32_t)), {});
  for (std::vector<Cell>& row : rows_) {
    const std::uint32_t width = take();
    row.resize(std::min<std::size_t>(width, (bytes.size() - at) / kCellBytes));
    for (Cell& cell : row) {
      cell = takeCell(bytes.data() + at);
      at += kCellBytes;
    }
  }
  changes_.clear();
  stepChanges_.clear();
  staleRows_.clear();
  if (!keepsFigures_) return;
  figures_.assign(rows_.size(), RowFigures{});
  lowestShown_ = -1;
  widest_ = 0;
  widestStale_ = false;
  for (int y = 0; y < rowCount(); ++y) figureRow(y);
}

std::optional<char> ScreenModel::charAtCursor() const {
  if (!inRange(cursorX_, cursorY_)) return std::nullopt;
  return cell(cursorX_, cursorY_).ch;
}

std::size_t ScreenModel::memoryBytes() const {
  std::size_t bytes = rows_.capacity() * sizeof(rows_[0]) +
                      (changes_.capacity() + stepChanges_.capacity()) * sizeof(Change);
  for (const auto& row : rows_) bytes += row.capacity() * sizeof(Cell);
  bytes += figures_.capacity() * sizeof(RowFigures);
  for (const auto& row : figures_) bytes += row.shown.capacity() * sizeof(std::uint64_t);
  return bytes;
}

std::vector<ScreenModel::Change> ScreenModel::takeChanges() {
  std::vector<Change> taken;
  takeChanges(taken);
  return taken;
}

void ScreenModel::takeChanges(std::vector<Change>& into) {
  syncFigures();  // what they changed is counted before they go
  into.clear();
  into.swap(changes_);
  for (const Change& change : into) rows_[change.y][change.x].changed = false;
}

// The swap hands the caller's emptied buffer back for the next step. The figures don't depend on
// this list, so no sync is needed.
void ScreenModel::takeStepChanges(std::vector<Change>& into) {
  into.clear();
  into.swap(stepChanges_);
  for (const Change& change : into) rows_[change.y][change.x].logged = false;
}
