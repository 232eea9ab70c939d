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
  changes_.clear();
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) {
    const int x = cursorX_;
    if (x == INT_MAX) return;  // no column lies beyond
    ++cursorX_;
    if (!inRange(x, cursorY_)) continue;
    const auto y = static_cast<std::size_t>(cursorY_);
    if (rows_.size() <= y) rows_.resize(y + 1);
    auto& row = rows_[y];
    if (row.size() <= static_cast<std::size_t>(x)) row.resize(static_cast<std::size_t>(x) + 1);
    Cell& cell = row[x];
    if (tracking_ && !cell.changed) {
      changes_.push_back({x, cursorY_, cell});
      cell.changed = true;
    }
    cell.ch = c;
    cell.attribute = attribute_;
    cell.written = true;
  }
}

void ScreenModel::erase(int x, int y, int count) {
  if (y < 0 || y >= rowCount()) return;
  auto& row = rows_[y];
  for (int i = std::max(x, 0); i < x + count && i < rowWidth(y); ++i) {
    Cell& cell = row[i];
    if (tracking_ && !cell.changed) {
      changes_.push_back({i, y, cell});
      cell.changed = true;
    }
    const bool changed = cell.changed;
    cell = Cell{};
    cell.changed = changed;
  }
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
  std::size_t bytes = rows_.capacity() * sizeof(rows_[0]) + changes_.capacity() * sizeof(Change);
  for (const auto& row : rows_) bytes += row.capacity() * sizeof(Cell);
  return bytes;
}

std::vector<ScreenModel::Change> ScreenModel::takeChanges() {
  std::vector<Change> taken;
  taken.swap(changes_);
  for (const Change& change : taken) rows_[change.y][change.x].changed = false;
  return taken;
}
