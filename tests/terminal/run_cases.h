// The runs the terminal tests check, one of each outcome and of each awkward size.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "screen_compare.h"

// Describes program runs as plain data: the command line, terminal size, environment and input,
// with the look expected of the screen. Entries fill the fields by position and leave the rest at
// these defaults, so reordering the fields changes what the entries mean.
struct RunCase {
  std::string name;
  std::vector<std::string> arguments;
  int rows = 35;
  int columns = 100;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment = {};
  Look look = Look::Colour;
  std::optional<std::string> standardInput = std::nullopt;
};

// A depth of 2 gives "1+(1+(1))=". The depth must not be negative, since it becomes an unsigned
// string length.
inline std::string nested(int depth) {
  std::string equation;
  for (int i = 0; i < depth; ++i) equation += "1+(";
  equation += "1";
  equation += std::string(depth, ')');
  return equation + "=";
}

// Gives 2 * terms characters for one term or more: wide(40) is 80 long, so from column 51 it
// passes column 100.
inline std::string wide(int terms) {
  std::string equation = "1";
  for (int i = 1; i < terms; ++i) equation += "+1";
  return equation + "=";
}

// An entry that sets a late field must spell out those before it, as the look does.
inline const RunCase kRuns[] = {
    {"TooShort", {"", "0", "0", "0"}},
    {"OperatorAfterOperator", {"2++3=", "0", "0", "0"}},
    {"BracketsDoNotMatch", {")(", "0", "0", "0"}},
    {"NotInCharset", {"2 + \x1b[31m3=", "0", "0", "0"}},
    {"MissingEquationMark", {"2+3", "0", "0", "0"}},
    {"Result", {"(2+3)*4=", "0", "0", "0"}},
    {"DivisionByZero", {"8/(2-2)=", "0", "0", "0"}},
    {"MissingOperand", {"2+=", "0", "0", "0"}},
    {"NoValue", {"==", "0", "0", "0"}},
    {"StackDeeperThanThePanel", {nested(30), "0", "0", "0"}},
    {"EquationWiderThanTheTerminal", {wide(40), "0", "0", "0"}},
    {"TerminalSmallerThanTheLayout", {"(2+3)*4=", "0", "0", "0"}, 12, 40},
    {"OneByOneTerminal", {"(2+3)*4=", "0", "0", "0"}, 1, 1},
    {"NoColourByOption", {"--no-color", "8/(2-2)=", "0", "0", "0"}, 35, 100, {}, Look::Attributes},
    {"NoColourByTheEnvironment",
     {"2++3=", "0", "0", "0"},
     35,
     100,
     {{"NO_COLOR", "1"}},
     Look::Attributes},
    {"AnEmptyNoColourKeepsColour", {"(2+3)*4=", "0", "0", "0"}, 35, 100, {{"NO_COLOR", ""}}},
    {"EquationFromStandardInputByDash",
     {"-", "0", "0", "0"},
     35,
     100,
     {},
     Look::Colour,
     "(2+3)*4=\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase.
inline void PrintTo(const RunCase& run, std::ostream* out) {
  *out << run.name;
}
