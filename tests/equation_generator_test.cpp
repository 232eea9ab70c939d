// Generated equations: the same seed gives the same equations, and each level holds its marks
// over many seeds, checked against the real run of each equation.
#include "practice/equation_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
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
      {2, 7, {"(5*5)-0+0=", "3-0-(5+2)*1=", "3-2*(6*8*3)="}},
      {3, 7, {"4*((0-0*4)+3)/4/9=", "0-1/2/(9/7)=", "(4-5)/6/(7/6*3)="}},
      {4, 7, {"((1*5)*8)/0/(7/(4-7))/3=", "(0*(6*4*0))-9-(2-8+1)=", "((2+7)+9/0)-(9*1)-7-8="}},
  };
  for (const auto& c : cases) {
    RandomStream stream{c.seed};
    std::vector<std::string> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(generateEquation(c.level, stream));
    EXPECT_EQ(drawn, c.equations) << "level " << c.level;
  }
}

// What the real run of an equation says of it, and what the equation holds.
struct Marks {
  int operators = 0;
  int depth = 0;
  bool low = false;    // + or -
  bool high = false;   // * or /
  bool chain = false;  // - or / twice with one digit between
  bool rejected = false;
  bool failed = false;
};

Marks marksOf(const std::string& equation) {
  Marks m;
  int depth = 0;
  for (std::size_t i = 0; i < equation.size(); ++i) {
    const char c = equation[i];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    m.depth = std::max(m.depth, depth);
    if (std::string_view("+-*/").find(c) == std::string_view::npos) continue;
    ++m.operators;
    (c == '+' || c == '-' ? m.low : m.high) = true;
    m.chain =
        m.chain || ((c == '-' || c == '/') && i + 2 < equation.size() && equation[i + 2] == c);
  }
  for (const ExplainedStep& step : explainRun(RunOptions{equation, 0, 0, 0})) {
    m.rejected = m.rejected || step.faultPosition > 0;
    m.failed = m.failed || step.operationFailed;
  }
  return m;
}

TEST(EquationGenerator, EachLevelHoldsItsMarksOverManySeeds) {
  constexpr int kSeeds = 300;
  int faults = 0;
  int divisions = 0;
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    for (int level = 1; level <= 4; ++level) {
      RandomStream stream{seed};
      const std::string e = generateEquation(level, stream);
      const Marks m = marksOf(e);
      SCOPED_TRACE(e);
      if (!m.rejected) {
        EXPECT_EQ(e.back(), '=');
      }
      switch (level) {
        case 1:
          EXPECT_TRUE(m.operators >= 2 && m.operators <= 3 && m.depth == 0 && m.low != m.high);
          break;
        case 2:
          EXPECT_TRUE(m.operators >= 3 && m.operators <= 4 && m.depth <= 1 && m.low && m.high);
          break;
        case 3:
          EXPECT_TRUE(m.operators >= 4 && m.operators <= 6 && m.depth >= 1 && m.chain);
          break;
        default:
          // A fault adds an operator or a bracket, or takes the '=' away.
          EXPECT_TRUE(m.operators >= 5 && m.operators <= 9 && m.depth == 2 && m.chain);
          faults += m.rejected;
          divisions += m.failed;
      }
      if (level < 4) {
        EXPECT_FALSE(m.rejected || m.failed);
      }
    }
  }
  // Level 4 sometimes has a fault or a division by zero, most often neither.
  EXPECT_GT(faults, kSeeds / 8);
  EXPECT_GT(divisions, kSeeds / 8);
  EXPECT_GT(kSeeds - faults - divisions, kSeeds / 3);
}
}  // namespace
