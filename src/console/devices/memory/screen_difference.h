// The one walk over the cells that differ between two screens, for every device that shows a
// screen in place of another and for the tests that compare screens.
#pragma once

#include <algorithm>
#include <climits>

#include "console/devices/memory/screen_model.h"

// Calls visit(x, y) for each cell of the first `columns` columns and `rows` rows whose look
// differs between `from` and `to`, row by row, from left to right.
template <typename Visit>
void forEachDifference(const ScreenModel& from, const ScreenModel& to, int columns, int rows,
                       Visit&& visit) {
  const int height = std::min(std::max(from.rowCount(), to.rowCount()), rows);
  for (int y = 0; y < height; ++y) {
    const int width = std::min(std::max(from.rowWidth(y), to.rowWidth(y)), columns);
    for (int x = 0; x < width; ++x) {
      if (!to.cell(x, y).looksLike(from.cell(x, y))) visit(x, y);
    }
  }
}

// True when every cell of the two screens looks alike.
inline bool sameScreen(const ScreenModel& a, const ScreenModel& b) {
  bool same = true;
  forEachDifference(a, b, INT_MAX, INT_MAX, [&](int, int) { same = false; });
  return same;
}
