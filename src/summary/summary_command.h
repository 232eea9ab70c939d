// onp --summary FILE...: the reports of a class read, every line that is no report named on
// standard error and skipped, and the summary printed.
#pragma once

#include <string>
#include <vector>

#include "practice/worksheet_format.h"

// Reads every file of `files` (`-`: standard input), going on past one that cannot be read, and
// prints the summary of what was read in `format`. 0; 2 when a file could not be read (it is
// named, with the reason); 1 when standard output could not be written.
int runSummary(const std::vector<std::string>& files, WorksheetFormat format);
