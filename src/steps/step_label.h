// The step a device names: what the stages report of it, and its name on the status line.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "language/messages.h"
#include "steps/stage.h"
#include "text/shown_text.h"

// The step that the next pause ends (or the end of the run, which the final key wait shows):
// the stage, the 1-based position of its character in the stage's input (0: none), that
// character, and what the step does and why, in the forms of steps/explanation.h (empty when
// the step did nothing to explain).
struct StepLabel {
  const char* stage = "";
  int position = 0;
  char character = 0;
  std::string explanation;
  // The stack after the step, bottom first (values, or operators as their characters); it
  // points into the run's notes and lives until the next step is named.
  std::span<const int> stack = {};
  bool valueStack = false;
  // The entries below this one are as the step named before left them: what a device that
  // keeps the stack needs to copy.
  std::size_t stackKept = 0;
};

// "conversion 4: *", or the stage alone; a character that is not printable ASCII as '?'.
inline std::string describeStep(const StepLabel& label) {
  const std::string stage = shownStageName(label.stage);
  if (label.position <= 0) return stage;
  // TRANSLATORS: a step's name on the status line, such as "conversion 4: *": {1} the stage
  // (validation, conversion, evaluation), {2} the place of the character read (from 1), {3} that
  // character.
  return fill(tr("{1} {2}: {3}"), {stage, std::to_string(label.position),
                                   std::string(1, displayByte(label.character))});
}
