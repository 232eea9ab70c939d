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

void appendTextRow(std::string& out, const Row& row,
                   const std::array<std::size_t, kColumns>& widths) {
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

std::string textTable(const std::vector<Row>& rows) {
  std::array<std::size_t, kColumns> widths{};
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string out;
  appendTextRow(out, rows.front(), widths);
  Row rule;
  for (std::size_t c = 0; c < kColumns; ++c) rule[c] = std::string(widths[c], '-');
  appendTextRow(out, rule, widths);
  for (std::size_t r = 1; r < rows.size(); ++r) appendTextRow(out, rows[r], widths);
  return out;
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

std::string markdownTable(const std::vector<Row>& rows) {
  std::string out;
  appendMarkdownRow(out, rows.front());
  out += "|---:|---|---:|---|---|---|---|\n";
  for (std::size_t r = 1; r < rows.size(); ++r) appendMarkdownRow(out, rows[r]);
  return out;
}

// One object per step, its fields named as the columns are: for a program to read.
std::string jsonTable(const std::vector<ExplainedStep>& steps) {
  std::string out = "[";
  for (const ExplainedStep& step : steps) {
    if (out.size() > 1) out += ",";
    out += "\n{\"step\": ";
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
  return out + "\n]\n";
}
}  // namespace

std::string explanationTable(const std::vector<ExplainedStep>& steps, ExplainFormat format) {
  if (format == ExplainFormat::Json) return jsonTable(steps);
  std::vector<Row> rows = {kHeader};
  for (const ExplainedStep& step : steps) rows.push_back(cellsOf(step));
  return format == ExplainFormat::Markdown ? markdownTable(rows) : textTable(rows);
}
