// The stack of the stage that runs, as the actions it reports leave it (step_actions.h): the
// conversion's operators or the evaluation's values, bottom first. The one place that says
// what each action does to the stack; the panel draws it, this only follows it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "steps/step_actions.h"

struct RunStack {
  bool values = false;  // the evaluation's values; otherwise the conversion's operators
  std::vector<int> entries;
};

// Follows one action: a push, a pop, a bracket removed or dropped, an operator applied. The
// lowest depth the stack had on the way: the entries below it are untouched.
std::size_t followStack(RunStack& stack, const StepAction& action);

// Entry i (from 0 at the bottom) as the panel would show it: the operator, or the number.
std::string entryText(std::span<const int> entries, bool values, std::size_t i);
