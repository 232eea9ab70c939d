#include "stages/full_converter.h"

#include <vector>

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"
#include "steps/full_syntax.h"

namespace {
// The conversion of one equation: the operator stack with the position in the equation each
// entry came from, the ONP string with the part of it already shown, and where the caret is.
struct FullConversion {
  std::vector<char> stack;
  std::vector<int> positions;
  std::string result;
  std::size_t shown = 0;
  int caret = -1;  // the index under which the caret stands; -1: none drawn yet

  int depth() const { return static_cast<int>(stack.size()); }
  char top() const { return stack.empty() ? char{0} : stack.back(); }

  // The caret moves under index j of the equation.
  void moveCaret(int j) {
    color(kWhite, kBlack);
    if (caret >= 0) {
      gotoxy(kEquationColumn + caret, kCaretRow);
      print(" ");
    }
    gotoxy(kEquationColumn + j, kCaretRow);
    print("^");
    caret = j;
  }

  // The index the next symbol takes in the ONP string, after the blank that parts it.
  int nextIndex() {
    if (!result.empty()) result += ' ';
    return static_cast<int>(result.size());
  }

  void showResult() {
    gotoxy(kOnpColumn + static_cast<int>(shown), kOnpRow);
    print(std::string_view(result).substr(shown));
    shown = result.size();
  }

  // The number of `length` digits at index j goes to the ONP string.
  void writeNumber(std::string_view equation, int j, int length) {
    int value = 0;
    for (int k = j; k < j + length; ++k) value = value * 10 + (equation[k] - '0');
    report(NumberWritten{value, j + 1, nextIndex(), length});
    result += equation.substr(j, length);
  }

  void push(char c, int position) {
    report(Pushed{c, top()});
    stack.push_back(c);
    positions.push_back(position);
    heapPointer(depth());
    drawEntry(depth() - 1, std::string_view(&c, 1));
    color(kWhite, kBlack);
  }

  // The top entry goes to the ONP string (a '(' only at the end); its cell is blanked.
  void popTop(PopCause cause, char compared) {
    const char c = stack.back();
    report(Popped{c, positions.back(), nextIndex(), cause, compared});
    result += c;
    stack.pop_back();
    positions.pop_back();
    drawEntry(depth(), " ");
    heapPointer(depth());
    color(kWhite, kBlack);
  }

  // A binary operator sends out the operators above it that bind at least as tightly: of a
  // higher priority, or of the same one when it groups from the left.
  void popFor(char c) {
    while (top() != 0 && top() != '(' &&
           (fullPriority(top()) > fullPriority(c) ||
            (fullPriority(top()) == fullPriority(c) && !isRightAssociative(c))))
      popTop(PopCause::Priority, c);
  }

  // At ')': the operators above the nearest '(' go out, then the '(' is removed.
  void closeBracket() {
    while (top() != 0 && top() != '(') popTop(PopCause::Bracket, '(');
    if (top() != '(') return;
    report(BracketRemoved{});
    stack.pop_back();
    positions.pop_back();
    drawEntry(depth(), " ");
    heapPointer(depth());
    color(kWhite, kBlack);
  }

  // At the '=' at index j of an equation of n characters: what is left goes out, then the two
  // fixed waits.
  void finish(int n, int j) {
    report(ConversionEnded{n - j - 1});
    while (!stack.empty()) popTop(PopCause::End, 0);
    nameStep(Stage::Conversion, j + 1, '=');
    delay(500);
    color(kRed, kBlack);
    gotoxy(kEquationColumn + j, kCaretRow);
    print(" ");
    color(kWhite, kBlack);
    showResult();
    heapPointer(0);
    report(OnpComplete{});
    nameStep(Stage::Conversion, j + 1, '=');
    delay(1000);
  }
};

// The length of the number whose first digit is at index j.
int numberLength(std::string_view equation, int j) {
  int k = j;
  while (k < static_cast<int>(equation.size()) && isDigit(equation[k])) ++k;
  return k - j;
}
}  // namespace

std::string stringToFullOnp(std::string_view equation, int conversionDelay) {
  heapPointer(0);
  FullConversion conversion;
  const int n = static_cast<int>(equation.size());
  char symbol = 0;  // the last symbol read: a '-' after none, '(' or an operator is unary
  for (int j = 0; j < n; ++j) {
    const char c = equation[j];
    if (c == ' ') continue;
    conversion.moveCaret(j);
    if (c == '=') {
      conversion.finish(n, j);
      return conversion.result;
    }
    const int length = isDigit(c) ? numberLength(equation, j) : 1;
    const bool unary = c == '-' && (symbol == 0 || symbol == '(' || isFullOperator(symbol));
    if (isDigit(c)) {
      conversion.writeNumber(equation, j, length);
    } else if (c == '(') {
      conversion.push(c, j + 1);
    } else if (c == ')') {
      conversion.closeBracket();
    } else if (unary) {
      conversion.push('~', j + 1);
    } else if (isFullOperator(c)) {
      conversion.popFor(c);
      conversion.push(c, j + 1);
    }
    symbol = unary ? '~' : c;
    conversion.showResult();
    nameStep(Stage::Conversion, j + 1, c);
    delay(conversionDelay);
    j += length - 1;
  }
  return conversion.result;
}
