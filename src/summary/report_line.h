// One line of a practice report (JSON Lines, format 1) read back: what the summary needs of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kinds of question, in the order a report lists its totals.
enum class QuestionType { Validation, Conversion, Evaluation, Result };
inline constexpr std::size_t kQuestionTypes = 4;

enum class Verdict { Right, RightOnRetry, Wrong, Shown, NotReached };

struct ReportQuestion {
  QuestionType type = QuestionType::Validation;
  int position = 0;  // of its character in the stage's input; 0: none
  char character = 0;
  Verdict verdict = Verdict::NotReached;
};

// A kind's totals, as the report counts them.
struct TypeTotals {
  double questions = 0;
  double right = 0;
  double rightOnRetry = 0;
  double notReached = 0;
};

struct ReportLine {
  std::optional<std::string> student;  // none: the report names nobody
  std::string equation;
  std::string syntax;
  bool finished = true;
  std::vector<ReportQuestion> questions;
  std::array<TypeTotals, kQuestionTypes> totals;
  double raw = 0;  // the score, of `max`
  double max = 0;
};

// Why a line is not a report: not JSON at all, JSON but not a report's shape, or a report of a
// format this program does not read.
enum class LineFault { None, NotJson, NotAReport, OtherFormat };

struct ReadLine {
  LineFault fault = LineFault::None;
  ReportLine report;   // when there is no fault
  std::string format;  // for OtherFormat: the line's format, as written
};

ReadLine readReportLine(std::string_view text);
