// What the status area below the drawing says: the state on its first row (paused, the step,
// the speed, the keys), then rows shown as they are (a ruler), then what the step does and why,
// wrapped at word boundaries, and last the answer field while one is typed. It takes up to three
// rows besides the ruler; the `?` page of a step shows its text whole, on as many rows as it
// needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct StatusArea {
  StatusArea() = default;
  StatusArea(std::string state_, std::string text_ = {}, bool whole_ = false)
      : state(std::move(state_)), text(std::move(text_)), whole(whole_) {}

  std::string state;
  std::string text;                // the explanation; empty: the state alone
  bool whole = false;              // as many rows as the text needs, not three
  std::vector<std::string> lines;  // rows between the state and the text, each cut, never wrapped
  std::string field;               // the answer field, the last row; empty: none
  std::size_t fieldCursor = 0;     // the field's column that must stay in view (its cursor)

  bool empty() const { return state.empty() && text.empty() && lines.empty() && field.empty(); }
  bool operator==(const StatusArea&) const = default;
};

// The state and the text on one line, as a device with a single status line shows them.
std::string oneLine(const StatusArea& area);

// The rows of `area` on a view `columns` wide and at most `rows` tall: the state cut at the
// width, the lines cut, the text wrapped below them, the field last; a row that had to be cut
// ends with `ellipsis`. The field's row always has its room and keeps its cursor's column in
// view. At most three rows besides the lines unless the area is whole.
std::vector<std::string> areaRows(const StatusArea& area, int columns, int rows,
                                  std::string_view ellipsis);

// The rows that rule a text of `length` characters for a person counting its positions: the
// units of each position from 1, one digit a column, then the tens digit under every tenth
// column (no such row for a text shorter than ten).
std::vector<std::string> rulerRows(std::size_t length);
