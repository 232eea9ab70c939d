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
  long halves = 0;  // the points, in halves: a right answer on retry is worth one half
  long max = 0;
};
ReportScore reportScore(const PracticeQuiz& quiz);

// The counts of `quiz`'s questions of `kind`.
KindTotals kindTotals(const PracticeQuiz& quiz, QuestionKind kind);

// The points of `score` as JSON and as people read them: 1.5, 4.
std::string rawPoints(const ReportScore& score);

// The share of the points scored, 0 to 1, as JSON: 0.375, 1, 0.333333333333333 (15 decimals at
// most, rounded down), 0 when there is no question.
std::string scaledPoints(const ReportScore& score);

// `time` as ISO 8601 in the local zone, to the second: "2027-01-03T10:15:02+01:00".
std::string isoTime(std::chrono::system_clock::time_point time);

// The line of `quiz` (no line feed), ended at `ended`; `finished` false while the equation
// goes on or when it was left.
std::string reportLine(const ReportHeader& header, const PracticeQuiz& quiz, bool finished,
                       std::chrono::system_clock::time_point ended);
