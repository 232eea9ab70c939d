#include "console/heap_panel.h"

#include <algorithm>
#include <array>
#include <string>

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

constexpr int kBottomEdgeRow = 28;

// Gives the frame's side cells of row r their solid green back (blanks below the frame, where
// there is no frame) and rewrites columns 2 to 12 with the characters they hold, in red on
// black.
void repaintRow(int r) {
  if (r > kBottomEdgeRow) {
    color(7, 0);
  } else {
    color(2, 2);
  }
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

// The frame's bottom edge, drawn again once the bar has left it.
void drawBottomEdge() {
  color(2, 2);
  gotoxy(1, kBottomEdgeRow);
  print("#############");
}

// The width of the number shown at (0, 0): the digits there, read back from the screen.
int shownDepthWidth() {
  int width = 0;
  while (checkChar(readChar(width, 0), 2)) ++width;
  return width;
}

// Prints d at (0, 0) in the colour in force, with blanks over the digits of a longer number
// shown there before.
void printDepth(int d) {
  const int earlier = shownDepthWidth();
  gotoxy(0, 0);
  print(d);
  const int width = static_cast<int>(std::to_string(d).size());
  if (earlier > width) print(std::string(static_cast<std::size_t>(earlier - width), ' '));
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
  printDepth(d);
  if (d > 0) repaintRow(d + 3);  // row 3 is the "MEMORY HEAP" title
  if (d + 5 == kBottomEdgeRow) {
    drawBottomEdge();
  } else {
    repaintRow(d + 5);
  }
  color(4, 5);
  gotoxy(1, d + 4);
  print(">");
  gotoxy(13, d + 4);
  print("<");
  color(6, 13);
  gotoxy(2, d + 4);
  print("           ");
}
