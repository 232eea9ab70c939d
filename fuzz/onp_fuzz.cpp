// libFuzzer target: the whole program (driver and three stages) on the memory device, with the
// equation and the three delay texts taken from the input, one per line. Beyond "no crash" it
// checks the run against small references of its own: the validator's verdict, the ONP
// string's characters, and the value or message on row 5.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "explain/explained_run.h"
#include "options/command_line.h"
#include "run/driver.h"
#include "stages/converter.h"
#include "steps/characters.h"

namespace {
// The rules of a valid equation, written out again.
bool referenceValid(const std::string& equation) {
  if (equation.size() < 2 || equation.back() != '=') return false;
  int open = 0;
  for (std::size_t i = 0; i < equation.size(); ++i) {
    const char c = equation[i];
    if (!isDigit(c) && !isOperator(c) && c != '(' && c != ')' && c != '=') return false;
    if (isOperator(c) && i > 0 && isOperator(equation[i - 1])) return false;
    if (c == '(') ++open;
    if (c == ')' && --open < 0) return false;
  }
  return true;
}

// What row 5 must say for an ONP string, by an evaluation of its own in 32-bit wrap-around.
std::string referenceOutcome(const std::string& onp) {
  std::vector<std::uint32_t> stack;
  for (std::size_t j = 0; j < onp.size(); ++j) {
    const char c = onp[j];
    if (isDigit(c)) {
      stack.push_back(static_cast<std::uint32_t>(c - '0'));
      continue;
    }
    if (!isOperator(c)) continue;
    const std::string position = std::to_string(j + 1);
    if (stack.size() < 2) return "Invalid operation at position " + position + " (missing operand)";
    const std::uint32_t right = stack.back();
    stack.pop_back();
    const std::uint32_t left = stack.back();
    std::uint32_t result = 0;
    if (c == '+') result = left + right;
    if (c == '-') result = left - right;
    if (c == '*') result = left * right;
    if (c == '/') {
      if (right == 0) return "Invalid operation at position " + position + " (division by zero)";
      const auto l = static_cast<std::int64_t>(static_cast<std::int32_t>(left));
      const auto r = static_cast<std::int64_t>(static_cast<std::int32_t>(right));
      result = static_cast<std::uint32_t>(l / r);  // -2^31 / -1 = 2^31, which wraps to -2^31
    }
    stack.back() = result;
  }
  if (stack.empty()) return "RESULT: (no value)";
  return "RESULT: " + std::to_string(static_cast<std::int32_t>(stack.back()));
}

std::string rowText(const ScreenModel& screen, int y, int x0) {
  std::string text;
  for (int x = x0; y < screen.rowCount() && x < screen.rowWidth(y); ++x)
    text += screen.cell(x, y).ch;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  std::size_t begin = 0;
  while (arguments.size() < 3) {
    const std::size_t end = input.find('\n', begin);
    if (end == std::string::npos) break;
    arguments.push_back(input.substr(begin, end - begin));
    begin = end + 1;
  }
  arguments.push_back(input.substr(begin));
  const CommandLine line = parseCommandLine(arguments);
  // A recording's run is the same run on another device; its equation may be still to read.
  if (line.command != Command::Run || line.recordFile) return 0;
  // Without an equation ("-", or nothing after "--") it is read from an empty standard input.
  const std::string equation = line.options.equation.value_or("");

  MemoryDevice device;
  {
    UseDevice use(device);
    check(runEquation(line.options) == 0, "exit code 0");
  }
  const ScreenModel& screen = device.screen();
  check(device.runsBegun() == 1 && device.runsEnded() == 1, "the run began and ended once");

  // Every step and the end are explained, in printable ASCII whatever the equation holds.
  const std::vector<ExplainedStep> rows = explainRun(line.options);
  check(!rows.empty() && rows.back().step == 0, "the table ends with the end");
  for (const ExplainedStep& row : rows) {
    check(!row.explanation.empty(), "every row explained");
    for (char c : row.explanation) check(c >= 32 && c < 127, "explanations are printable");
  }

  const bool valid = referenceValid(equation);
  const int label = static_cast<int>(equation.size()) + 52;
  check((rowText(screen, 1, label).rfind("(success)", 0) == 0) == valid, "success label");
  if (!valid) return 0;

  MemoryDevice scratch;
  UseDevice use(scratch);
  const std::string onp = stringToONP(equation, 0);
  for (char c : onp) check(isDigit(c) || isOperator(c) || c == '(', "ONP characters");
  check(rowText(screen, 5, 15) == referenceOutcome(onp), "row 5 against the reference");
  return 0;
}
