#include "stages/evaluator.h"

#include <climits>

#include "memory_screen.h"
#include "run/driver.h"

TEST(ApplyOperator, ThirtyTwoBitArithmetic) {
  struct Case {
    char op;
    int left, right, result;
  };
  const Case cases[] = {
      {'+', 2, 3, 5},
      {'-', 9, 2, 7},
      {'*', -9, 9, -81},
      {'/', 7, 2, 3},
      {'/', -7, 2, -3},
      {'/', 0, 5, 0},
      {'+', INT_MAX, 1, INT_MIN},
      {'-', INT_MIN, 1, INT_MAX},
      {'*', 387420489, 9, -808182895},  // 9^10 wraps around
      {'*', INT_MIN, -1, INT_MIN},
      {'/', INT_MIN, -1, INT_MIN},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(applyOperator(test.op, test.left, test.right), test.result)
        << test.left << test.op << test.right;
  }
}

using Evaluator = OnPanel;

// The whole program on one equation: what row 5 says at the end.
TEST_F(Evaluator, EquationsToResults) {
  const std::pair<std::string, std::string> cases[] = {
      {"(2+3)*4=", "RESULT: 20"},
      {"9-2=", "RESULT: 7"},
      {"8/2=", "RESULT: 4"},
      {"7/2=", "RESULT: 3"},
      {"(0-7)/2=", "RESULT: -3"},
      {"0/5=", "RESULT: 0"},
      {"23=", "RESULT: 3"},
      {"12+3=", "RESULT: 5"},
      {"7=", "RESULT: 7"},
      {"(2+3=", "RESULT: 5"},
      {"(0-9)*9+1=", "RESULT: -80"},
      {"9*9*9*9*9*9*9*9*9*9=", "RESULT: -808182895"},
      {"(0-8)*8*8*8*8*8*8*8*8*8*2/(0-1)=", "RESULT: -2147483648"},
      {"8/(2-2)=", "Invalid operation at position 5 (division by zero)"},
      {"-5=", "Invalid operation at position 2 (missing operand)"},
      {"2+=", "Invalid operation at position 2 (missing operand)"},
      {"+=", "Invalid operation at position 1 (missing operand)"},
      {"==", "RESULT: (no value)"},
      {"()=", "RESULT: (no value)"},
      {"(=", "RESULT: (no value)"},
  };
  for (const auto& [equation, outcome] : cases) {
    MemoryDevice fresh;
    EXPECT_EQ(runOn(fresh, {equation, 0, 0, 0}), 0);
    std::string row5;
    for (int x = 15; x < 15 + static_cast<int>(outcome.size()) + 2; ++x)
      row5 += fresh.screen().cell(x, 5).ch;
    EXPECT_EQ(row5, outcome + "  ") << equation;
    EXPECT_EQ(fresh.keyWaits(), 2) << equation;
    EXPECT_EQ(fresh.runsEnded(), 1) << equation;
  }
}

TEST_F(Evaluator, WorkedExample) {
  EXPECT_EQ(calculateONP("23+4*", 10), 20);
  // A digit step prints its depth in 7 on 0, an operator step in 6 on 13.
  EXPECT_EQ(depthsAtPauses(), "1. 2. 1y 2. 1y ");
  EXPECT_EQ(device.waitedMilliseconds(), 50);
  EXPECT_EQ(row(5, 15), "RESULT: 20");
  EXPECT_EQ(colours(5, 15, 24), "..........");  // an operator came last: 7 on 0
  EXPECT_EQ(colours(3, 42, 46), "GGGGG");
  EXPECT_EQ(row(4, 40), "      ^");  // the last caret written at column 45
  EXPECT_EQ(panel(4), " 20          ");
  EXPECT_EQ(colours(4, 1, 13), "#yyrrrrrrrrr#");
  EXPECT_EQ(panel(5), ">           <");
}

TEST_F(Evaluator, ASingleDigitResultTakesTheColourOfTheBar) {
  EXPECT_EQ(calculateONP("7", 0), 7);
  EXPECT_EQ(colours(5, 15, 23), "yyyyyyyyy");
}

TEST_F(Evaluator, AnOpenBracketOnlyCostsItsWait) {
  EXPECT_EQ(calculateONP("23+(", 10), 5);
  EXPECT_EQ(device.waitedMilliseconds(), 40);
  EXPECT_EQ(cells(4, 44, 45), " ^");
  EXPECT_EQ(colours(4, 45, 45), ".");  // left in force by the '+' step
  EXPECT_EQ(colours(3, 45, 45), " ");  // the '(' is not marked
}

TEST_F(Evaluator, AResultOfSeveralCharactersIsWipedWhole) {
  EXPECT_EQ(calculateONP("09-9*1+", 0), -80);
  EXPECT_EQ(panel(4), " -80         ");
}

TEST_F(Evaluator, DivisionByZeroStopsAtTheDivision) {
  EXPECT_EQ(calculateONP("822-/", 10), 0);
  EXPECT_EQ(device.waitedMilliseconds(), 40);  // no wait after the '/'
  EXPECT_EQ(cells(3, 48, 56), "(failure)");
  EXPECT_EQ(colours(3, 48, 56), "rrrrrrrrr");
  EXPECT_EQ(colours(3, 46, 46), "R");
  EXPECT_EQ(cells(4, 45, 46), " ^");
  EXPECT_EQ(colours(4, 46, 46), "R");
  EXPECT_EQ(row(5, 15), "Invalid operation at position 5 (division by zero)");
  EXPECT_EQ(colours(5, 15, 64), std::string(30, 'r') + "R" + std::string(19, 'r'));
  EXPECT_EQ(colourLeftInForce(), ".");
  EXPECT_EQ(panel(4), " 8           ");
  EXPECT_EQ(panel(5), " 0           ");
  EXPECT_EQ(panel(6), ">           <");
}

TEST_F(Evaluator, TheStackGrowsPastAHundredValues) {
  const std::string digits(120, '1');
  EXPECT_EQ(calculateONP(digits + std::string(119, '+'), 0), 120);
  EXPECT_EQ(row(5, 15), "RESULT: 120");
}

TEST_F(Evaluator, TheWholeFinalScreenOfADivisionByZero) {
  runEquation({"8/(2-2)=", 0, 0, 0});
  const std::string frameRow = " #           #";
  EXPECT_EQ(row(0), "2");
  EXPECT_EQ(row(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: 8/(2-2)= (success)");
  EXPECT_EQ(row(2), frameRow);
  EXPECT_EQ(row(3), " #MEMORY HEAP# EQUATION CONVERTED TO ONP: 822-/ (failure)");
  EXPECT_EQ(row(4), "  8                                           ^");
  EXPECT_EQ(row(5), "  0            Invalid operation at position 5 (division by zero)");
  EXPECT_EQ(row(6), " >           <");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(row(8), "");
  for (int y = 9; y <= 27; ++y) EXPECT_EQ(row(y), frameRow) << y;
  EXPECT_EQ(row(28), " #############");
  EXPECT_EQ(device.screen().lowestWrittenRow(), 28);

  const std::string repainted = "#rrrrrrrrrrr#";  // green frame blanks, red-on-black inside
  EXPECT_EQ(colours(0, 0, 1), "y ");
  EXPECT_EQ(colours(1, 0, 73), " #ttttttttttt# " + std::string(36, '.') + std::string(8, 'G') +
                                   " " + std::string(13, 'g') + " ");
  EXPECT_EQ(colours(2, 0, 59), " #           #" + std::string(36, ' ') + "........r ");
  EXPECT_EQ(colours(3, 0, 57), " #ttttttttttt# " + std::string(27, '.') + "GGGGR rrrrrrrrr ");
  EXPECT_EQ(colours(4, 0, 47), " " + repainted + std::string(27, ' ') + "GGGGRR ");
  EXPECT_EQ(colours(5, 0, 65),
            " #yrrrrrrrrrr# " + std::string(30, 'r') + "R" + std::string(19, 'r') + " ");
  EXPECT_EQ(colours(6, 0, 14), " byyyyyyyyyyyb ");
  EXPECT_EQ(colours(7, 0, 14), " " + repainted + " ");
  EXPECT_EQ(colours(8, 0, 14), " " + repainted + " ");
  EXPECT_EQ(colours(9, 0, 14), " #           # ");
  EXPECT_EQ(colours(28, 0, 14), " ############# ");
}
