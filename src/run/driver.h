// The program driver: the run from the first key wait to the last.
#pragma once

#include <optional>
#include <string>

#include "steps/full_syntax.h"

// The delay a stage gets when its argument is missing or does not begin with a number.
inline constexpr int kDefaultDelay = 250;

// What one run needs: the equation and the delays for the driver, the speed for the device.
struct RunOptions {
  std::optional<std::string> equation;  // none: read it from standard input
  int validationDelay = kDefaultDelay;
  int conversionDelay = kDefaultDelay;
  int evaluationDelay = kDefaultDelay;
  int speed = 0;  // --speed: the doublings of x1 the run starts at; the device plays it so
  Syntax syntax = Syntax::Digits;  // --syntax: the language the equation is read in
};

// The whole run on the console in hConsole, from beginRun to endRun; the exit code: 0, or 1
// when the drawing could not be written out.
int runEquation(const RunOptions& options);
