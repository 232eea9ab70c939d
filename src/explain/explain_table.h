// The table that --explain prints: one row per step of the run (explained_run.h), with the
// step's number, its stage, the position and the character it is at, what happens and why, the
// stack after it and the ONP string so far.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "explain/explain_format.h"
#include "explain/explained_run.h"

// The most characters of a stack or an ONP string a row shows, where it is not whole.
inline constexpr std::size_t kLongestCell = 40;

// How the table is laid out: the text table fits `width` columns (a long cell wraps inside its
// column). A text or Markdown cell of the stack or the ONP string longer than `longest`
// characters (0: none is) shows its last ones behind `ellipsis`, except in the rows that end a
// stage, which show them whole. JSON rows carry what each step changed, and the whole ONP string
// and stack only in the rows that end a stage (doc/explain.schema.json).
struct TableShape {
  std::size_t width = 80;
  std::size_t longest = kLongestCell;
  std::string ellipsis = "\u2026";
};

// The rows under a header: in columns aligned with blanks, as a Markdown table whose cells
// show exactly the text (Markdown's special characters escaped), or as a JSON array.
std::string explanationTable(const std::vector<ExplainedStep>& rows, ExplainFormat format,
                             TableShape shape = {});

// The table of the run of `options`, handed to `out` in pieces as the run makes its rows, so
// that memory stays small at any length.
void writeExplanation(const RunOptions& options, ExplainFormat format, TableShape shape,
                      const std::function<void(std::string_view)>& out);
// The JSON table alone, as writeExplanation writes it: what the page links, without the others.
void writeJsonExplanation(const RunOptions& options,
                          const std::function<void(std::string_view)>& out);
