// The program driver: the run from the first key wait to the last.
#pragma once

#include "run/command_line.h"

// The whole run on the console in hConsole, from beginRun to endRun; the exit code: 0, or 1
// when the drawing could not be written out.
int runEquation(const RunOptions& options);
