// The report of one equation of a practice or a test, for programs: one line of JSON (format 1,
// doc/report.schema.json) with who practised, when, what, every question with its tries, hints,
// time and verdict, and the totals with the score.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "practice/practice_quiz.h"

// What the line says of the run besides the quiz: the program, the learner, the language.
struct ReportHeader {
  std::string version;                 // the program's
  std::optional<std::string> student;  // --student=NAME, the page's student=
  std::string language;                // the catalog in use: "en", "pl"
  std::string syntax = "digits";
};

// The counts of one kind of question.
struct KindTotals {
  int questions = 0;
  int right = 0;
  int rightOnRetry = 0;
  int wrong = 0;
  int shown = 0;
  int notReached = 0;
  int hints = 0;
};

// The score of `quiz`: right + 0.5 x right on retry, out of the number of questions.
struct ReportScore {
  double raw = 0;
  int max = 0;
};
ReportScore reportScore(const PracticeQuiz& quiz);

// The counts of `quiz`'s questions of `kind`.
KindTotals kindTotals(const PracticeQuiz& quiz, QuestionKind kind);

// `value` as JSON and as people read it: 0.375, 1.5, 4 (15 significant digits at most).
std::string jsonNumber(double value);

// `time` as ISO 8601 in the local zone, to the second: "2027-01-03T10:15:02+01:00".
std::string isoTime(std::chrono::system_clock::time_point time);

// The line of `quiz` (no line feed), ended at `ended`; `finished` false while the equation
// goes on or when it was left.
std::string reportLine(const ReportHeader& header, const PracticeQuiz& quiz, bool finished,
                       std::chrono::system_clock::time_point ended);
