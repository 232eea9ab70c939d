// The explanation of a step: the actions the stages reported while drawing it (step_actions.h)
// turned into one short sentence of fixed forms, so that a person and a script can read it:
// clauses joined by "; ", such as "pop * to ONP: priority 2 >= 1 of -; push -: stack empty".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "steps/run_stack.h"
#include "steps/stage.h"
#include "steps/step_actions.h"

// Where the ONP string's characters came from: characters[i] is character positions[i]
// (1-based) of the equation (0 for a blank between the full syntax's symbols). Two arrays rather
// than one of pairs: 5 bytes a character of a long run's ONP string instead of 8.
struct OnpSources {
  std::string characters;
  std::vector<int> positions;
  bool numbers = false;  // the full syntax wrote it: its numbers stand between blanks
};

// What the explanations of a run remember: the actions reported since the last step was
// named, and where each character of the ONP string came from.
struct RunNotes {
  std::vector<StepAction> actions;
  OnpSources onp;
  std::optional<Stage> stage;  // the stage of the step named last, whose stack `stack` is
  RunStack stack;
};

// The digits of a number the full syntax wrote, its leading zeros kept ("007").
std::string numberText(const NumberWritten& number);

// Keeps the action for the step's explanation; a character written to the ONP string is
// remembered with its source.
void noteAction(RunNotes& notes, const StepAction& action);

// The sentence of a step that did `actions`, in order; `onp` is where the ONP string's
// characters came from. Empty when there are no actions.
std::string explainStep(std::span<const StepAction> actions, const OnpSources& onp);
