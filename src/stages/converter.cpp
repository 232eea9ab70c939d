#include "stages/converter.h"

#include <vector>

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"

namespace {
// The conversion of one equation: the operator stack with the position in the equation each
// entry came from, its depth, and the ONP string with the part of it already shown on row 3.
struct Conversion {
  std::vector<char> slots;  // grows as needed; a slot never used holds 0, the empty mark
  std::vector<int> positions;
  int depth = 0;
  std::string result;
  std::size_t shown = 0;

  char slot(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < slots.size() ? slots[i] : 0;
  }
  void setSlot(int i, char c, int position = 0) {
    if (static_cast<std::size_t>(i) >= slots.size()) {
      slots.resize(i + 1, 0);
      positions.resize(i + 1, 0);
    }
    slots[i] = c;
    positions[i] = position;
  }

  // The entry in slot i goes to the ONP string.
  void sendOut(int i, PopCause cause, char compared) {
    report(Popped{slot(i), positions[i], static_cast<int>(result.size()), cause, compared});
    result += slot(i);
  }

  // Row 3 shows the whole result from column 42; only what is new is written.
  void showResult() {
    gotoxy(kOnpColumn + static_cast<int>(shown), kOnpRow);
    print(std::string_view(result).substr(shown));
    shown = result.size();
  }

  // c, character `position` of the equation, goes on the stack.
  void push(char c, int position) {
    report(Pushed{c, slot(depth - 1)});
    setSlot(depth, c, position);
    heapPointer(depth + 1);
    drawEntry(depth, std::string_view(&c, 1));
    ++depth;
    color(kWhite, kBlack);
  }

  // Sends out the operators of the same or higher priority than c from the top of the stack.
  void popLoop(char c) {
    while (depth != 0 && priority(c) <= priority(slot(depth - 1))) {
      --depth;
      sendOut(depth, PopCause::Priority, c);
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
        sendOut(level, PopCause::Bracket, slot(level - 1));
        setSlot(level, 0);
        drawEntry(level, " ");
      } else if (level < depth) {
        report(Dropped{slot(level)});  // above the cut the stack is left with
      }
      color(kWhite, kBlack);
      if (level == 0) {  // no '(' down to the bottom: the walk ends there
        depth = 0;
        return;
      }
      --level;
    }
    report(BracketRemoved{});
    setSlot(level, 0);
    heapPointer(level + 1);
    drawEntry(level, " ");
    color(kWhite, kBlack);
    depth = level;
  }

  // At '=': everything left on the stack goes to the result, then the two fixed waits. n is the
  // equation's length, j the index of its first '='.
  void finalUnwinding(int n, int j) {
    report(ConversionEnded{n - j - 1});
    while (depth > 0) {
      sendOut(depth - 1, PopCause::End, 0);
      drawEntry(depth - 1, " ");
      heapPointer(depth);
      --depth;
    }
    nameStep(Stage::Conversion, j + 1, '=');
    delay(500);
    color(kRed, kBlack);
    gotoxy(kEquationColumn + n - 1, kCaretRow);
    print(" ");
    color(kWhite, kBlack);
    showResult();
    heapPointer(0);
    report(OnpComplete{});
    nameStep(Stage::Conversion, j + 1, '=');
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
      report(WrittenToOnp{c, j + 1, static_cast<int>(conversion.result.size())});
      conversion.result += c;
    } else if (c == '(') {
      conversion.push(c, j + 1);
    } else if (isOperator(c)) {
      conversion.popLoop(c);
      conversion.push(c, j + 1);
    } else if (c == ')') {
      conversion.bracketWalk();
    } else if (c == '=') {
      conversion.finalUnwinding(n, j);
      return conversion.result;
    }
    conversion.showResult();
    nameStep(Stage::Conversion, j + 1, c);
    delay(conversionDelay);
  }
  return conversion.result;
}
