#include "practice/full_syntax_generator.h"

#include "explain/explained_run.h"
#include "steps/characters.h"

namespace {
// An exponent: 2 or 3, and once in 3 a chain of one more ^ 2.
std::string drawExponent(RandomStream& stream) {
  std::string text(1, static_cast<char>('2' + stream.below(2)));
  if (stream.oneIn(3)) text += "^2";
  return text;
}

// An operand: once in 4 a unary minus before it; then, where `group` allows, once in 4 two
// numbers in brackets, else a number below 100.
std::string drawOperand(RandomStream& stream, bool group) {
  std::string text = stream.oneIn(4) ? "-" : "";
  if (group && stream.oneIn(4)) {
    text += '(' + drawOperand(stream, false);
    text += "+-*"[stream.below(3)];
    text += drawOperand(stream, false) + ')';
  } else {
    text += std::to_string(stream.below(100));
  }
  return text;
}

std::string drawEquation(RandomStream& stream) {
  const int operators = 2 + stream.below(3);
  std::string text = drawOperand(stream, true);
  for (int i = 0; i < operators; ++i) {
    const char op = "+-*/^"[stream.below(5)];
    text += op;
    text += op == '^' ? drawExponent(stream) : drawOperand(stream, true);
  }
  return text + '=';
}

// The marks of level 5: a power, a unary minus and a number of two digits, and a run with no
// failure whose values stay within a million.
bool fitsLevel(const std::string& equation) {
  RunOptions options{equation, 0, 0, 0};
  options.syntax = Syntax::Full;
  bool sound = true;
  bool negated = false;
  explainRun(options, [&](const ExplainedStep& step) {
    sound = sound && step.faultPosition == 0 && !step.operationFailed;
    if (step.valueStack)
      for (const int value : step.stack) sound = sound && value >= -1000000 && value <= 1000000;
    negated = negated || step.onp.find('~') != std::string::npos ||
              step.appended.find('~') != std::string::npos;
  });
  bool twoDigits = false;
  for (std::size_t i = 1; i < equation.size(); ++i)
    twoDigits = twoDigits || (isDigit(equation[i - 1]) && isDigit(equation[i]));
  return sound && negated && twoDigits && equation.find('^') != std::string::npos;
}
}  // namespace

std::string generateFullSyntaxEquation(RandomStream& stream) {
  // Drawn again until one fits; the marks come within a few draws.
  for (;;) {
    std::string equation = drawEquation(stream);
    if (fitsLevel(equation)) return equation;
  }
}
