// The explanation of each step, as the stages report it through the console layer: runs of the
// real program on the memory device, the steps picked by their names.
#include "steps/explanation.h"

#include <gtest/gtest.h>

#include "step_screens.h"

namespace {
struct Case {
  std::string equation;
  std::string step;         // its name as describeStep gives it, or "end": the final key wait
  std::string explanation;  // of every step of that name, joined by " / "
};

void PrintTo(const Case& test, std::ostream* out) {
  *out << '"' << test.equation << "\" " << test.step;
}

std::string explanationsOf(const std::string& equation, const std::string& step) {
  StepScreens device(0, true);
  runOn(device, {equation, 0, 0, 0});
  if (step == "end") return device.steps.back().explanation;
  std::string found;
  for (const StepScreens::Step& kept : device.steps) {
    if (kept.name != step || kept.delay == StepScreens::kKeyWait) continue;
    if (!found.empty()) found += " / ";
    found += kept.explanation;
  }
  return found;
}

class Explanation : public ::testing::TestWithParam<Case> {};

TEST_P(Explanation, SaysWhatTheStepDoesAndWhy) {
  EXPECT_EQ(explanationsOf(GetParam().equation, GetParam().step), GetParam().explanation);
}

const Case kConversion[] = {
    {"2+3*4=", "conversion 1: 2", "2 to ONP"},
    {"2+3*4=", "conversion 2: +", "push +: stack empty"},
    {"2+3*4=", "conversion 4: *", "push *: priority 2 of * > 1 of +"},
    // A lower priority sends out both operators, an equal one the one before it.
    {"2+3*4-5=", "conversion 6: -",
     "pop * to ONP: priority 2 of * >= 1 of -; pop + to ONP: priority 1 of + >= 1 of -; push -: stack "
     "empty"},
    {"1-2+3=", "conversion 4: +", "pop - to ONP: priority 1 of - >= 1 of +; push +: stack empty"},
    {"8/4*2=", "conversion 4: *", "pop / to ONP: priority 2 of / >= 2 of *; push *: stack empty"},
    {"(1*2+3)=", "conversion 5: +",
     "pop * to ONP: priority 2 of * >= 1 of +; push +: priority 1 of + > 0 of ("},
    {"(2+3)*4=", "conversion 1: (", "push ("},
    {"(2+3)*4=", "conversion 3: +", "push +: priority 1 of + > 0 of ("},
    {"(2+3)*4=", "conversion 5: )", "pop + to ONP: above the (; remove ("},
    // At ')' each operator goes when its priority is higher than the one below it.
    {"(1+2*3)=", "conversion 7: )",
     "pop * to ONP: above the (; pop + to ONP: above the (; remove ("},
    {"((1))=", "conversion 4: )", "remove ("},
    // The two waits at the '='.
    {"2+3*4=", "conversion 6: =",
     "= ends the conversion; pop * to ONP; pop + to ONP / ONP string complete"},
    {"(1+2=", "conversion 5: =",
     "= ends the conversion; pop + to ONP; pop ( to ONP: the bracket is still open / ONP string "
     "complete"},
    // What follows the first = is not converted.
    {"1+2=3=", "conversion 4: =",
     "= ends the conversion: the 2 characters after it are not converted; pop + to ONP / ONP "
     "string complete"},
    {"1+2==", "conversion 4: =",
     "= ends the conversion: the character after it is not converted; pop + to ONP / ONP string "
     "complete"},
};
INSTANTIATE_TEST_SUITE_P(Conversion, Explanation, ::testing::ValuesIn(kConversion));

// 2^31, which wraps around to the most negative int.
std::string twoToThe31st() {
  std::string equation = "2";
  for (int i = 1; i < 31; ++i) equation += "*2";
  return equation;
}

const Case kEvaluation[] = {
    {"9-7=", "evaluation 1: 9", "push 9"},
    // The left operand is the deeper value.
    // - and / say which operand is the left one: the deeper value.
    {"9-7=", "evaluation 3: -", "pop 7 and 9; 9 was pushed first, so 9 - 7 = 2; push 2"},
    {"8/2=", "evaluation 3: /", "pop 2 and 8; 8 was pushed first, so 8 / 2 = 4; push 4"},
    {"(1-8)/2=", "evaluation 5: /",
     "pop 2 and -7; -7 was pushed first, so -7 / 2 = -3 (truncated toward zero); push -3"},
    {"9*9*9*9*9*9*9*9*9*9=", "evaluation 19: *",
     "pop 9 and 387420489; 387420489 * 9 = -808182895 (3486784401 wrapped around in 32 bits); "
     "push -808182895"},
    {twoToThe31st() + "/(0-1)=", "evaluation 65: /",
     "pop -1 and -2147483648; -2147483648 was pushed first, so -2147483648 / -1 = -2147483648 "
     "(2147483648 wrapped around in 32 "
     "bits); push -2147483648"},
    {"(1+2=", "evaluation 4: (", "skip (: no digit and no operator"},
    // The end: the operator's position in the equation, found from the conversion.
    {"8/(2-2)=", "end",
     "8 / 0: division by zero; the / at position 5 of the ONP string is character 2 of the "
     "equation"},
    {"(1+2)/(3-3)=", "end",
     "3 / 0: division by zero; the / at position 7 of the ONP string is character 6 of the "
     "equation"},
    {"-5=", "end",
     "- needs two values, the stack holds 1: missing operand; the - at position 2 of the ONP "
     "string is character 1 of the equation"},
    {"2*(+3)=", "end",
     "* needs two values, the stack holds 1: missing operand; the * at position 4 of the ONP "
     "string is character 2 of the equation"},
    {"2+3=", "end", "result 5: the one value on the stack"},
    {"12+34=", "end",
     "result 7 on top; 1 and 2 left on the stack beneath the result: each digit is an operand of "
     "its own, so 12 is the operands 1 and 2, and no operator used them"},
    // The values left are named as they are; the digits written together as the learner wrote
    // them.
    {"123+4=", "end",
     "result 7 on top; 1 and 2 left on the stack beneath the result: each digit is an operand of "
     "its own, so 123 is the operands 1, 2 and 3, and no operator used them"},
    {"2*34=", "end",
     "result 12 on top; 2 left on the stack beneath the result: each digit is an operand of its "
     "own, so 34 is the operands 3 and 4, and no operator used it"},
    {"(1)(2)=", "end",
     "result 2 on top; 1 left on the stack beneath the result: no operator used it"},
    {"123456=", "end",
     "result 6 on top; 5 values left on the stack beneath the result: each digit is an operand "
     "of its own, so 123456 is the operands 1, 2, 3, 4, 5 and 6, and no operator used them"},
    {"==", "end", "the stack is empty: no result"},
};
INSTANTIATE_TEST_SUITE_P(Evaluation, Explanation, ::testing::ValuesIn(kEvaluation));

const Case kValidation[] = {
    {"2+3=", "validation 1: 2", "2 may come first: a digit may come anywhere"},
    {"2+3=", "validation 2: +", "+ may come after 2: 2 is no operator"},
    {"-5=", "validation 1: -", "- may come first: no operator before it"},
    {"(-5)=", "validation 2: -", "- may come after (: ( is no operator"},
    {"(2)=", "validation 1: (", "( may come first: a bracket may open anywhere, now 1 open"},
    {"(2)=", "validation 3: )", ") may come after 2: it closes an open bracket, now 0 open"},
    {"2+3=", "validation 4: =", "= may come after 3: = may come anywhere"},
    {"2+3=", "validation", "valid: every character passed and the last one is ="},
    // Each fault: why the character may not stand there, then the fault's own message.
    {"7", "end",
     "an equation needs at least 2 characters, this one has 1; Invalid formula (too short)"},
    {"", "end",
     "an equation needs at least 2 characters, this one has 0; Invalid formula (too short)"},
    {"2 3=", "end",
     "a blank may come nowhere: it is none of 0-9 ( ) + - * / =; Invalid character ' ' at "
     "position 2 (not present in charset)"},
    // A byte that is not printable is named; the drawing's message keeps its '?'.
    {"1\x1b=", "end",
     "byte 0x1B may come nowhere: it is none of 0-9 ( ) + - * / =; Invalid character '?' at "
     "position 2 (not present in charset)"},
    {"2\t3=", "end",
     "a tab may come nowhere: it is none of 0-9 ( ) + - * / =; Invalid character '?' at "
     "position 2 (not present in charset)"},
    {"\xc3\x97=", "end",
     "byte 0xC3 may come nowhere: it is none of 0-9 ( ) + - * / =; Invalid character '?' at "
     "position 1 (not present in charset)"},
    {"2++3=", "end",
     "+ may not come after +: + is an operator; Invalid character '+' at position 3 (cannot use "
     "operator as element)"},
    {"2+3)=", "end",
     ") closes no bracket: none is open; Invalid character ')' at position 4 (brackets do not "
     "match)"},
    {")(", "end",
     ") closes no bracket: none is open; Invalid character ')' at position 1 (brackets do not "
     "match)"},
    {"2+3", "end",
     "3 may not come last: the last character must be =; Invalid character '3' at position 3 "
     "(missing equation mark '=')"},
};
INSTANTIATE_TEST_SUITE_P(Validation, Explanation, ::testing::ValuesIn(kValidation));

// Every pause of a run, and its end, is explained and named as before.
TEST(Explanations, EveryStepOfARunHasOne) {
  for (const std::string equation : {"(2+3)*4=", "2++3=", "(1+2)/(3-3)=", "12+34=", "(1+2="}) {
    StepScreens device(0, true);
    runOn(device, {equation, 0, 0, 0});
    for (std::size_t i = 1; i < device.steps.size(); ++i)
      EXPECT_NE(device.steps[i].explanation, "") << equation << " step " << i;
  }
}

// A replay inside a run, as the viewer makes one to step back, leaves the run's notes alone.
TEST(Explanations, AReplayInsideARunLeavesItsNotesAlone) {
  class ReplayingAtEachPause : public StepScreens {
   public:
    ReplayingAtEachPause() : StepScreens(0, true) {}
    void sleep(int milliseconds) override {
      StepScreens inner;
      runOn(inner, {"9-(1+2)*3=", 0, 0, 0});
      StepScreens::sleep(milliseconds);
    }
  };
  ReplayingAtEachPause replaying;
  runOn(replaying, {"8/(2-2)=", 0, 0, 0});
  StepScreens plain(0, true);
  runOn(plain, {"8/(2-2)=", 0, 0, 0});
  ASSERT_EQ(replaying.steps.size(), plain.steps.size());
  for (std::size_t i = 0; i < plain.steps.size(); ++i)
    EXPECT_EQ(replaying.steps[i].explanation, plain.steps[i].explanation) << i;
}
}  // namespace
