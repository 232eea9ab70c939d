// The rule a question's step applies, named as a teacher would name it ("- after *: pop the *
// first"), found by running the equation's explanation at that step: questions answered wrong
// on different equations count together where the same rule applies.
#pragma once

#include <string>
#include <vector>

#include "explain/explained_run.h"
#include "summary/report_line.h"

// The rule of `question`, one translated sentence; `steps` are the rows of its equation's
// explained run (explainRun). A question the rows do not hold (a report of another syntax) is
// named by its kind and character.
std::string stepRule(const std::vector<ExplainedStep>& steps, const ReportQuestion& question);
