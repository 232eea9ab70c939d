// The table that --explain prints: one row per step of the run (explained_run.h), with the
// step's number, its stage, the position and the character it is at, what happens and why, the
// stack after it and the ONP string so far.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "explain/explained_run.h"
#include "run/command_line.h"

// How the table is laid out: the text table fits `width` columns (a long cell wraps inside its
// column); JSON rows keep the last `longest` characters of the ONP string and the stack (0:
// every row whole, as programs get them).
struct TableShape {
  std::size_t width = 80;
  std::size_t longest = 0;
};

// JSON rows cut this way keep what a table on a page can show.
inline constexpr std::size_t kLongestColumn = 40;

// The rows under a header: in columns aligned with blanks, as a Markdown table whose cells
// show exactly the text (Markdown's special characters escaped), or as a JSON array.
std::string explanationTable(const std::vector<ExplainedStep>& rows, ExplainFormat format,
                             TableShape shape = {});

// The table of the run of `options`, handed to `out` in pieces as the run makes its rows, so
// that memory stays small at any length.
void writeExplanation(const RunOptions& options, ExplainFormat format, TableShape shape,
                      const std::function<void(std::string_view)>& out);
