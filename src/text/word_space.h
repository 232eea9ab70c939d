// Whitespace as the standard stream's word extraction knows it, which ends the equation
// however it is read (typed, from a pipe, from a file).
#pragma once

inline bool isWordSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
