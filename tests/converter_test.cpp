/*
 * Converts equations to ONP on a screen held in memory and checks the returned text together with
 * the drawing. Entry n of the stack is drawn on row n + 3 of the panel in columns 1 to 13,
 * normally with a bar one row below the newest, and the ONP grows on row 3 from column 42. Within
 * a test, calls draw on the same screen unless a fresh device is put in force, so the panel checks
 * read what the last call left.
 */
#include "stages/converter.h"

#include "memory_screen.h"
#include "run/driver.h"

TEST(Priority, MultiplicationAndDivisionRankAboveAdditionAndSubtraction) {
  EXPECT_EQ(priority('*'), 2);
  EXPECT_EQ(priority('/'), 2);
  EXPECT_EQ(priority('+'), 1);
  EXPECT_EQ(priority('-'), 1);
  for (char c : {'(', ')', '=', '7', '\0'}) EXPECT_EQ(priority(c), 0);
}

using Converter = OnPanel;

TEST_F(Converter, EquationsToOnp) {
  // Equal priorities pop the earlier operator first, so 1-2-3 gives 12-3-. The conversion ends at
  // the first '=', and a '(' still on the stack there goes out with the operators: (1+2= gives
  // 12+(.
  const std::pair<std::string, std::string> cases[] = {
      {"2+3*4=", "234*+"},
      {"2*3+4=", "23*4+"},
      {"(2+3)*4=", "23+4*"},
      {"(2*3+4)=", "23*4+"},
      {"(2+3*4)=", "234*+"},
      {"1+2*3-4/2=", "123*+42/-"},
      {"2*(3+4)-5/(6-1)=", "234+*561-/-"},
      {"9-(8-(7-6))=", "9876---"},
      {"5*(4-(3+2)*1)=", "5432+1*-*"},
      {"((((1))))=", "1"},
      {"1-2-3=", "12-3-"},
      {"8/4/2=", "84/2/"},
      {"12+34=", "1234+"},
      {"1+2=3=", "12+"},
      {"-5=", "5-"},
      {"2+=", "2+"},
      {"(=", "("},
      {"(1+2=", "12+("},
      {"2*(3+4=", "234+(*"},
      {"((1+2)*3=", "12+3*("},
      {"==", ""},
      {"()=", ""},
      {"1*2-3*4+5/6=", "12*34*-56/+"},
  };
  for (const auto& [equation, onp] : cases) {
    MemoryDevice fresh;
    UseDevice use(fresh);
    EXPECT_EQ(stringToONP(equation, 0), onp) << equation;
    // The cell after the ONP must be untouched, which shows that nothing longer was drawn; a
    // screen reused from the case before could hold its characters there.
    EXPECT_EQ(fresh.screen().cell(42 + static_cast<int>(onp.size()), 3).written, false);
    std::string shown;
    for (std::size_t j = 0; j < onp.size(); ++j) shown += fresh.screen().cell(42 + j, 3).ch;
    EXPECT_EQ(shown, onp) << equation;
  }
}

TEST_F(Converter, WorkedExample) {
  EXPECT_EQ(stringToONP("(2+3)*4=", 10), "23+4*");
  // At the pause of each character, and of the two waits at the '=': the last number printed
  // there takes the colour in force, 6 on 13 after an entry was blanked at the '='.
  EXPECT_EQ(depthsAtPauses(), "1. 1. 2. 2. 1. 1. 1. 1y 0. ");
  // Seven characters come before the '=' and wait 10 ms each; the '=' has its two fixed waits
  // instead.
  EXPECT_EQ(device.waitedMilliseconds(), 7 * 10 + 500 + 1000);
  EXPECT_EQ(row(3, 42), "23+4*");
  EXPECT_EQ(colours(3, 42, 46), ".....");
  EXPECT_EQ(row(2, 14), "");  // the caret under the closing '=' is removed
  EXPECT_EQ(panel(4), ">           <");
  EXPECT_EQ(colours(4, 1, 13), "byyyyyyyyyyyb");
  EXPECT_EQ(panel(5), "             ");
  EXPECT_EQ(colours(5, 1, 13), "#rrrrrrrrrrr#");
  EXPECT_EQ(colourLeftInForce(), "y");
}

TEST_F(Converter, APopLoopHidesTheEntryBelow) {
  stringToONP("(1*2+", 0);               // stops after the '+', before any '='
  EXPECT_EQ(panel(4), "             ");  // the '(' is still on the stack but not shown
  EXPECT_EQ(panel(5), " +           ");
  EXPECT_EQ(colours(5, 2, 2), "y");
  EXPECT_EQ(panel(6), ">           <");
}

TEST_F(Converter, APopLoopDownToTheBottomLeavesTheTitleAlone) {
  EXPECT_EQ(stringToONP("2*3+4=", 0), "23*4+");
  // The '*' is entry 1 on row 4, so the row of an entry below it would be row 3, the title.
  EXPECT_EQ(panel(3), "#MEMORY HEAP#");
  EXPECT_EQ(colours(3, 1, 13), "#ttttttttttt#");
}

TEST_F(Converter, TheBarStaysOneRowOffAfterABracket) {
  stringToONP("((((1))))", 0);
  EXPECT_EQ(panel(5), ">           <");
  EXPECT_EQ(cells(0, 0, 0), "1");
  stringToONP("((((1))))=", 0);
  EXPECT_EQ(panel(4), ">           <");
  EXPECT_EQ(cells(0, 0, 0), "0");
}

TEST_F(Converter, ABarIsLeftBehindAfterTwoPops) {
  EXPECT_EQ(stringToONP("1-2*(3)+4=", 0), "123*-4+");
  EXPECT_EQ(panel(4), ">           <");
  EXPECT_EQ(panel(7), ">           <");
}

TEST_F(Converter, TheCaretStaysUnderAFirstEqualsMarkThatIsNotTheLast) {
  EXPECT_EQ(stringToONP("1+2=3=", 0), "12+");
  // The equation starts at column 51, so its first '=', at index 3, has its caret at column 54.
  EXPECT_EQ(row(2, 14), std::string(54 - 14, ' ') + "^");
  EXPECT_EQ(colours(2, 56, 56), "r");
}

TEST_F(Converter, The24thEntryMeetsTheBottomEdge) {
  stringToONP(std::string(24, '('), 0);
  EXPECT_EQ(panel(27), " (           ");
  EXPECT_EQ(panel(28), ">           <");
}

TEST_F(Converter, ADeepStackEndsWithOneBarAndAWholeFrame) {
  // 30 brackets reach row 33, past the frame's edge on row 28, and ten are enough for a second
  // digit in the corner.
  for (const std::string& equation :
       {std::string(30, '(') + "1" + std::string(30, ')') + "=",
        std::string(25, '(') + "1=", std::string("((((((((((1))))))))))=")}) {
    device = StepScreens();
    drawFrame();
    stringToONP(equation, 0);
    int bars = 0;
    for (int y = 0; y < device.screen().rowCount(); ++y) bars += cells(y, 1, 1) == ">";
    EXPECT_EQ(bars, 1) << equation;
    EXPECT_EQ(panel(4), ">           <") << equation;
    EXPECT_EQ(panel(28), "#############") << equation;
    EXPECT_EQ(colours(28, 1, 13), "#############") << equation;
    EXPECT_EQ(row(0), "0") << equation;  // no digit of a deeper number is left in the corner
  }
}

TEST_F(Converter, TheStackGrowsPastAHundredEntries) {
  const std::string open(110, '(');
  EXPECT_EQ(stringToONP(open + "1" + std::string(110, ')') + "=", 0), "1");
  EXPECT_EQ(stringToONP(open + "1=", 0), "1" + open);
  MemoryDevice fresh;
  UseDevice use(fresh);
  // Without a '=' or a ')' nothing is popped, so the last entry and the bar stay to be read.
  stringToONP(open, 0);
  EXPECT_EQ(fresh.screen().cell(2, 113).ch, '(');  // entry 110 on row 113, below the frame
  EXPECT_EQ(fresh.screen().cell(2, 113).attribute, 0xD6);
  EXPECT_EQ(fresh.screen().cell(1, 114).ch, '>');
}
