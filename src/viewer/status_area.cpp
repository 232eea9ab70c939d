/*
 * Flattens a status area into text, either joined on one line or as rows fitted to a view. Fitting
 * shares out rows by priority: the field's row is set aside first, then the state, the lines and
 * the wrapped text take what is left. Ruler rows are built apart from this and reach an area
 * through its lines.
 */
#include "viewer/status_area.h"

#include <algorithm>

#include "text/wrap_words.h"

namespace {
constexpr int kAreaRows = 3;

// The field's row on `width` columns: whole when it fits, else the columns that end just past
// its cursor.
std::string fieldRow(const std::string& field, std::size_t cursor, std::size_t width) {
  if (textColumns(field) <= width) return field;
  // With width 80 and cursor 85, start is 6: columns 6 to 85 show, the cursor last.
  const std::size_t start = cursor + 1 > width ? cursor + 1 - width : 0;
  const std::string_view rest = std::string_view(field).substr(firstColumns(field, start).size());
  return std::string(firstColumns(rest, width));
}
}  // namespace

std::string oneLine(const StatusArea& area) {
  std::string line = area.state;
  const auto add = [&](const std::string& part) {
    if (!part.empty()) line += (line.empty() ? "" : "  ") + part;
  };
  for (const std::string& part : area.lines) add(part);
  add(area.text);
  add(area.field);
  return line;
}

std::vector<std::string> areaRows(const StatusArea& area, int columns, int rows,
                                  std::string_view ellipsis) {
  std::vector<std::string> shown;
  if (area.empty() || columns <= 0 || rows <= 0) return shown;
  const auto width = static_cast<std::size_t>(columns);
  const int fieldRows = area.field.empty() ? 0 : 1;
  // With one row and a field, room is 0 and only the field shows.
  const int room = rows - fieldRows;
  const auto cut = [&](const std::string& text) {
    return wrapWords(text, width, 1, ellipsis, textColumns(ellipsis)).front();
  };
  if (!area.state.empty() && room > 0) shown.push_back(cut(area.state));
  for (const std::string& line : area.lines)
    if (static_cast<int>(shown.size()) < room) shown.emplace_back(firstColumns(line, width));
  // Counting the lines in keeps a ruler from using up the text's rows: with a field and three
  // lines the limit is 5, which leaves one row after state and lines.
  const int limit =
      area.whole ? room
                 : std::min(room, kAreaRows - fieldRows + static_cast<int>(area.lines.size()));
  const int left = limit - static_cast<int>(shown.size());
  if (!area.text.empty() && left > 0) {
    for (std::string& row : wrapWords(area.text, width, static_cast<std::size_t>(left), ellipsis,
                                      textColumns(ellipsis)))
      shown.push_back(std::move(row));
  }
  if (fieldRows > 0) shown.push_back(fieldRow(area.field, area.fieldCursor, width));
  return shown;
}

std::vector<std::string> rulerRows(std::size_t length) {
  std::string units;
  std::string tens;
  for (std::size_t position = 1; position <= length; ++position) {
    units += static_cast<char>('0' + position % 10);
    // The second remainder keeps one digit a column: position 120 gives 2, position 100 gives 0.
    tens += position % 10 == 0 ? static_cast<char>('0' + position / 10 % 10) : ' ';
  }
  while (!tens.empty() && tens.back() == ' ') tens.pop_back();
  if (tens.empty()) return {units};
  return {units, tens};
}
