// The class summary as a teacher reads it: a table of the students with the whole class last,
// then the steps answered wrong most often; as text within 80 columns, as Markdown, or as CSV
// (RFC 4180) for a spreadsheet.
#pragma once

#include <string>

#include "practice/worksheet_format.h"
#include "summary/class_summary.h"

// How many of the steps answered wrong most often the summary names.
inline constexpr std::size_t kStepsNamed = 3;

std::string summaryText(const ClassSummary& summary);
std::string summaryMarkdown(const ClassSummary& summary);
// One record a student, one for the class and one for each step named, under a header of
// fields named for programs: scope (student, class or step), student, equations, unfinished,
// score, max, validation, conversion, evaluation, result (the share right, from 0 to 1, empty
// when none was reached), wrong and rule.
std::string summaryCsv(const ClassSummary& summary);

std::string summaryIn(const ClassSummary& summary, WorksheetFormat format);
