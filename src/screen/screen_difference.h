// The one walk over the cells that differ between two screens, for every device that shows a
// screen in place of another and for the tests that compare screens.
#pragma once

#include <algorithm>
#include <climits>

#include "screen/screen_model.h"

// Calls visit(x, y) for each cell of the `columns` x `rows` cells from (left, top) whose look
// differs between `from` and `to`, row by row, from left to right.
template <typename Visit>
void forEachDifference(const ScreenModel& from, const ScreenModel& to, int left, int top,
                       int columns, int rows, Visit&& visit) {
  // Where an area of `size` from `start` ends within `limit` cells (no int overflow).
  const auto end = [](int start, int size, int limit) {
    return static_cast<int>(std::min<long long>(limit, static_cast<long long>(start) + size));
  };
  const int bottom = end(top, rows, std::max(from.rowCount(), to.rowCount()));
  for (int y = std::max(top, 0); y < bottom; ++y) {
    const int right = end(left, columns, std::max(from.rowWidth(y), to.rowWidth(y)));
    for (int x = std::max(left, 0); x < right; ++x) {
      if (!to.cell(x, y).looksLike(from.cell(x, y))) visit(x, y);
    }
  }
}

// The same from the top left corner.
template <typename Visit>
void forEachDifference(const ScreenModel& from, const ScreenModel& to, int columns, int rows,
                       Visit&& visit) {
  forEachDifference(from, to, 0, 0, columns, rows, visit);
}

// True when every cell of the two screens looks alike.
inline bool sameScreen(const ScreenModel& a, const ScreenModel& b) {
  bool same = true;
  forEachDifference(a, b, INT_MAX, INT_MAX, [&](int, int) { same = false; });
  return same;
}
