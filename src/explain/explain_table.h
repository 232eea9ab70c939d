// The table that --explain prints: one row per step of the run (explained_run.h), with the
// step's number, its stage, the position and the character it is at, what happens and why, the
// stack after it and the ONP string so far.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "explain/explained_run.h"

// The rows under a header: in columns aligned with blanks, or as a Markdown table whose cells
// show exactly the text (Markdown's special characters escaped).
std::string explanationTable(const std::vector<ExplainedStep>& rows, ExplainFormat format);

// The table of the run of `options`, handed to `out` in pieces as the run makes its rows, so
// that memory stays small at any length.
void writeExplanation(const RunOptions& options, ExplainFormat format,
                      const std::function<void(std::string_view)>& out);
