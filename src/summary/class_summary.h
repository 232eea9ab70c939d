// The reports of a class added up: each student's equations, score and share of right answers
// for each kind of question, the same for the whole class, and how often each step's rule was
// answered wrong.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "summary/report_line.h"

// The questions of a kind that were reached (asked, whether answered or shown), and how many of
// them were answered right, on the first try or on the second.
struct Share {
  double right = 0;
  double reached = 0;
};

struct Results {
  long equations = 0;   // finished
  long unfinished = 0;  // stopped before their end; their answers count all the same
  double raw = 0;       // the score, the reports' own, added up
  double max = 0;
  std::array<Share, kQuestionTypes> types;
};

struct StudentResults {
  std::optional<std::string> name;  // none: the reports name nobody
  Results results;
};

// A rule of a step and the wrong answers given where it applies.
struct RuleCount {
  std::string rule;
  QuestionType type = QuestionType::Validation;
  long wrong = 0;
};

struct ClassSummary {
  std::vector<StudentResults> students;  // in the order they are first met
  Results wholeClass;
  std::vector<RuleCount> rules;  // in the order first met
  std::map<std::optional<std::string>, std::size_t> studentIndex;
  std::unordered_map<std::string, std::size_t> ruleIndex;
};

// Adds one report line.
void addReport(ClassSummary& summary, const ReportLine& report);

// The `count` rules answered wrong most often, most first; ties in the order of the kinds, then
// in the order first met.
std::vector<RuleCount> mostWrong(const ClassSummary& summary, std::size_t count);
