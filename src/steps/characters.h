// The characters of an equation: the digits, the four operators and their priority. The one
// home of these rules, for the stages, the panel and the fuzzer's references.
#pragma once

inline constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

inline constexpr bool isOperator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/';
}

// 2 for * and /, 1 for + and -, 0 for everything else.
inline constexpr int priority(char c) {
  if (c == '*' || c == '/') return 2;
  if (c == '+' || c == '-') return 1;
  return 0;
}
