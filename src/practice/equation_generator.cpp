#include "practice/equation_generator.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "explain/explained_run.h"
#include "practice/full_syntax_generator.h"

namespace {
// What each level draws: its number of operators and how deep its brackets go.
struct LevelShape {
  int fewest;
  int most;
  int depth;
  int bracketOneIn;  // an operand is a bracketed group once in this many, where one may be
};

constexpr LevelShape kShapes[] = {{2, 3, 0, 1}, {3, 4, 1, 3}, {4, 6, 2, 2}, {5, 8, 2, 2}};

struct Drawing {
  int level;
  RandomStream& stream;
  char ownClass = 0;  // level 1: 0 for + and -, 1 for * and /
  char previous = 0;  // the operator drawn last
};

char drawOperator(Drawing& d) {
  static constexpr char kOperators[] = "+-*/";
  char op = 0;
  if (d.level == 1) {
    op = kOperators[2 * d.ownClass + d.stream.below(2)];  // + - or * /
  } else if (d.level >= 3 && (d.previous == '-' || d.previous == '/') && d.stream.oneIn(2)) {
    op = d.previous;  // a chain, whose order matters
  } else {
    op = kOperators[d.stream.below(4)];
  }
  d.previous = op;
  return op;
}

// `operators` operators with their operands; an operand may be a group in brackets, `depth`
// deep at most. A divisor digit is never 0.
std::string drawExpression(Drawing& d, int operators, int depth) {
  const LevelShape& shape = kShapes[d.level - 1];
  std::string text;
  int remaining = operators;
  for (bool first = true;; first = false) {
    const int group = 1 + d.stream.below(std::clamp(remaining, 1, 3));
    if (depth > 0 && remaining >= 1 && !(first && group == remaining) &&
        d.stream.oneIn(shape.bracketOneIn)) {
      const char before = d.previous;
      text += '(' + drawExpression(d, group, depth - 1) + ')';
      d.previous = before;
      remaining -= group;
    } else {
      const bool divisor = !text.empty() && text.back() == '/';
      text += static_cast<char>('0' + (divisor ? 1 + d.stream.below(9) : d.stream.below(10)));
    }
    if (remaining == 0) return text;
    text += drawOperator(d);
    --remaining;
  }
}

// The positions of the characters in `text` that are one of `set`.
std::vector<std::size_t> positionsOf(const std::string& text, const char* set) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::string_view(set).find(text[i]) != std::string_view::npos) found.push_back(i);
  return found;
}

enum class Intent { Sound, Fault, DivisionByZero };

// Level 4 spoils one equation in four with a fault and one of the rest in three with a
// division by zero; false when this equation has no place for it (it is drawn again).
bool spoil(Drawing& d, std::string& equation, Intent& intent) {
  intent = Intent::Sound;
  if (d.level < 4) return true;
  if (d.stream.oneIn(4)) {
    intent = Intent::Fault;
    const std::vector<std::size_t> operators = positionsOf(equation, "+-*/");
    const std::vector<std::size_t> digits = positionsOf(equation, "0123456789");
    // One draw a statement: the order of a call's arguments is the compiler's.
    switch (d.stream.below(3)) {
      case 0: {  // an operator after an operator
        const std::size_t at = operators[d.stream.below(static_cast<int>(operators.size()))];
        equation.insert(at + 1, 1, "+-*/"[d.stream.below(4)]);
        break;
      }
      case 1: {  // a bracket that closes nothing
        const std::size_t at = digits[d.stream.below(static_cast<int>(digits.size()))];
        equation.insert(at + 1, 1, ')');
        break;
      }
      default:  // no '=' at the end
        equation.pop_back();
    }
  } else if (d.stream.oneIn(3)) {
    intent = Intent::DivisionByZero;
    std::vector<std::size_t> divisors;
    for (std::size_t i = 1; i < equation.size(); ++i)
      if (equation[i - 1] == '/' && equation[i] >= '0' && equation[i] <= '9') divisors.push_back(i);
    if (divisors.empty()) return false;
    equation[divisors[d.stream.below(static_cast<int>(divisors.size()))]] = '0';
  }
  return true;
}

// A '-' or '/' twice with one digit between: an order the learner must keep.
bool hasChain(const std::string& e) {
  for (std::size_t i = 0; i + 2 < e.size(); ++i)
    if ((e[i] == '-' || e[i] == '/') && e[i + 2] == e[i] && e[i + 1] >= '0' && e[i + 1] <= '9')
      return true;
  return false;
}

int bracketDepth(const std::string& e) {
  int depth = 0;
  int deepest = 0;
  for (char c : e) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

// True when the real run of `equation` ends as intended and the equation has its level's marks.
bool fitsLevel(int level, const std::string& equation, Intent intent) {
  bool rejected = false;
  bool failed = false;
  explainRun(RunOptions{equation, 0, 0, 0}, [&](const ExplainedStep& step) {
    rejected = rejected || step.faultPosition > 0;
    failed = failed || step.operationFailed;
  });
  if (rejected != (intent == Intent::Fault)) return false;
  if (!rejected && failed != (intent == Intent::DivisionByZero)) return false;
  const bool low = equation.find_first_of("+-") != std::string::npos;
  const bool high = equation.find_first_of("*/") != std::string::npos;
  switch (level) {
    case 1:
      return !(low && high);
    case 2:
      return low && high;
    case 3:
      return hasChain(equation) && bracketDepth(equation) >= 1;
    default:
      return hasChain(equation) && bracketDepth(equation) == 2;
  }
}
}  // namespace

std::string generateEquation(int level, RandomStream& stream) {
  if (level == kFullSyntaxLevel) return generateFullSyntaxEquation(stream);
  level = std::clamp(level, kLowestLevel, kHighestLevel);
  const LevelShape& shape = kShapes[level - 1];
  // Drawn again until one fits; a level's marks come within a few draws.
  for (;;) {
    Drawing d{level, stream};
    d.ownClass = static_cast<char>(stream.below(2));
    const int operators = shape.fewest + stream.below(shape.most - shape.fewest + 1);
    std::string equation = drawExpression(d, operators, shape.depth) + '=';
    Intent intent = Intent::Sound;
    if (spoil(d, equation, intent) && fitsLevel(level, equation, intent)) return equation;
  }
}

std::uint64_t freshSeed() {
  std::random_device device;
  const auto now =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // A number a class can read out and type: below a million.
  return ((static_cast<std::uint64_t>(device()) << 32) ^ now) % 1000000;
}
