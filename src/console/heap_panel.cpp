#include "console/heap_panel.h"

#include <string>

#include "console/console.h"
#include "console/screen_layout.h"
#include "steps/characters.h"

namespace {
constexpr int kPanelWidth = kFrameRight - kFrameLeft + 1;

// Gives the frame's side cells of row r their solid green back (blanks below the frame, where
// there is no frame) and rewrites columns 2 to 12 with the characters they hold, in red on
// black.
void repaintRow(int r) {
  if (r > kBottomEdgeRow) {
    color(kWhite, kBlack);
  } else {
    color(kGreen, kGreen);
  }
  gotoxy(kFrameLeft, r);
  print(" ");
  gotoxy(kFrameRight, r);
  print(" ");
  color(kRed, kBlack);
  for (int x = kFrameLeft + 1; x < kFrameRight; ++x) {
    const char c = readChar(x, r);
    print(checkChar(c, kBlank) ? ' ' : c);
  }
}

// The frame's bottom edge, drawn again once the bar has left it.
void drawBottomEdge() {
  color(kGreen, kGreen);
  gotoxy(kFrameLeft, kBottomEdgeRow);
  print(std::string(kPanelWidth, '#'));
}

// The width of the number shown at (0, 0): the digits there, read back from the screen.
int shownDepthWidth() {
  int width = 0;
  while (isDigit(readChar(kDepthColumn + width, kDepthRow))) ++width;
  return width;
}

// Prints d at (0, 0) in the colour in force, with blanks over the digits of a longer number
// shown there before.
void printDepth(int d) {
  const int earlier = shownDepthWidth();
  gotoxy(kDepthColumn, kDepthRow);
  print(d);
  const int width = static_cast<int>(std::to_string(d).size());
  if (earlier > width) print(std::string(static_cast<std::size_t>(earlier - width), ' '));
}
}  // namespace

bool checkChar(char c, int characterClass) {
  return characterClass == kBlank && (c == ' ' || c == 0);
}

void drawFrame() {
  color(kGreen, kGreen);
  for (int y = kFrameTopRow; y <= kBottomEdgeRow; ++y) {
    gotoxy(kFrameLeft, y);
    print("#");
    gotoxy(kFrameRight, y);
    print("#");
  }
  for (int x = kFrameLeft + 1; x < kFrameRight; ++x) {
    gotoxy(x, kBuilderTitleRow);
    print("#");
    gotoxy(x, kHeapTitleRow);
    print("#");
    gotoxy(x, kBottomEdgeRow);
    print("#");
  }
  color(kRed, kGreen);
  gotoxy(kFrameLeft + 1, kHeapTitleRow);
  print("MEMORY HEAP");
  gotoxy(kFrameLeft + 1, kBuilderTitleRow);
  print("NUM BUILDER");
}

void drawEntry(int slot, std::string_view text) {
  color(kYellow, kLightPurple);
  gotoxy(kStackColumn, slotRow(slot));
  print(text);
}

void heapPointer(int d) {
  const int barRow = slotRow(d);
  printDepth(d);
  if (d > 0) repaintRow(barRow - 1);  // at depth 0 that row is the "MEMORY HEAP" title
  if (barRow + 1 == kBottomEdgeRow) {
    drawBottomEdge();
  } else {
    repaintRow(barRow + 1);
  }
  color(kRed, kPurple);
  gotoxy(kFrameLeft, barRow);
  print(">");
  gotoxy(kFrameRight, barRow);
  print("<");
  color(kYellow, kLightPurple);
  gotoxy(kFrameLeft + 1, barRow);
  print(std::string(kPanelWidth - 2, ' '));
}
