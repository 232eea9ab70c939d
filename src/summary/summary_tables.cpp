#include "summary/summary_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "language/messages.h"
#include "text/shown_text.h"
#include "text/wrap_words.h"

namespace {
constexpr std::size_t kWidth = 80;
constexpr std::size_t kGap = 2;

using Row = std::vector<std::string>;

// A number as short as it can be written and read back the same: 12, 10.5.
std::string numberText(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

// The share right as a whole percentage, rounded down so that only all right is 100%; "-"
// when no question of the kind was reached.
std::string percentText(const Share& share) {
  if (share.reached <= 0) return "-";
  return numberText(std::floor(100 * share.right / share.reached)) + "%";
}

std::string studentName(const StudentResults& student) {
  // TRANSLATORS: the summary's name for the reports that name no student.
  return student.name ? shownName(*student.name) : tr("(no name)");
}

// The student table's rows: the header, each student, the whole class.
std::vector<Row> studentRows(const ClassSummary& summary) {
  // TRANSLATORS: the summary's column headers, each a word or two: the student, the equations
  // done, the score, and the share right of each kind of question.
  std::vector<Row> rows = {{tr("student"), tr("equations"), tr("score"), tr("validation"),
                            tr("conversion"), tr("evaluation"), tr("result")}};
  const auto add = [&rows](const std::string& name, const Results& r) {
    Row row = {name, std::to_string(r.equations), numberText(r.raw) + "/" + numberText(r.max)};
    for (const Share& share : r.types) row.push_back(percentText(share));
    rows.push_back(std::move(row));
  };
  for (const StudentResults& student : summary.students) add(studentName(student), student.results);
  // TRANSLATORS: the last row of the summary's table: the students together.
  add(tr("the whole class"), summary.wholeClass);
  return rows;
}

// The rows of the steps answered wrong most often: the header, then each step.
std::vector<Row> stepRows(const ClassSummary& summary) {
  // TRANSLATORS: the headers of the summary's table of steps: how many answers were wrong, and
  // the rule of the step.
  std::vector<Row> rows = {{tr("wrong"), tr("the step's rule")}};
  for (const RuleCount& rule : mostWrong(summary, kStepsNamed))
    rows.push_back({std::to_string(rule.wrong), rule.rule});
  return rows;
}

// The notes under the table: what its numbers count.
std::vector<std::string> notes(const ClassSummary& summary) {
  std::vector<std::string> lines = {
      tr("Right: answered right, on the first or the second try, of the questions reached. "
         "Score: the reports' own, a right answer on the second try counting half.")};
  const long unfinished = summary.wholeClass.unfinished;
  if (unfinished > 0)
    // TRANSLATORS: {1} is the number of equations stopped before their end.
    lines.push_back(fill(trn("{1} equation was left unfinished; its answers count with the rest.",
                             "{1} equations were left unfinished; their answers count with the "
                             "rest.",
                             static_cast<unsigned long>(unfinished)),
                         {std::to_string(unfinished)}));
  return lines;
}

// The rows in columns within 80: each column as wide as its widest cell, but `wrapped`, which
// takes the room left and wraps its cells at blanks; it is aligned left, the others right.
std::string textTable(const std::vector<Row>& rows, std::size_t wrapped) {
  const std::size_t columns = rows.front().size();
  std::vector<std::size_t> widths(columns, 0);
  for (const Row& row : rows)
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], textColumns(row[c]));
  std::size_t others = (columns - 1) * kGap;
  for (std::size_t c = 0; c < columns; ++c) others += c == wrapped ? 0 : widths[c];
  constexpr std::size_t kNarrowest = 10;
  widths[wrapped] =
      std::min(widths[wrapped], std::max(kNarrowest, kWidth - std::min(kWidth, others)));
  std::string out;
  for (const Row& row : rows) {
    const std::vector<std::string> lines = wrapWords(row[wrapped], widths[wrapped]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line;
      for (std::size_t c = 0; c < columns; ++c) {
        std::string_view cell;  // a view of the row's own cell or line: no temporary
        if (c == wrapped)
          cell = lines[i];
        else if (i == 0)
          cell = row[c];
        const std::size_t pad = widths[c] - std::min(widths[c], textColumns(cell));
        if (c > 0) line.append(kGap, ' ');
        if (c != wrapped) line.append(pad, ' ');
        line += cell;
        if (c == wrapped) line.append(pad, ' ');
      }
      line.erase(line.find_last_not_of(' ') + 1);
      out += line;
      out += '\n';
    }
  }
  return out;
}

std::string wrappedText(const std::string& text) {
  std::string out;
  for (const std::string& line : wrapWords(text, kWidth)) out += line + "\n";
  return out;
}

// A Markdown table's cell: every character Markdown could read as markup there escaped.
std::string markdownCell(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (std::strchr("\\`*_[]<>|~&#", c) != nullptr) cell += '\\';
    cell += c;
  }
  return cell;
}

// The rows as a Markdown table, the first its header: `leftColumn` aligned left, the rest right.
std::string markdownTable(const std::vector<Row>& rows, std::size_t leftColumn) {
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += "|";
    for (const std::string& cell : rows[r]) {
      out += ' ';
      out += markdownCell(cell);
      out += " |";
    }
    out += "\n";
    if (r > 0) continue;
    out += "|";
    for (std::size_t c = 0; c < rows[r].size(); ++c) out += c == leftColumn ? " --- |" : " ---: |";
    out += "\n";
  }
  return out;
}

// What the summary says when no report was read, or no step answered wrong.
std::string noReports() {
  return tr("No report was read.") + "\n";
}
std::string noWrongStep() {
  return tr("No step was answered wrong.") + "\n";
}
}  // namespace

std::string summaryText(const ClassSummary& summary) {
  if (summary.students.empty()) return noReports();
  std::string out = textTable(studentRows(summary), 0) + "\n";
  for (const std::string& note : notes(summary)) out += wrappedText(note);
  // TRANSLATORS: the heading of the summary's last part.
  out += '\n';
  out += wrappedText(tr("The steps answered wrong most often:"));
  const std::vector<Row> steps = stepRows(summary);
  return out + (steps.size() > 1 ? textTable(steps, 1) : noWrongStep());
}

std::string summaryMarkdown(const ClassSummary& summary) {
  if (summary.students.empty()) return noReports();
  std::string out = markdownTable(studentRows(summary), 0) + "\n";
  for (const std::string& note : notes(summary)) out += markdownCell(note) + "\n\n";
  out += markdownCell(tr("The steps answered wrong most often:")) + "\n\n";
  const std::vector<Row> steps = stepRows(summary);
  return out + (steps.size() > 1 ? markdownTable(steps, 1) : noWrongStep());
}

namespace {
// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

std::string csvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record += ',';
    record += csvField(fields[i]);
  }
  record += "\r\n";
  return record;
}

std::vector<std::string> csvResults(const std::string& scope, const std::string& name,
                                    const Results& r) {
  std::vector<std::string> fields = {scope,
                                     name,
                                     std::to_string(r.equations),
                                     std::to_string(r.unfinished),
                                     numberText(r.raw),
                                     numberText(r.max)};
  for (const Share& share : r.types)
    fields.push_back(share.reached > 0 ? numberText(share.right / share.reached) : "");
  fields.insert(fields.end(), {"", ""});
  return fields;
}
}  // namespace

std::string summaryCsv(const ClassSummary& summary) {
  std::string out =
      csvRecord({"scope", "student", "equations", "unfinished", "score", "max", "validation",
                 "conversion", "evaluation", "result", "wrong", "rule"});
  for (const StudentResults& student : summary.students)
    out += csvRecord(
        csvResults("student", student.name ? shownName(*student.name) : "", student.results));
  out += csvRecord(csvResults("class", "", summary.wholeClass));
  for (const RuleCount& rule : mostWrong(summary, kStepsNamed))
    out += csvRecord(
        {"step", "", "", "", "", "", "", "", "", "", std::to_string(rule.wrong), rule.rule});
  return out;
}

std::string summaryIn(const ClassSummary& summary, WorksheetFormat format) {
  if (format == WorksheetFormat::Csv) return summaryCsv(summary);
  if (format == WorksheetFormat::Markdown) return summaryMarkdown(summary);
  return summaryText(summary);
}
