// Where a window smaller than the drawing looks at a step, worked out from that step alone (its
// changed cells and its stack), so that the step shows the same window whichever way it is
// reached: forward, back or again after a restart.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "screen/screen_model.h"
#include "screen/view_window.h"

// One cell a step changed: where it is, its look before the step and after it.
struct ChangedCell {
  int x;
  int y;
  Cell before;
  Cell after;
};

// The focus of a step that changed `changes` (their looks before it) on `screen` as it leaves
// it, with `depth` entries on its stack: the rightmost cell it made show something; for the end
// of the run, the end of its conclusion (the lowest text row it wrote).
StepFocus stepFocus(const std::vector<ScreenModel::Change>& changes, const ScreenModel& screen,
                    bool end, std::size_t depth);
// The same from the cells as the step log keeps them, each with its look after the step.
StepFocus stepFocus(std::span<const ChangedCell> changes, bool end, std::size_t depth);
// The focus of the first step, whose changes are the whole drawing so far: the cell before the
// model's cursor, the one written last.
StepFocus firstStepFocus(const ScreenModel& screen, std::size_t depth);
