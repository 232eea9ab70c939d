// The three stages of a run, and the names their steps are shown and written by.
#pragma once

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
