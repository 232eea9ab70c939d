#include "practice/worksheet.h"

#include <vector>

#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "language/messages.h"
#include "practice/equation_generator.h"
#include "text/wrap_words.h"

namespace {
std::string task() {
  return tr(
      "For each equation: is it valid (if not, at which position is its first fault)? "
      "Convert it to ONP character by character, writing the ONP string and the operator "
      "stack after each character. Then evaluate the ONP string.");
}

// The task as one paragraph: Markdown wraps it itself; text is wrapped at 78 columns.
std::string wrapForWorksheet(std::string_view text, bool markdown) {
  if (markdown) return std::string(text);
  std::string out;
  for (const std::string& line : wrapWords(text, 78)) out += line + "\n";
  if (!out.empty()) out.pop_back();
  return out;
}

std::string padded(std::string text, std::size_t width) {
  const std::size_t columns = textColumns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

std::string textExercise(int number, const std::string& equation) {
  std::string out = std::to_string(number) + ". " + equation + "\n\n";
  out += "   " + padded("#", 5) + padded(tr("character"), 12) +
         padded(tr("ONP string so far"), 34) + tr("operator stack") + "\n";
  for (std::size_t i = 0; i < equation.size(); ++i) {
    out += "   " + padded(std::to_string(i + 1), 5) + padded(std::string(1, equation[i]), 12);
    out += "................................  ....................\n";
  }
  out += "\n   ";
  // TRANSLATORS: a worksheet's line to fill in by hand: {1} is a row of dots, the room to write the
  // answer in (text worksheet).
  out += fill(tr("Valid? {1}   Result: {1}"), {"........"}) + "\n\n";
  return out;
}

std::string markdownExercise(int number, const std::string& equation) {
  std::string out = "## " + std::to_string(number) + ". `" + equation + "`\n\n";
  out += std::string("| # | ") + tr("character") + " | " + tr("ONP string so far") + " | " +
         tr("operator stack") + " |\n|---|---|---|---|\n";
  for (std::size_t i = 0; i < equation.size(); ++i)
    out += "| " + std::to_string(i + 1) + " | `" + equation[i] + "` | | |\n";
  out += '\n';
  // TRANSLATORS: a worksheet's line to fill in by hand: {1} is a line of underscores, the room to
  // write the answer in (Markdown worksheet).
  out += fill(tr("Valid? {1} Result: {1}"), {"______"}) + "\n\n";
  return out;
}
}  // namespace

std::string worksheet(const WorksheetRequest& request) {
  const bool markdown = request.format == ExplainFormat::Markdown;
  RandomStream stream{request.seed};
  std::vector<std::string> equations;
  for (int i = 0; i < request.count; ++i)
    equations.push_back(generateEquation(request.level, stream));

  // TRANSLATORS: the worksheet's title: {1} its level, 1 to 4; {2} the seed it was drawn from, up
  // to 20 digits, which makes the same worksheet again.
  const std::string title = fill(tr("onp worksheet: level {1}, seed {2}"),
                                 {std::to_string(request.level), std::to_string(request.seed)});
  std::string out = markdown ? "# " + title + "\n\n" : title + "\n\n";
  out += wrapForWorksheet(task(), markdown) + "\n\n";
  for (std::size_t i = 0; i < equations.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    out += markdown ? markdownExercise(number, equations[i]) : textExercise(number, equations[i]);
  }
  out += std::string(markdown ? "# " : "") + tr("Answers") + "\n\n";
  for (std::size_t i = 0; i < equations.size(); ++i) {
    const std::string heading = std::to_string(i + 1) + ". " + equations[i];
    out += markdown ? "## " + std::to_string(i + 1) + ". `" + equations[i] + "`\n\n"
                    : heading + "\n\n";
    const std::vector<ExplainedStep> rows =
        explainRun(RunOptions{equations[i], 0, 0, 0, 0, request.syntax});
    out += explanationTable(rows, markdown ? ExplainFormat::Markdown : ExplainFormat::Text,
                            TableShape{80, 0});
    out += "\n";
  }
  return out;
}
