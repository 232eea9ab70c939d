#include "practice/worksheet.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "explain/explained_run.h"
#include "language/messages.h"
#include "practice/equation_generator.h"
#include "steps/characters.h"
#include "text/wrap_words.h"

namespace {
// A cell of a worksheet's table: text, set as code (a character, an ONP string, a stack);
// none is a blank the student fills in.
struct Cell {
  std::string text;
  bool code = false;
};
using Row = std::vector<std::optional<Cell>>;

struct Table {
  std::vector<std::string> header;
  std::vector<std::size_t> widths;  // of the text table's columns; the last one wraps
  std::vector<Row> rows;
};

// One equation's three tables, blank on the sheet and filled in the key.
struct Exercise {
  std::string equation;
  Table verdict;     // valid or the fault's position, and the result
  Table conversion;  // the ONP string so far and the operator stack after each character
  Table evaluation;  // the value stack after each ONP symbol
};

constexpr std::size_t kTextWidth = 78;
constexpr std::size_t kIndent = 3;
constexpr std::size_t kGap = 2;
const char* const kNotReached = "\u2013";  // a dash: the run stops before this row

std::string task() {
  return tr(
      "For each equation: is it valid (if not, at which position is its first fault)? "
      "Convert it to ONP character by character, writing the ONP string and the operator "
      "stack after each character. Then evaluate the ONP string symbol by symbol, writing the "
      "value stack after each symbol, and its result.");
}

// What the real run of `equation` fills in: the last row of each position of each stage.
struct Key {
  std::string valid;
  std::string result;
  std::vector<const ExplainedStep*> conversion;  // by the equation's position; null: not reached
  std::vector<const ExplainedStep*> evaluation;  // by the ONP string's position
  const ExplainedStep* failed = nullptr;         // the evaluation's step that failed
};

std::size_t operandsAndOperators(const std::string& equation) {
  return static_cast<std::size_t>(std::count_if(
      equation.begin(), equation.end(), [](char c) { return isDigit(c) || isOperator(c); }));
}

// The result cell of a run that has none: why.
std::string noResult(const ExplainedStep* failed) {
  if (!failed) return tr("none: not valid");
  const bool byZero =
      failed->character == '/' && failed->stack.size() >= 2 && failed->stack.back() == 0;
  return byZero ? tr("none: division by zero") : tr("none: an operand is missing");
}

Key keyOf(const std::string& equation, const std::vector<ExplainedStep>& steps) {
  Key key;
  // TRANSLATORS: the worksheet's answer for a valid equation: the letter for yes that practice
  // takes in this language (y in English, t in Polish).
  key.valid = tr("y");
  key.conversion.assign(equation.size(), nullptr);
  key.evaluation.assign(operandsAndOperators(equation), nullptr);
  std::optional<int> result;
  for (const ExplainedStep& step : steps) {
    const auto at = static_cast<std::size_t>(step.position) - 1;
    if (step.faultPosition > 0) key.valid = std::to_string(step.faultPosition);
    if (step.operationFailed) key.failed = &step;
    if (step.finished) result = step.result;
    if (step.position == 0 || step.operationFailed) continue;
    if (step.stage == "conversion" && at < key.conversion.size()) key.conversion[at] = &step;
    if (step.stage == "evaluation" && at < key.evaluation.size()) key.evaluation[at] = &step;
  }
  key.result = result ? std::to_string(*result) : noResult(key.failed);
  return key;
}

// A filled cell set as code.
std::optional<Cell> code(std::string text) {
  return Cell{std::move(text), true};
}

Table verdictTable(const Key* key) {
  Table t{{tr("valid? y, or the first fault's position"), tr("result")}, {}, {}};
  t.widths = {textColumns(t.header[0]), 0};
  if (!key) {
    t.rows.push_back({std::nullopt, std::nullopt});
  } else {
    t.rows.push_back({Cell{key->valid}, Cell{key->result}});
  }
  return t;
}

Table conversionTable(const std::string& equation, const Key* key) {
  Table t{{"#", tr("character"), tr("ONP string so far"), tr("operator stack")}, {}, {}};
  // As wide as the longest ONP string and stack the equation could make, valid or not.
  const std::size_t onp = operandsAndOperators(equation);
  t.widths = {std::to_string(equation.size()).size(), textColumns(t.header[1]),
              std::max(textColumns(t.header[2]), onp), 0};
  for (std::size_t i = 0; i < equation.size(); ++i) {
    Row row{Cell{std::to_string(i + 1)}, code(std::string(1, equation[i]))};
    if (!key) {
      row.insert(row.end(), {std::nullopt, std::nullopt});
    } else if (const ExplainedStep* step = key->conversion[i]) {
      row.insert(row.end(), {code(step->onp), code(step->stackText())});
    } else {
      row.insert(row.end(), {Cell{kNotReached}, Cell{kNotReached}});
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

Table evaluationTable(const std::string& equation, const Key* key) {
  Table t{{"#", tr("ONP symbol"), tr("value stack")}, {}, {}};
  const std::size_t symbols = operandsAndOperators(equation);
  t.widths = {std::to_string(symbols).size(), textColumns(t.header[1]), 0};
  for (std::size_t i = 0; i < symbols; ++i) {
    Row row{Cell{std::to_string(i + 1)}};
    if (!key) {
      row.insert(row.end(), {std::nullopt, std::nullopt});
    } else if (const ExplainedStep* step = key->evaluation[i]) {
      row.insert(row.end(), {code(std::string(1, step->character)), code(step->stackText())});
    } else if (key->failed && static_cast<std::size_t>(key->failed->position) == i + 1) {
      row.insert(row.end(), {code(std::string(1, key->failed->character)), Cell{kNotReached}});
    } else {
      row.insert(row.end(), {Cell{kNotReached}, Cell{kNotReached}});
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

Exercise exerciseOf(const std::string& equation, bool answered, Syntax syntax) {
  std::optional<Key> key;
  std::vector<ExplainedStep> steps;
  if (answered) {
    steps = explainRun(RunOptions{equation, 0, 0, 0, 0, syntax});
    key = keyOf(equation, steps);
  }
  const Key* k = key ? &*key : nullptr;
  return {equation, verdictTable(k), conversionTable(equation, k), evaluationTable(equation, k)};
}

// ---- Text: columns aligned with blanks, a row of dots where the student writes.

std::string padded(std::string text, std::size_t width) {
  const std::size_t columns = textColumns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// The widths of `t`'s columns: each as given, at least its header; the last one what is left
// of the line.
std::vector<std::size_t> textWidths(const Table& t) {
  std::vector<std::size_t> widths = t.widths;
  std::size_t used = kIndent;
  for (std::size_t c = 0; c + 1 < widths.size(); ++c) {
    widths[c] = std::max(widths[c], textColumns(t.header[c]));
    used += widths[c] + kGap;
  }
  widths.back() = kTextWidth > used ? kTextWidth - used : textColumns(t.header.back());
  return widths;
}

std::string textLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& w) {
  std::string line(kIndent, ' ');
  for (std::size_t c = 0; c < cells.size(); ++c)
    line += c + 1 < cells.size() ? padded(cells[c], w[c] + kGap) : cells[c];
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\n";
}

std::string textTable(const Table& t) {
  const std::vector<std::size_t> widths = textWidths(t);
  std::string out = textLine(t.header, widths);
  for (const Row& row : t.rows) {
    // The last cell wraps at its blanks; the others never wrap.
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < row.size(); ++c)
      cells.push_back(row[c] ? row[c]->text
                             : std::string(std::min<std::size_t>(widths[c], 24), '.'));
    const std::vector<std::string> last = wrapWords(cells.back(), widths.back());
    for (std::size_t i = 0; i < last.size(); ++i) {
      if (i > 0) std::fill(cells.begin(), cells.end(), std::string());
      cells.back() = last[i];
      out += textLine(cells, widths);
    }
  }
  return out;
}

std::string textExercise(int number, const Exercise& e) {
  return std::to_string(number) + ". " + e.equation + "\n\n" + textTable(e.verdict) + "\n" +
         textTable(e.conversion) + "\n" + textTable(e.evaluation) + "\n";
}

// ---- Markdown: GFM tables, code spans, `&nbsp;` for a blank (never an empty cell).

std::string markdownCell(const std::optional<Cell>& cell) {
  if (!cell || cell->text.empty()) return "&nbsp;";
  return cell->code ? "`" + cell->text + "`" : cell->text;
}

std::string markdownTable(const Table& t) {
  std::string out = "|";
  for (const std::string& h : t.header) out.append(" ").append(h).append(" |");
  out += "\n|";
  for (std::size_t c = 0; c < t.header.size(); ++c) out += "---|";
  out += "\n";
  for (const Row& row : t.rows) {
    out += "|";
    for (const auto& cell : row) out.append(" ").append(markdownCell(cell)).append(" |");
    out += "\n";
  }
  return out;
}

std::string markdownExercise(int number, const Exercise& e) {
  return "## " + std::to_string(number) + ". `" + e.equation + "`\n\n" + markdownTable(e.verdict) +
         "\n" + markdownTable(e.conversion) + "\n" + markdownTable(e.evaluation) + "\n";
}

// ---- HTML: one page, its tables bordered, an exercise never cut between two pages.

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string htmlCell(const std::optional<Cell>& cell) {
  if (!cell) return "<td class=\"blank\"></td>";
  if (cell->text.empty()) return "<td></td>";
  const std::string text = escaped(cell->text);
  return "<td>" + (cell->code ? "<code>" + text + "</code>" : text) + "</td>";
}

std::string htmlTable(const Table& t, const char* kind) {
  std::string out = std::string("<table class=\"") + kind + "\"><thead><tr>";
  for (const std::string& h : t.header) out += "<th>" + escaped(h) + "</th>";
  out += "</tr></thead><tbody>\n";
  for (const Row& row : t.rows) {
    out += "<tr>";
    for (const auto& cell : row) out += htmlCell(cell);
    out += "</tr>\n";
  }
  return out + "</tbody></table>\n";
}

std::string htmlExercise(int number, const Exercise& e) {
  return "<section class=\"exercise\">\n<h2>" + std::to_string(number) + ". <code>" +
         escaped(e.equation) + "</code></h2>\n" + htmlTable(e.verdict, "verdict") +
         "<div class=\"work\">\n" + htmlTable(e.conversion, "conversion") +
         htmlTable(e.evaluation, "evaluation") + "</div>\n</section>\n";
}

constexpr const char* kStyle = R"(<style>
@page { size: A4; margin: 14mm; }
body { font: 11pt/1.25 sans-serif; color: #000; background: #fff; }
h1 { font-size: 15pt; margin: 0 0 0.4em; }
h2 { font-size: 12pt; margin: 0.8em 0 0.3em; }
table { border-collapse: collapse; margin: 0 0 0.5em; }
th, td { border: 1px solid #000; padding: 0.1em 0.45em; text-align: left; vertical-align: top; }
th { font-weight: normal; background: #eee; }
td.blank { height: 1.35em; }
table.conversion td.blank { min-width: 8em; }
table.evaluation td.blank, table.verdict td.blank { min-width: 6em; }
code { font: 10.5pt monospace; white-space: pre; }
.work { display: flex; gap: 0 1.5em; align-items: flex-start; }
.line { display: inline-block; min-width: 14em; border-bottom: 1px solid #000; }
section, table, tr { break-inside: avoid; page-break-inside: avoid; }
.answers { break-before: page; page-break-before: always; }
</style>
)";

// ---- The sheet.

std::string nameLine(WorksheetFormat format) {
  const std::string room =
      format == WorksheetFormat::Html ? "<span class=\"line\"></span>" : std::string(26, '.');
  // TRANSLATORS: the worksheet's first line, where a student writes by hand: {1} and {2} are
  // the room to write the name and the date in, a row of 26 dots each (80 columns in all).
  const std::string line = tr("Name: {1}   Date: {2}");
  return fill(format == WorksheetFormat::Html ? escaped(line) : line, {room, room});
}

std::string paragraph(const std::string& text, WorksheetFormat format) {
  if (format == WorksheetFormat::Html) return "<p>" + text + "</p>\n";
  if (format == WorksheetFormat::Markdown) return text + "\n\n";
  std::string out;
  for (const std::string& line : wrapWords(text, kTextWidth)) out += line + "\n";
  return out + "\n";
}

std::string heading(const std::string& text, WorksheetFormat format, bool answers) {
  if (format == WorksheetFormat::Html)
    return std::string(answers ? "<h1 class=\"answers\">" : "<h1>") + escaped(text) + "</h1>\n";
  if (format == WorksheetFormat::Markdown) {
    // Raw HTML that both cmark-gfm (--unsafe) and Python-Markdown keep: a page break in print.
    const std::string pageBreak =
        answers ? "<div style=\"break-before: page; page-break-before: always\"></div>\n\n" : "";
    return pageBreak + "# " + text + "\n\n";
  }
  return std::string(answers ? "\f" : "") + text + "\n\n";
}

std::string exercise(int number, const Exercise& e, WorksheetFormat format) {
  switch (format) {
    case WorksheetFormat::Html:
      return htmlExercise(number, e);
    case WorksheetFormat::Markdown:
      return markdownExercise(number, e);
    default:
      return textExercise(number, e);
  }
}

std::string htmlPage(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(languageInUse()) +
         "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped(title) + "</title>\n" + kStyle +
         "</head>\n<body>\n" + body + "</body>\n</html>\n";
}
}  // namespace

std::string worksheet(const WorksheetRequest& request) {
  const WorksheetFormat format = request.format;
  RandomStream stream{request.seed};
  std::vector<std::string> equations;
  for (int i = 0; i < request.count; ++i)
    equations.push_back(generateEquation(request.level, stream));

  // TRANSLATORS: the worksheet's title: {1} its level, 1 to 4; {2} the seed it was drawn from, up
  // to 20 digits, which makes the same worksheet again.
  const std::string title = fill(tr("onp worksheet: level {1}, seed {2}"),
                                 {std::to_string(request.level), std::to_string(request.seed)});
  std::string out = heading(title, format, false);
  out += paragraph(nameLine(format), format);
  out += paragraph(format == WorksheetFormat::Html ? escaped(task()) : task(), format);
  for (std::size_t i = 0; i < equations.size(); ++i)
    out += exercise(static_cast<int>(i) + 1, exerciseOf(equations[i], false, request.syntax), format);
  out += heading(tr("Answers"), format, true);
  for (std::size_t i = 0; i < equations.size(); ++i)
    out += exercise(static_cast<int>(i) + 1, exerciseOf(equations[i], true, request.syntax), format);
  return format == WorksheetFormat::Html ? htmlPage(title, out) : out;
}
