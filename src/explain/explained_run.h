// A run told step by step: the driver and the stages run on a memory device of their own, with
// no waits, and every step (every pause of the run) becomes a row with its explanation and
// the state it leaves; the end of the run, which the final key wait shows, is the last row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/driver.h"
#include "steps/step_actions.h"

struct ExplainedStep {
  int step = 0;       // its number, from 1; 0: the end of the run
  std::string stage;  // "validation", "conversion" or "evaluation"
  int position = 0;   // of its character in the stage's input, from 1; 0: none
  char character = 0;
  // The whole symbol where it is longer than its first character (a number of several digits
  // in the full syntax); empty otherwise.
  std::string symbol;
  std::string explanation;
  std::vector<int> stack;   // the operator or value stack after it, bottom first
  bool valueStack = false;  // values; otherwise operators as their characters
  std::string onp;          // the ONP string so far, whole
  // What the step changed, for a table that does not repeat the whole run in every row: the
  // ONP symbols it appended, the entries below `stackKept` it left as the row before had them
  // (the ones above are those it pushed), and the entries of the row before it popped, top
  // first.
  std::string appended;
  std::size_t stackKept = 0;
  std::vector<int> popped;
  // The last row of its stage: the next row is another stage's, or this is the end.
  bool endsStage = false;
  // What the step decided, for a program that checks answers: the validation rejected the
  // character at this position (the length when the equation is too short; 0: none), an
  // operation failed, or the evaluation finished with this result (none: no value).
  int faultPosition = 0;
  std::optional<Fault> fault;  // the rule the validation rejected the equation by
  bool operationFailed = false;
  bool finished = false;
  std::optional<int> result;

  // The stack's entries from the bottom, blank-separated.
  std::string stackText() const;
};

// The steps of the run of `options`, each handed to `onStep` as soon as it is made, so that a
// long run's table is never held whole; its delays are ignored. An equation still to be read
// (none in `options`) is empty.
void explainRun(RunOptions options, const std::function<void(const ExplainedStep&)>& onStep);
// The same steps, kept.
std::vector<ExplainedStep> explainRun(RunOptions options);
