// Equations of a chosen length for the benchmarks.
#pragma once

#include <string>

// A valid equation of exactly `length` characters (length >= 2) that exercises every stage:
// brackets, all four operators, pops and pushes, ending with '='.
inline std::string benchEquation(std::size_t length) {
  static const std::string kPattern = "(1+2)*3-4/2+";
  std::string equation;
  while (equation.size() + kPattern.size() + 2 <= length) equation += kPattern;
  while (equation.size() + 2 < length) equation += "1+";
  if (equation.size() + 2 == length) equation += "1=";
  if (equation.size() + 1 == length) {  // odd length: the last '+' becomes an operand
    equation.back() = '1';
    equation += '=';
  }
  return equation;
}

// An equation whose brackets nest `depth` deep: the operator stack holds `depth` entries.
inline std::string nestedEquation(std::size_t depth) {
  return std::string(depth, '(') + "1" + std::string(depth, ')') + "=";
}
