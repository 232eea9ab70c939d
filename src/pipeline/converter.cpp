#include "pipeline/converter.h"

#include <vector>

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"

namespace {
// The conversion of one equation: the operator stack, its depth, and the ONP string with the
// part of it already shown on row 3.
struct Conversion {
  std::vector<char> slots;  // grows as needed; a slot never used holds 0, the empty mark
  int depth = 0;
  std::string result;
  std::size_t shown = 0;

  char slot(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < slots.size() ? slots[i] : 0;
  }
  void setSlot(int i, char c) {
    if (static_cast<std::size_t>(i) >= slots.size()) slots.resize(i + 1, 0);
    slots[i] = c;
  }

  // Row 3 shows the whole result from column 42; only what is new is written.
  void showResult() {
    gotoxy(kOnpColumn + static_cast<int>(shown), kOnpRow);
    print(std::string_view(result).substr(shown));
    shown = result.size();
  }

  void push(char c) {
    setSlot(depth, c);
    heapPointer(depth + 1);
    drawEntry(depth, std::string_view(&c, 1));
    ++depth;
    color(kWhite, kBlack);
  }

  // Sends out the operators of the same or higher priority than c from the top of the stack.
  void popLoop(char c) {
    while (depth != 0 && priority(c) <= priority(slot(depth - 1))) {
      --depth;
      result += slot(depth);
      heapPointer(depth);
      setSlot(depth, 0);
      // The entry now on top loses its character; at depth 0 that cell is the title's.
      if (depth != 0) drawEntry(depth - 1, " ");
      color(kWhite, kBlack);
    }
  }

  // At ')': walks down from the free slot to the nearest '(', sending out the operators above
  // it, and removes the '('. The panel is left one row below the true depth.
  void bracketWalk() {
    int level = depth;
    while (slot(level) != '(') {
      heapPointer(level);
      if (priority(slot(level)) > priority(slot(level - 1))) {
        result += slot(level);
        setSlot(level, 0);
        drawEntry(level, " ");
      }
      color(kWhite, kBlack);
      if (level == 0) {  // no '(' down to the bottom: the walk ends there
        depth = 0;
        return;
      }
      --level;
    }
    setSlot(level, 0);
    heapPointer(level + 1);
    drawEntry(level, " ");
    color(kWhite, kBlack);
    depth = level;
  }

  // At '=': everything left on the stack goes to the result, then the two fixed waits. n is the
  // equation's length, j the index of its first '='.
  void finalUnwinding(int n, int j) {
    while (depth > 0) {
      result += slot(depth - 1);
      drawEntry(depth - 1, " ");
      heapPointer(depth);
      --depth;
    }
    nameStep("conversion", j + 1, '=');
    delay(500);
    color(kRed, kBlack);
    gotoxy(kEquationColumn + n - 1, kCaretRow);
    print(" ");
    color(kWhite, kBlack);
    showResult();
    heapPointer(0);
    nameStep("conversion", j + 1, '=');
    delay(1000);
  }
};
}  // namespace

std::string stringToONP(std::string_view equation, int conversionDelay) {
  heapPointer(0);
  Conversion conversion;
  const int n = static_cast<int>(equation.size());
  for (int j = 0; j < n; ++j) {
    color(kWhite, kBlack);
    gotoxy(kEquationColumn + j - 1, kCaretRow);
    print(" ^");
    const char c = equation[j];
    if (isDigit(c)) {
      conversion.result += c;
    } else if (c == '(') {
      conversion.push(c);
    } else if (isOperator(c)) {
      conversion.popLoop(c);
      conversion.push(c);
    } else if (c == ')') {
      conversion.bracketWalk();
    } else if (c == '=') {
      conversion.finalUnwinding(n, j);
      return conversion.result;
    }
    conversion.showResult();
    nameStep("conversion", j + 1, c);
    delay(conversionDelay);
  }
  return conversion.result;
}
