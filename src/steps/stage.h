// The three stages of a run, and the names their steps are written by (in the step log and
// the JSON table) and shown by.
#pragma once

#include <string>
#include <string_view>

#include "language/messages.h"

enum class Stage { Validation, Conversion, Evaluation };

constexpr const char* stageName(Stage stage) {
  switch (stage) {
    case Stage::Validation:
      return "validation";
    case Stage::Conversion:
      return "conversion";
    case Stage::Evaluation:
      return "evaluation";
  }
  return "";
}

// A stage's name as a person reads it, in the language in use ("validation" in English).
inline std::string shownStageName(std::string_view stage) {
  if (stage == "validation") return tr("validation");
  if (stage == "conversion") return tr("conversion");
  if (stage == "evaluation") return tr("evaluation");
  return std::string(stage);
}
