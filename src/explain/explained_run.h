// A run told step by step: the driver and the stages run on a memory device of their own, with
// no waits, and every step (every pause of the run) becomes a row with its explanation and
// the state it leaves; the end of the run, which the final key wait shows, is the last row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command_line.h"

struct ExplainedStep {
  std::string step;   // its number, from 1, or "end"
  std::string stage;  // "validation", "conversion" or "evaluation"
  int position = 0;   // of its character in the stage's input, from 1; 0: none
  char character = 0;
  std::string explanation;
  std::string stack;  // the operator or value stack after it, bottom to top, blank-separated
  std::string onp;    // the ONP string so far
};

// Longer stacks and ONP strings keep their last characters, after "...".
inline constexpr std::size_t kLongestColumn = 40;

// The steps of the run of `options`, each handed to `onStep` as soon as it is made, so that a
// long run's table is never held whole; its delays are ignored. An equation still to be read
// (none in `options`) is empty.
void explainRun(RunOptions options, const std::function<void(const ExplainedStep&)>& onStep);
// The same steps, kept.
std::vector<ExplainedStep> explainRun(RunOptions options);
