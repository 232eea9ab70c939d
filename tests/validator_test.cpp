#include "stages/validator.h"

#include <cctype>

#include "memory_screen.h"

namespace {
struct Case {
  std::string equation;
  bool valid;
  std::string message;  // row 3 from column 15; empty for a valid equation
  int failingIndex;     // the character named, or -1
  int delays;           // validation delays waited
};

void PrintTo(const Case& test, std::ostream* out) {
  *out << '"' << test.equation << '"';
}

const int kDelay = 10;

const Case kCases[] = {
    {"", false, "Invalid formula (too short)", -1, 0},
    {"7", false, "Invalid formula (too short)", -1, 0},
    {"=", false, "Invalid formula (too short)", -1, 0},
    {"2++3=", false, "Invalid character '+' at position 3 (cannot use operator as element)", 2, 2},
    {"2+3)=", false, "Invalid character ')' at position 4 (brackets do not match)", 3, 3},
    {")(", false, "Invalid character ')' at position 1 (brackets do not match)", 0, 0},
    {"2 + 3=", false, "Invalid character ' ' at position 2 (not present in charset)", 1, 1},
    {"2.5=", false, "Invalid character '.' at position 2 (not present in charset)", 1, 1},
    {"x=", false, "Invalid character 'x' at position 1 (not present in charset)", 0, 0},
    {"1\xe9=", false, "Invalid character '\xe9' at position 2 (not present in charset)", 1, 1},
    {"2+3", false, "Invalid character '3' at position 3 (missing equation mark '=')", 2, 3},
    {"2=3", false, "Invalid character '3' at position 3 (missing equation mark '=')", 2, 3},
    {"2++x", false, "Invalid character '+' at position 3 (cannot use operator as element)", 2, 2},
    {"5=", true, "", -1, 2},
    {"-5=", true, "", -1, 3},
    {"(-5)=", true, "", -1, 5},
    {"(2+3=", true, "", -1, 5},
    {"((1=", true, "", -1, 4},
    {"2=3=", true, "", -1, 4},
    {"==", true, "", -1, 2},
    {"(=", true, "", -1, 2},
    {"+=", true, "", -1, 2},
    {"2+=", true, "", -1, 3},
    {"(2+3)*4=", true, "", -1, 8},
};
}  // namespace

class Validator : public OnMemoryDevice, public ::testing::WithParamInterface<Case> {
 protected:
  // What the driver has drawn when it calls the validator.
  void drawRowOne(const std::string& equation) {
    color(7, 0);
    gotoxy(51, 1);
    print(equation);
    gotoxy(static_cast<int>(equation.size()) + 52, 1);
    print("(checking...)");
  }
};

TEST_P(Validator, VerdictMessageAndCells) {
  const Case& test = GetParam();
  const int length = static_cast<int>(test.equation.size());
  drawRowOne(test.equation);
  EXPECT_EQ(validate(test.equation, kDelay), test.valid);
  EXPECT_EQ(device.waitedMilliseconds(), test.delays * kDelay);
  EXPECT_EQ(row(3, 15), test.message);
  if (test.valid) {
    // Every character in light green; the last caret blanked; the label in green.
    EXPECT_EQ(colours(1, 51, 50 + length), std::string(length, 'G'));
    EXPECT_EQ(cells(2, 50, 51 + length), std::string(length + 2, ' '));
    EXPECT_EQ(cells(1, length + 52, length + 64), "(success)    ");
    EXPECT_EQ(colours(1, length + 52, length + 64), std::string(13, 'g'));
    EXPECT_EQ(colourLeftInForce(), "g");
    return;
  }
  EXPECT_EQ(cells(1, length + 52, length + 64), "(failure)    ");
  EXPECT_EQ(colours(1, length + 52, length + 64), std::string(13, 'r'));
  EXPECT_EQ(colourLeftInForce(), ".");
  if (test.failingIndex < 0) {  // too short: the whole equation in red, no caret
    EXPECT_EQ(colours(1, 51, 50 + length), std::string(length, 'R'));
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(colours(3, 15, 41), std::string(27, 'r'));
    return;
  }
  const int i = test.failingIndex;
  // Scanned characters in green, the one named in red with its caret, the rest untouched.
  EXPECT_EQ(colours(1, 51, 50 + length),
            std::string(i, 'G') + 'R' + std::string(length - i - 1, '.'));
  EXPECT_EQ(cells(2, 50 + i, 51 + i), " ^");
  EXPECT_EQ(colours(2, 51 + i, 51 + i), "R");
  EXPECT_EQ(row(2), std::string(51 + i, ' ') + "^");
  // The fixed text in red, the character and the position in light red.
  const std::string position = std::to_string(i + 1);
  const int reasonLength =
      static_cast<int>(test.message.size()) - 34 - static_cast<int>(position.size());
  EXPECT_EQ(colours(3, 15, 14 + static_cast<int>(test.message.size())),
            std::string(19, 'r') + "R" + std::string(14, 'r') + std::string(position.size(), 'R') +
                std::string(reasonLength, 'r'));
}

// Names each case by its equation, with characters that a test name cannot hold spelled out.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (unsigned char c : info.param.equation) {
    if (std::isalnum(c)) {
      name += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      name += 'x';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Validator, ::testing::ValuesIn(kCases), caseName);
