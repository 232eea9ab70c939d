#include "console/heap_panel.h"

#include <algorithm>
#include <array>

#include "console/console.h"

namespace {
constexpr std::array<char, 7> kSymbols = {'+', '-', '*', '/', '(', ')', '='};
constexpr std::array<int, 10> kDigits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

bool isSymbol(char c) {
  return std::find(kSymbols.begin(), kSymbols.end(), c) != kSymbols.end();
}

bool isDigit(char c) {
  return std::find(kDigits.begin(), kDigits.end(), c - '0') != kDigits.end();
}

// Gives the frame's side cells of row r their solid green back and rewrites columns 2 to 12
// with the characters they hold, in red on black.
void repaintRow(int r) {
  color(2, 2);
  gotoxy(1, r);
  print(" ");
  gotoxy(13, r);
  print(" ");
  color(4, 0);
  for (int x = 2; x <= 12; ++x) {
    const char c = readChar(x, r);
    print(checkChar(c, 3) ? ' ' : c);
  }
}
}  // namespace

bool checkChar(char c, int characterClass) {
  switch (characterClass) {
    case 0:
      return isSymbol(c) || isDigit(c);
    case 1:
      return isSymbol(c);
    case 2:
      return isDigit(c);
    case 3:
      return c == ' ' || c == 0;
    default:
      return false;
  }
}

void heapPointer(int d) {
  gotoxy(0, 0);
  print(d);
  if (d > 0) repaintRow(d + 3);  // row 3 is the "MEMORY HEAP" title
  if (d <= 26) repaintRow(d + 5);
  color(4, 5);
  gotoxy(1, d + 4);
  print(">");
  gotoxy(13, d + 4);
  print("<");
  color(6, 13);
  gotoxy(2, d + 4);
  print("           ");
}
