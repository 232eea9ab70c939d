#include "practice/equation_generator.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "explain/explained_run.h"
#include "practice/full_syntax_generator.h"
#include "steps/characters.h"

namespace {
// What each level draws: its number of operators and how deep its brackets go.
struct LevelShape {
  int fewest;
  int most;
  int depth;         // the deepest brackets may go
  int leastDepth;    // the depth its equations must reach
  int bracketOneIn;  // an operand is a bracketed group once in this many, where one may be
};

// The longest equation the drawing's first row shows whole on a terminal of 80 columns: the row
// ends 10 columns after it, with " (success)", and begins at column 51.
constexpr std::size_t kWidestEquation = 19;

constexpr LevelShape kShapes[] = {
    {2, 3, 0, 0, 1}, {3, 4, 1, 0, 3}, {4, 6, 2, 1, 2}, {5, 8, 3, 2, 2}};

struct Drawing {
  int level;
  RandomStream& stream;
  int ownClass = 0;  // level 1: 0 for + and -, 1 for * and /
};

char drawOperator(Drawing& d) {
  static constexpr char kOperators[] = "+-*/";
  if (d.level == 1) return kOperators[2 * d.ownClass + d.stream.below(2)];  // + - or * /
  return kOperators[d.stream.below(4)];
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
      text += '(' + drawExpression(d, group, depth - 1) + ')';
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
std::vector<std::size_t> positionsOf(const std::string& text, std::string_view set) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (set.find(text[i]) != std::string_view::npos) found.push_back(i);
  return found;
}

// One of `positions`, drawn; none when there is none.
std::optional<std::size_t> drawPosition(RandomStream& stream,
                                        const std::vector<std::size_t>& positions) {
  if (positions.empty()) return std::nullopt;
  return positions[stream.below(static_cast<int>(positions.size()))];
}

// The digits whose removal leaves an operand missing but every character in its place: the
// first character, or one after '(' or before ')' or '=' that has no operator on both sides.
std::vector<std::size_t> removableDigits(const std::string& e) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 1 < e.size(); ++i) {
    if (!isDigit(e[i])) continue;
    const char left = i == 0 ? 0 : e[i - 1];
    const char right = e[i + 1];
    if (isOperator(left) && isOperator(right)) continue;
    if (i == 0 || left == '(' || right == ')' || right == '=') found.push_back(i);
  }
  return found;
}

// Level 4's fault of kind `kind` (0 to 5) put into the sound `e`; false where it has no place.
bool putFault(RandomStream& stream, std::string& e, int kind) {
  std::optional<std::size_t> at;
  switch (kind) {
    case 0:  // an operator after an operator
      if ((at = drawPosition(stream, positionsOf(e, "+-*/"))))
        e.insert(*at + 1, 1, "+-*/"[stream.below(4)]);
      break;
    case 1:  // a bracket that closes nothing
      if ((at = drawPosition(stream, positionsOf(e, "0123456789")))) e.insert(*at + 1, 1, ')');
      break;
    case 2:  // no '=' at the end
      e.pop_back();
      return true;
    case 3:  // an operator written as the school's x or :
      if ((at = drawPosition(stream, positionsOf(e, "+-*/")))) e[*at] = "x:"[stream.below(2)];
      break;
    case 4:  // too short: one digit alone
      if ((at = drawPosition(stream, positionsOf(e, "0123456789")))) e = std::string(1, e[*at]);
      break;
    default:  // an operand missing
      if ((at = drawPosition(stream, removableDigits(e)))) e.erase(*at, 1);
  }
  return at.has_value();
}

enum class Intent { Sound, Rejected, Fails };

// Level 4 spoils one equation in four with a fault of one of six kinds, and one of the rest in
// eight with a division by zero; false when this equation has no place for it.
bool spoil(Drawing& d, std::string& equation, Intent& intent) {
  intent = Intent::Sound;
  if (d.level < 4) return true;
  if (d.stream.oneIn(4)) {
    const int kind = d.stream.below(6);
    intent = kind == 5 ? Intent::Fails : Intent::Rejected;
    return putFault(d.stream, equation, kind);
  }
  if (!d.stream.oneIn(8)) return true;
  intent = Intent::Fails;
  std::vector<std::size_t> divisors;
  for (std::size_t i = 1; i < equation.size(); ++i)
    if (equation[i - 1] == '/' && isDigit(equation[i])) divisors.push_back(i);
  const std::optional<std::size_t> at = drawPosition(d.stream, divisors);
  if (at) equation[*at] = '0';
  return at.has_value();
}

// A '-' or '/', one digit, then an operator of its priority (8-2+3, 8/2/3): an order from
// left to right that the learner must keep.
bool hasChain(const std::string& e) {
  for (std::size_t i = 0; i + 2 < e.size(); ++i)
    if ((e[i] == '-' || e[i] == '/') && isDigit(e[i + 1]) && priority(e[i + 2]) == priority(e[i]))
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

// True when the brackets opened at `open` change the ONP string: an operator of the group's
// own (not of a group inside) has a lower priority than the one before the group, or than the
// one after it, or the same as the one before (a+(b-c) is abc-+, a+b-c is ab+c-).
bool bracketsMatter(const std::string& e, std::size_t open) {
  int depth = 0;
  int lowest = 3;
  std::size_t close = open;
  for (std::size_t i = open; i < e.size(); ++i) {
    depth += e[i] == '(' ? 1 : e[i] == ')' ? -1 : 0;
    if (depth == 1 && isOperator(e[i])) lowest = std::min(lowest, priority(e[i]));
    if (depth == 0) {
      close = i;
      break;
    }
  }
  const char before = open == 0 ? 0 : e[open - 1];
  const char after = close + 1 < e.size() ? e[close + 1] : 0;
  return (isOperator(before) && priority(before) >= lowest) ||
         (isOperator(after) && priority(after) > lowest);
}

bool everyBracketMatters(const std::string& e) {
  for (std::size_t i = 0; i < e.size(); ++i)
    if (e[i] == '(' && !bracketsMatter(e, i)) return false;
  return true;
}

// What the real run of an equation decides.
struct Outcome {
  bool rejected = false;
  bool failed = false;
  std::optional<int> result;
};

Outcome outcomeOf(const std::string& equation) {
  Outcome o;
  explainRun(RunOptions{equation, 0, 0, 0}, [&](const ExplainedStep& step) {
    o.rejected = o.rejected || step.faultPosition > 0;
    o.failed = o.failed || step.operationFailed;
    if (step.finished) o.result = step.result;
  });
  return o;
}

// True when the sound `equation` has its level's marks; a result of 0 is kept once in 10.
bool fitsLevel(Drawing& d, const std::string& equation) {
  const LevelShape& shape = kShapes[d.level - 1];
  const bool low = equation.find_first_of("+-") != std::string::npos;
  const bool high = equation.find_first_of("*/") != std::string::npos;
  const bool marks = d.level == 1   ? !(low && high)
                     : d.level == 2 ? low && high
                                    : hasChain(equation);
  if (!marks || bracketDepth(equation) < shape.leastDepth || !everyBracketMatters(equation))
    return false;
  const Outcome o = outcomeOf(equation);
  if (o.rejected || o.failed || !o.result) return false;
  return *o.result != 0 || d.stream.oneIn(10);
}

// True when the spoiled `equation` ends as `intent` says.
bool endsAsIntended(const std::string& equation, Intent intent) {
  if (intent == Intent::Sound) return true;
  const Outcome o = outcomeOf(equation);
  return intent == Intent::Rejected ? o.rejected : !o.rejected && o.failed;
}
}  // namespace

std::string generateEquation(int level, RandomStream& stream) {
  if (level == kFullSyntaxLevel) return generateFullSyntaxEquation(stream);
  level = std::clamp(level, kLowestLevel, kHighestLevel);
  const LevelShape& shape = kShapes[level - 1];
  // Drawn again until one fits; a level's marks come within a few draws.
  for (;;) {
    Drawing d{level, stream};
    d.ownClass = stream.below(2);
    const int operators = shape.fewest + stream.below(shape.most - shape.fewest + 1);
    std::string equation = drawExpression(d, operators, shape.depth) + '=';
    if (!fitsLevel(d, equation)) continue;
    Intent intent = Intent::Sound;
    if (spoil(d, equation, intent) && equation.size() <= kWidestEquation &&
        endsAsIntended(equation, intent))
      return equation;
  }
}

std::uint64_t freshSeed() {
  std::random_device device;
  const auto now =
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // A number a class can read out and type: below a million.
  return ((static_cast<std::uint64_t>(device()) << 32) ^ now) % 1000000;
}
