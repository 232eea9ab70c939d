// Worksheets for a class: generated equations, each with its tables to fill in (valid or the
// fault's position and the result; the ONP string and operator stack after each character; the
// value stack after each ONP symbol), then a page break and the same tables filled in.
#pragma once

#include <cstdint>
#include <string>

#include "practice/worksheet_format.h"
#include "steps/full_syntax.h"

struct WorksheetRequest {
  int count = 1;
  int level = 2;
  std::uint64_t seed = 0;
  WorksheetFormat format = WorksheetFormat::Text;
  Syntax syntax = Syntax::Digits;  // the answers' runs read the equations so
};

// The whole worksheet: plain text within 80 columns (a form feed before the answers), Markdown
// whose tables render as tables, or one HTML page made to print.
std::string worksheet(const WorksheetRequest& request);
