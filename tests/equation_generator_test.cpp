// Generated equations: the same seed gives the same equations, and each level holds its marks
// and its ranges over 1,000 seeds, checked against the real run of each equation.
#include "practice/equation_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "explain/explained_run.h"

namespace {
TEST(RandomStream, IsSplitMix64) {
  // The first outputs of SplitMix64 from 0 and from 1234567, as its reference code gives them.
  RandomStream zero{0};
  EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ULL);
  RandomStream other{1234567};
  EXPECT_EQ(other.next(), 6457827717110365317ULL);
  EXPECT_EQ(other.next(), 3203168211198807973ULL);
}

TEST(EquationGenerator, ASeedGivesTheSameEquationsOnEveryBuild) {
  // Pinned: a change here changes every class's shared worksheets.
  const struct {
    int level;
    std::uint64_t seed;
    std::vector<std::string> equations;
  } cases[] = {
      {1, 7, {"3*8*5=", "4*7/8=", "5*6/3*2="}},
      {2, 7, {"3-0-(5+2)*1=", "3-2*(6*8*3)=", "8/(4*2-1+3)="}},
      {3, 7, {"(3+6+1)/9*(4+3)=", "2+1/1*(0-1)=", "7/(8*3)-1-8="}},
      {4, 7, {"8/(4/(0-3)-6)/1*+8=", "6/(0-(5+7))-9-5=", "6*6*(7-/0+(5-8))/1="}},
  };
  for (const auto& c : cases) {
    RandomStream stream{c.seed};
    std::vector<std::string> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(generateEquation(c.level, stream));
    EXPECT_EQ(drawn, c.equations) << "level " << c.level;
  }
}

enum class Kind {
  Sound,
  OperatorAfterOperator,
  UnmatchedBracket,
  MissingEquals,
  InvalidCharacter,
  TooShort,
  MissingOperand,
  DivisionByZero
};

// What the real run of an equation says of it, and what the equation holds.
struct Marks {
  int depth = 0;
  std::string operators;
  bool low = false;    // + or -
  bool high = false;   // * or /
  bool chain = false;  // - or /, a digit, an operator of the same priority
  Kind kind = Kind::Sound;
  std::optional<int> result;
  std::string onp;  // the whole ONP string of its conversion
};

// The fault the validator found at `position` (from 1), told from the equation alone.
Kind rejectedAs(const std::string& e, int position) {
  const char c = e[position - 1];
  if (e.size() <= 1) return Kind::TooShort;
  if (std::string_view("0123456789+-*/()=").find(c) == std::string_view::npos)
    return Kind::InvalidCharacter;
  if (c == ')') return Kind::UnmatchedBracket;
  const auto isOperator = [](char x) {
    return std::string_view("+-*/").find(x) != std::string_view::npos;
  };
  if (isOperator(c) && position >= 2 && isOperator(e[position - 2]))
    return Kind::OperatorAfterOperator;
  return Kind::MissingEquals;
}

Marks marksOf(const std::string& equation) {
  Marks m;
  int depth = 0;
  for (std::size_t i = 0; i < equation.size(); ++i) {
    const char c = equation[i];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    m.depth = std::max(m.depth, depth);
    if (std::string_view("+-*/").find(c) == std::string_view::npos) continue;
    m.operators += c;
    (c == '+' || c == '-' ? m.low : m.high) = true;
    const std::string_view same = c == '-' ? "+-" : "*/";
    m.chain = m.chain || ((c == '-' || c == '/') && i + 2 < equation.size() &&
                          same.find(equation[i + 2]) != std::string_view::npos);
  }
  std::vector<int> values;  // the value stack before the step
  for (const ExplainedStep& step : explainRun(RunOptions{equation, 0, 0, 0})) {
    if (step.faultPosition > 0) m.kind = rejectedAs(equation, step.faultPosition);
    if (step.operationFailed)
      m.kind = step.character == '/' && values.size() >= 2 && values.back() == 0
                   ? Kind::DivisionByZero
                   : Kind::MissingOperand;
    if (step.stage == "conversion") m.onp = step.onp;
    if (step.valueStack) values = step.stack;
    if (step.finished) m.result = step.result;
  }
  return m;
}

// The brackets of `e` that could go without changing its ONP string.
int needlessBrackets(const std::string& e, const std::string& onp) {
  int needless = 0;
  for (std::size_t open = 0; open < e.size(); ++open) {
    if (e[open] != '(') continue;
    std::size_t close = open;
    for (int depth = 0; close < e.size(); ++close) {
      depth += e[close] == '(' ? 1 : e[close] == ')' ? -1 : 0;
      if (depth == 0) break;
    }
    std::string without = e;
    without.erase(close, 1);
    without.erase(open, 1);
    needless += marksOf(without).onp == onp;
  }
  return needless;
}

// What 1,000 seeds give at one level.
struct Ranges {
  int equations = 0;
  int results = 0;
  int zeros = 0;
  std::map<char, int> operators;
  int operatorCount = 0;
  int needless = 0;
  int deepest = 0;
  std::map<Kind, int> kinds;
};

constexpr int kSeeds = 1000;

Ranges rangesOf(int level) {
  Ranges r;
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    RandomStream stream{seed};
    const std::string e = generateEquation(level, stream);
    const Marks m = marksOf(e);
    SCOPED_TRACE(e);
    ++r.equations;
    r.results += m.result.has_value();
    r.zeros += m.result == 0;
    for (char c : m.operators) ++r.operators[c];
    r.operatorCount += static_cast<int>(m.operators.size());
    if (m.kind == Kind::Sound) r.needless += needlessBrackets(e, m.onp);
    r.deepest = std::max(r.deepest, m.depth);
    ++r.kinds[m.kind];
    const int count = static_cast<int>(m.operators.size());
    switch (level) {
      case 1:
        EXPECT_TRUE(count >= 2 && count <= 3 && m.depth == 0 && m.low != m.high);
        break;
      case 2:
        EXPECT_TRUE(count >= 3 && count <= 4 && m.depth <= 1 && m.low && m.high);
        break;
      case 3:
        EXPECT_TRUE(count >= 4 && count <= 6 && m.depth >= 1 && m.chain);
        break;
      default:
        // A fault may add an operator or take the whole equation but a digit away.
        if (m.kind != Kind::TooShort && m.kind != Kind::UnmatchedBracket) {
          EXPECT_TRUE(count >= 4 && count <= 9 && m.depth >= 2 && m.depth <= 3);
        }
    }
    if (level < 4) {
      EXPECT_EQ(m.kind, Kind::Sound);
    }
  }
  return r;
}

class GeneratorRanges : public testing::TestWithParam<int> {};

TEST_P(GeneratorRanges, HoldOverAThousandSeeds) {
  const int level = GetParam();
  const Ranges r = rangesOf(level);
  // At most 10 % of the results are 0, so that 0 is seldom a safe guess.
  EXPECT_LE(r.zeros * 10, r.results);
  if (level >= 2) {
    for (char op : std::string("+-*/")) {
      SCOPED_TRACE(op);
      EXPECT_GE(r.operators.at(op) * 100, r.operatorCount * 15);
      EXPECT_LE(r.operators.at(op) * 100, r.operatorCount * 35);
    }
  }
  // Every bracket changes the conversion.
  EXPECT_EQ(r.needless, 0);
  if (level < 4) return;
  const auto count = [&](Kind kind) { return r.kinds.contains(kind) ? r.kinds.at(kind) : 0; };
  EXPECT_EQ(r.deepest, 3);
  for (Kind kind : {Kind::OperatorAfterOperator, Kind::UnmatchedBracket, Kind::MissingEquals,
                    Kind::InvalidCharacter, Kind::TooShort, Kind::MissingOperand})
    EXPECT_GT(count(kind), 0) << static_cast<int>(kind);
  EXPECT_LE(count(Kind::DivisionByZero) * 100, r.equations * 15);
  // Most are sound: a fault or a division by zero is the exception.
  EXPECT_GT(count(Kind::Sound) * 2, r.equations);
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratorRanges, testing::Values(1, 2, 3, 4));
}  // namespace
