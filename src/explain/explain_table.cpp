#include "explain/explain_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/device.h"
#include "console/devices/recording/asciicast.h"

namespace {
constexpr std::size_t kColumns = 7;
using Row = std::array<std::string, kColumns>;

const Row kHeader = {"step", "stage", "pos", "char", "what happens and why", "stack", "ONP"};

Row cellsOf(const ExplainedStep& step) {
  std::string character;
  if (step.character == ' ') {
    character = "' '";
  } else if (step.character != 0) {
    character = displayByte(step.character);
  }
  return {step.step, step.stage,       step.position > 0 ? std::to_string(step.position) : "",
          character, step.explanation, step.stack,
          step.onp};
}

using Widths = std::array<std::size_t, kColumns>;

void appendTextRow(std::string& out, const Row& row, const Widths& widths) {
  std::string line;
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (c > 0) line += "  ";
    line += row[c];
    line.append(widths[c] - row[c].size(), ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
}

void widen(Widths& widths, const Row& row) {
  for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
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

void appendJsonRow(std::string& out, const ExplainedStep& step, bool first) {
  out += first ? "\n{\"step\": " : ",\n{\"step\": ";
  appendJsonString(out, step.step);
  out += ", \"stage\": ";
  appendJsonString(out, step.stage);
  out += ", \"position\": " + std::to_string(step.position) + ", \"character\": ";
  appendJsonString(out, step.character != 0 ? std::string(1, step.character) : "");
  out += ", \"explanation\": ";
  appendJsonString(out, step.explanation);
  out += ", \"stack\": ";
  appendJsonString(out, step.stack);
  out += ", \"onp\": ";
  appendJsonString(out, step.onp);
  out += "}";
}

// The table written a row at a time: its head, each row as it comes, its end. Text needs the
// widths of its columns, from every row, before the first.
struct TableWriter {
  ExplainFormat format;
  Widths widths{};
  bool first = true;

  void head(std::string& out) const {
    if (format == ExplainFormat::Json) {
      out += '[';
    } else if (format == ExplainFormat::Markdown) {
      appendMarkdownRow(out, kHeader);
      out += "|---:|---|---:|---|---|---|---|\n";
    } else {
      appendTextRow(out, kHeader, widths);
      Row rule;
      for (std::size_t c = 0; c < kColumns; ++c) rule[c] = std::string(widths[c], '-');
      appendTextRow(out, rule, widths);
    }
  }
  void row(std::string& out, const ExplainedStep& step) {
    if (format == ExplainFormat::Json) {
      appendJsonRow(out, step, first);
    } else if (format == ExplainFormat::Markdown) {
      appendMarkdownRow(out, cellsOf(step));
    } else {
      appendTextRow(out, cellsOf(step), widths);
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

std::string explanationTable(const std::vector<ExplainedStep>& steps, ExplainFormat format) {
  TableWriter writer{format};
  widen(writer.widths, kHeader);
  for (const ExplainedStep& step : steps) widen(writer.widths, cellsOf(step));
  std::string out;
  writer.head(out);
  for (const ExplainedStep& step : steps) writer.row(out, step);
  writer.end(out);
  return out;
}

void writeExplanation(const RunOptions& options, ExplainFormat format,
                      const std::function<void(std::string_view)>& out) {
  TableWriter writer{format};
  widen(writer.widths, kHeader);
  if (format == ExplainFormat::Text) {
    // The run is a pure function of its equation: a first run measures, the second writes.
    explainRun(options, [&](const ExplainedStep& step) { widen(writer.widths, cellsOf(step)); });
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
