#include "console/heap_panel.h"

#include "memory_screen.h"
#include "run/driver.h"

class HeapPanel : public OnPanel {
 protected:
  std::string panelColours(int y) const { return colours(y, 1, 13); }
};

TEST_F(HeapPanel, AtDepthZeroTheBarIsUnderTheTitle) {
  heapPointer(0);
  EXPECT_EQ(cells(0, 0, 0), "0");
  EXPECT_EQ(panel(3), "#MEMORY HEAP#");
  EXPECT_EQ(panelColours(3), "#ttttttttttt#");
  EXPECT_EQ(panel(4), ">           <");
  EXPECT_EQ(panelColours(4), "byyyyyyyyyyyb");
  EXPECT_EQ(panel(5), "             ");  // repainted: frame blanks in green, red on black inside
  EXPECT_EQ(panelColours(5), "#rrrrrrrrrrr#");
  EXPECT_EQ(panelColours(6), "#           #");  // left alone
  EXPECT_EQ(attr(0, 0), 0x07);                  // the depth takes the colour in force
  // The cursor is left just after the bar's last blank, on its '<', with the blanks' colour in
  // force: the next text lands there in it.
  print("x");
  EXPECT_EQ(cells(4, 12, 13), " x");
  EXPECT_EQ(colours(4, 13, 13), "y");
}

TEST_F(HeapPanel, TheRowAboveTheBarKeepsItsEntryInRedOnBlack) {
  heapPointer(0);
  gotoxy(2, 4);
  color(6, 13);
  print("+");
  heapPointer(1);
  EXPECT_EQ(panel(4), " +           ");
  EXPECT_EQ(panelColours(4), "#rrrrrrrrrrr#");
  EXPECT_EQ(panel(5), ">           <");
  EXPECT_EQ(panelColours(6), "#rrrrrrrrrrr#");
}

TEST_F(HeapPanel, ARepaintWipesTheOldBarBelowAndAbove) {
  heapPointer(1);
  heapPointer(2);  // the old bar on row 5 is now the row above
  EXPECT_EQ(panel(5), "             ");
  EXPECT_EQ(panelColours(5), "#rrrrrrrrrrr#");
  EXPECT_EQ(panel(6), ">           <");
  heapPointer(1);  // and back up: row 6 is now the row below
  EXPECT_EQ(panel(6), "             ");
  EXPECT_EQ(panelColours(6), "#rrrrrrrrrrr#");
  EXPECT_EQ(panel(5), ">           <");
}

TEST_F(HeapPanel, ADepthNumberBlanksTheDigitsOfALongerOneBefore) {
  heapPointer(10);
  color(6, 13);
  heapPointer(9);
  EXPECT_EQ(cells(0, 0, 2), "9  ");
  EXPECT_EQ(colours(0, 0, 1), "yy");  // the blank takes the colour of the number
  heapPointer(123);
  heapPointer(1);
  EXPECT_EQ(cells(0, 0, 3), "1   ");
}

TEST_F(HeapPanel, TheRowsNextToTheBarAtTheFramesBottomEdge) {
  struct Case {
    int depth;
    int row;
    std::string cells;
    std::string colours;
  };
  const std::string repainted = "#rrrrrrrrrrr#";  // green frame blanks, red on black inside
  const std::string belowTheFrame = ".rrrrrrrrrrr.";
  const Case cases[] = {
      {23, 27, ">           <", "byyyyyyyyyyyb"},
      {23, 28, "#############", "#############"},  // the bottom edge comes back whole
      {24, 28, ">           <", "byyyyyyyyyyyb"},
      {24, 29, "             ", belowTheFrame},
      {25, 28, " ########### ", repainted},  // the row above the bar, as inside the frame
      {26, 29, "             ", belowTheFrame},
      {26, 31, "             ", belowTheFrame},
      {27, 32, "             ", belowTheFrame},  // repainted at every depth
      {28, 31, "             ", belowTheFrame},
      {28, 33, "             ", belowTheFrame},
  };
  for (const Case& test : cases) {
    device = StepScreens();
    drawFrame();
    heapPointer(test.depth + 1);  // a bar below, which the repaint must wipe
    heapPointer(test.depth);
    EXPECT_EQ(panel(test.row), test.cells) << "depth " << test.depth << " row " << test.row;
    EXPECT_EQ(panelColours(test.row), test.colours)
        << "depth " << test.depth << " row " << test.row;
  }
}

TEST(CheckChar, TheBlankClassIsTheSpaceAndCodeZero) {
  EXPECT_TRUE(checkChar(' ', kBlank));
  EXPECT_TRUE(checkChar('\0', kBlank));  // what a failed read gives
  for (char c : {'7', '+', '#', 'a'}) EXPECT_FALSE(checkChar(c, kBlank)) << c;
  EXPECT_FALSE(checkChar(' ', 0));  // a number that names no class
}
