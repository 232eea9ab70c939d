// Worksheets for a class: generated equations with the columns of their conversion left empty
// for the student, then the answer key (the rows of --explain for each equation).
#pragma once

#include <cstdint>
#include <string>

#include "run/command_line.h"

struct WorksheetRequest {
  int count = 1;
  int level = 2;
  std::uint64_t seed = 0;
  ExplainFormat format = ExplainFormat::Text;  // Text or Markdown
  Syntax syntax = Syntax::Digits;              // the answers' runs read the equations so
};

// The whole worksheet: plain text within 80 columns, or Markdown whose tables render as tables.
std::string worksheet(const WorksheetRequest& request);
