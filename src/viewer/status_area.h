// What the status area below the drawing says: the state on its first row (paused, the step,
// the speed, the keys), then what the step does and why, wrapped at word boundaries. It takes
// up to three rows; the `?` page of a step shows its text whole, on as many rows as it needs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct StatusArea {
  StatusArea() = default;
  StatusArea(std::string state_, std::string text_ = {}, bool whole_ = false)
      : state(std::move(state_)), text(std::move(text_)), whole(whole_) {}

  std::string state;
  std::string text;    // the explanation; empty: the state alone
  bool whole = false;  // as many rows as the text needs, not three

  bool empty() const { return state.empty() && text.empty(); }
  bool operator==(const StatusArea&) const = default;
};

// The state and the text on one line, as a device with a single status line shows them.
std::string oneLine(const StatusArea& area);

// The rows of `area` on a view `columns` wide and at most `rows` tall: the state cut at the
// width, the text wrapped below it; a row that had to be cut ends with `ellipsis`. At most
// three rows unless the area is whole.
std::vector<std::string> areaRows(const StatusArea& area, int columns, int rows,
                                  std::string_view ellipsis);
