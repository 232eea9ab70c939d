// The stack after a step as a sentence for the status area, "stack: ( + *", with a short clause
// where the panel shows it otherwise: an entry a pop left blank, one a bracket left drawn, the
// depth number after the final unwinding. The panel's drawing stays as it is; this only says so.
#pragma once

#include <string>

#include "log/step_log.h"
#include "screen/screen_model.h"

// The sentence for `step`, on `screen` as that step leaves it; empty where the stage has no
// stack (the validation).
std::string stackSentence(const LoggedStep& step, const ScreenModel& screen);
