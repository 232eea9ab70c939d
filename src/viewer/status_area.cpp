/*
 * Lays out a status area either as one joined line or as rows cut to a view, the text getting the
 * rows the state leaves.
 */
#include "viewer/status_area.h"

#include <algorithm>

#include "text/wrap_words.h"

namespace {
constexpr int kAreaRows = 3;
}  // namespace

std::string oneLine(const StatusArea& area) {
  if (area.text.empty()) return area.state;
  if (area.state.empty()) return area.text;
  return area.state + "  " + area.text;
}

std::vector<std::string> areaRows(const StatusArea& area, int columns, int rows,
                                  std::string_view ellipsis) {
  std::vector<std::string> shown;
  // Sizes are checked while still signed: a negative width cast to std::size_t would become huge.
  if (area.empty() || columns <= 0 || rows <= 0) return shown;
  const auto width = static_cast<std::size_t>(columns);
  if (!area.state.empty()) {
    shown.push_back(wrapWords(area.state, width, 1, ellipsis, textColumns(ellipsis)).front());
  }
  const int limit = area.whole ? rows : std::min(rows, kAreaRows);
  // With a state shown, 10 rows leave 2 for the text, or 9 if the area is whole; a single row
  // leaves 0, so the state stands alone.
  const int left = limit - static_cast<int>(shown.size());
  if (area.text.empty() || left <= 0) return shown;
  for (std::string& row :
       wrapWords(area.text, width, static_cast<std::size_t>(left), ellipsis, textColumns(ellipsis)))
    shown.push_back(std::move(row));
  return shown;
}
