#include "explain/explain_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "console/device.h"
#include "language/messages.h"
#include "steps/run_stack.h"
#include "steps/stage.h"
#include "text/json_string.h"
#include "text/wrap_words.h"

namespace {
constexpr std::size_t kColumns = 7;
using Row = std::array<std::string, kColumns>;

// The table's head, in the language in use.
Row header() {
  return {tr("step"),  tr("stage"), tr("pos"), tr("char"), tr("what happens and why"),
          tr("stack"), tr("ONP")};
}

// The ONP string's cell: whole, or its last `longest` characters behind the ellipsis.
std::string onpCell(const ExplainedStep& step, const TableShape& shape) {
  if (shape.longest == 0 || step.endsStage || step.onp.size() <= shape.longest) return step.onp;
  return shape.ellipsis + step.onp.substr(step.onp.size() - shape.longest);
}

// The stack's cell: whole, or the top entries that fit in its last `longest` characters (from
// the blank before the lowest of them) behind the ellipsis. Only the top is read.
std::string stackCell(const ExplainedStep& step, const TableShape& shape) {
  if (shape.longest == 0 || step.endsStage) return step.stackText();
  std::string tail;  // " entry" for each entry from the top, while the whole text could fit
  std::size_t first = step.stack.size();
  for (; first > 0; --first) {
    std::string entry(1, ' ');
    entry += entryText(step.stack, step.valueStack, first - 1);
    if (tail.size() + entry.size() > shape.longest + 1) break;
    tail.insert(0, entry);
  }
  if (first == 0) return tail.empty() ? tail : tail.substr(1);
  if (tail.size() > shape.longest) tail.erase(0, tail.find(' ', 1));
  return shape.ellipsis + tail;
}

Row cellsOf(const ExplainedStep& step, const TableShape& shape) {
  std::string character = step.symbol;
  if (character.empty() && step.character == ' ') {
    character = "' '";
  } else if (character.empty() && step.character != 0) {
    character = displayByte(step.character);
  }
  return {step.step > 0 ? std::to_string(step.step) : tr("end"),
          shownStageName(step.stage),
          step.position > 0 ? std::to_string(step.position) : "",
          character,
          step.explanation,
          stackCell(step, shape),
          onpCell(step, shape)};
}

using Widths = std::array<std::size_t, kColumns>;

// The columns whose cells wrap when the table is wider than its page: what happens, the stack
// and the ONP string.
constexpr std::size_t kExplanation = 4;
constexpr std::size_t kStack = 5;
constexpr std::size_t kOnp = 6;
constexpr std::size_t kGap = 2;  // blanks between two columns

// The widths that fit `page` columns: each column as wide as its widest cell when they fit;
// otherwise the wrapping columns share what the others leave, the explanation the most.
Widths fitWidths(const Widths& natural, std::size_t page) {
  std::size_t total = kGap * (kColumns - 1);
  for (std::size_t width : natural) total += width;
  if (total <= page) return natural;
  Widths widths = natural;
  std::size_t room = page > kGap * (kColumns - 1) ? page - kGap * (kColumns - 1) : 0;
  for (std::size_t c = 0; c < kExplanation; ++c) room -= std::min(room, natural[c]);
  const std::size_t side = std::max<std::size_t>(room / 5, 6);
  widths[kStack] = std::min(natural[kStack], side);
  widths[kOnp] = std::min(natural[kOnp], side);
  const std::size_t left =
      room > widths[kStack] + widths[kOnp] ? room - widths[kStack] - widths[kOnp] : 0;
  widths[kExplanation] = std::max<std::size_t>(std::min(natural[kExplanation], left), 12);
  // What the explanation does not need goes to the ONP string, then to the stack.
  std::size_t spare = left > widths[kExplanation] ? left - widths[kExplanation] : 0;
  for (std::size_t c : {kOnp, kStack}) {
    const std::size_t more = std::min(spare, natural[c] - widths[c]);
    widths[c] += more;
    spare -= more;
  }
  return widths;
}

// A row as lines of text: each cell wrapped in its column, the columns side by side.
void appendTextRow(std::string& out, const Row& row, const Widths& widths) {
  std::array<std::vector<std::string>, kColumns> cells;
  std::size_t height = 1;
  for (std::size_t c = 0; c < kColumns; ++c) {
    cells[c] = wrapWords(row[c], widths[c]);
    height = std::max(height, cells[c].size());
  }
  for (std::size_t i = 0; i < height; ++i) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) line.append(kGap, ' ');
      const std::string piece = i < cells[c].size() ? cells[c][i] : std::string();
      line += piece;
      const std::size_t columns = textColumns(piece);
      if (columns < widths[c]) line.append(widths[c] - columns, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
}

void widen(Widths& widths, const Row& row) {
  for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], textColumns(row[c]));
}

// The text of a Markdown cell: every character that Markdown could read as markup there (a
// table's cells hold inline text only) escaped.
std::string markdownCell(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (std::strchr("\\`*_[]<|~&", c) != nullptr) cell += '\\';
    cell += c;
  }
  return cell;
}

void appendMarkdownRow(std::string& out, const Row& row) {
  out += '|';
  for (const std::string& cell : row) {
    out += ' ';
    out += markdownCell(cell);
    out += " |";
  }
  out += '\n';
}

// Entries of a stack as JSON: numbers for values, strings for operators.
void appendJsonEntries(std::string& out, std::span<const int> entries, bool values) {
  out += '[';
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ", ";
    if (values) {
      out += std::to_string(entries[i]);
    } else {
      appendJsonString(out, entryText(entries, false, i));
    }
  }
  out += ']';
}

// What the step changed: the ONP symbols appended, the entries popped (top first) and pushed
// (bottom first), the depth after it; the whole stack and ONP string where it ends a stage.
void appendJsonChanges(std::string& out, const ExplainedStep& step) {
  const std::span<const int> stack(step.stack);
  out += ", \"appended\": ";
  if (step.appended.empty()) {
    out += "null";
  } else {
    appendJsonString(out, step.appended);
  }
  out += ", \"popped\": ";
  appendJsonEntries(out, step.popped, step.valueStack);
  out += ", \"pushed\": ";
  appendJsonEntries(out, stack.subspan(std::min(step.stackKept, stack.size())), step.valueStack);
  out += ", \"depth\": ";
  out += std::to_string(stack.size());
  out += ", \"stack\": ";
  if (step.endsStage) {
    appendJsonEntries(out, stack, step.valueStack);
  } else {
    out += "null";
  }
  out += ", \"onp\": ";
  if (step.endsStage) {
    appendJsonString(out, step.onp);
  } else {
    out += "null";
  }
}

void appendJsonRow(std::string& out, const ExplainedStep& step, bool first) {
  out += first ? "\n{\"step\": " : ",\n{\"step\": ";
  out += step.step > 0 ? std::to_string(step.step) : "null";
  out += ", \"end\": ";
  out += step.step > 0 ? "false" : "true";
  out += ", \"stage\": ";
  appendJsonString(out, step.stage);
  out += ", \"position\": ";
  out += step.position > 0 ? std::to_string(step.position) : "null";
  const auto byte = static_cast<unsigned char>(step.character);
  out += ", \"byte\": ";
  out += step.character != 0 ? std::to_string(byte) : "null";
  out += ", \"character\": ";
  if (step.character != 0 && displayByte(step.character) == step.character) {
    appendJsonString(out, std::string(1, step.character));
  } else {
    out += "null";
  }
  if (!step.symbol.empty()) {
    out += ", \"symbol\": ";
    appendJsonString(out, step.symbol);
  }
  out += ", \"explanation\": ";
  appendJsonString(out, step.explanation);
  appendJsonChanges(out, step);
  out += "}";
}

// The table written a row at a time: its head, each row as it comes, its end. Text needs the
// widths of its columns, from every row, before the first.
struct TableWriter {
  ExplainFormat format;
  TableShape shape;
  Widths widths{};  // the widest cell of each column, until the head fits them to the page
  bool first = true;

  void head(std::string& out) {
    if (format == ExplainFormat::Json) {
      out += '[';
    } else if (format == ExplainFormat::Markdown) {
      appendMarkdownRow(out, header());
      out += "|---:|---|---:|---|---|---|---|\n";
    } else {
      widths = fitWidths(widths, shape.width);
      appendTextRow(out, header(), widths);
      Row rule;
      for (std::size_t c = 0; c < kColumns; ++c) rule[c] = std::string(widths[c], '-');
      appendTextRow(out, rule, widths);
    }
  }
  void row(std::string& out, const ExplainedStep& step) {
    if (format == ExplainFormat::Json) {
      appendJsonRow(out, step, first);
    } else if (format == ExplainFormat::Markdown) {
      appendMarkdownRow(out, cellsOf(step, shape));
    } else {
      appendTextRow(out, cellsOf(step, shape), widths);
    }
    first = false;
  }
  void end(std::string& out) const {
    if (format == ExplainFormat::Json) out += "\n]\n";
  }
};

// Rows are handed on in pieces of about this size: few writes, and little held.
constexpr std::size_t kPiece = 64 * 1024;
}  // namespace

std::string explanationTable(const std::vector<ExplainedStep>& steps, ExplainFormat format,
                             TableShape shape) {
  TableWriter writer{format, shape};
  widen(writer.widths, header());
  for (const ExplainedStep& step : steps) widen(writer.widths, cellsOf(step, shape));
  std::string out;
  writer.head(out);
  for (const ExplainedStep& step : steps) writer.row(out, step);
  writer.end(out);
  return out;
}

void writeJsonExplanation(const RunOptions& options,
                          const std::function<void(std::string_view)>& out) {
  std::string piece = "[";
  bool first = true;
  explainRun(options, [&](const ExplainedStep& step) {
    appendJsonRow(piece, step, first);
    first = false;
    if (piece.size() >= kPiece) {
      out(piece);
      piece.clear();
    }
  });
  piece += "\n]\n";
  out(piece);
}

void writeExplanation(const RunOptions& options, ExplainFormat format, TableShape shape,
                      const std::function<void(std::string_view)>& out) {
  if (format == ExplainFormat::Json) return writeJsonExplanation(options, out);
  TableWriter writer{format, shape};
  widen(writer.widths, header());
  if (format == ExplainFormat::Text) {
    // The run is a pure function of its equation: a first run measures, the second writes.
    explainRun(options,
               [&](const ExplainedStep& step) { widen(writer.widths, cellsOf(step, shape)); });
  }
  std::string piece;
  writer.head(piece);
  explainRun(options, [&](const ExplainedStep& step) {
    writer.row(piece, step);
    if (piece.size() >= kPiece) {
      out(piece);
      piece.clear();
    }
  });
  writer.end(piece);
  out(piece);
}
