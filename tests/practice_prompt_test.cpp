// Practice's prompts: a slip (an answer not of its question's form) is asked again with what the
// form is and never graded; the status area keeps the answer field on its own row below a hint
// of one row, with a ruler under the validity question; the empty equation is invalid at 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/messages.h"
#include "practice/practice_quiz.h"
#include "scripted_device.h"
#include "step_screens.h"
#include "viewer/answer_form.h"
#include "viewer/quiz.h"
#include "viewer/status_area.h"

namespace {
// 2+3= answered right: valid; 2 + 3 = in the conversion; + in the evaluation; the result.
const std::vector<std::string> kRight = {"y", "2", "", "3", "+", "5", "5"};
const std::string kAllRight =
    "validation right, conversion 4 of 4, evaluation 1 of 1, result right";

struct Slip {
  const char* name;
  std::size_t question;  // of 2+3=, as kRight numbers them
  std::string typed;
  std::string reply;
};

void PrintTo(const Slip& slip, std::ostream* os) {
  *os << slip.name;
}

class Slips : public ::testing::TestWithParam<Slip> {};

// The slip, typed before the right answer, is answered with its form and not graded: the score
// is all right, and the question's tries hold the right answer alone.
TEST_P(Slips, AreAskedAgainWithTheFormAndNeverGraded) {
  const Slip& slip = GetParam();
  for (const bool retry : {false, true}) {
    PracticeQuiz quiz({"2+3=", std::nullopt, std::nullopt, retry});
    std::vector<std::string> answers = kRight;
    answers.insert(answers.begin() + static_cast<long>(slip.question), slip.typed);
    ScriptedDevice device("", {});
    device.typeAnswers(answers);
    device.setQuiz(&quiz);
    runOn(device, {"2+3=", 10, 10, 10});
    EXPECT_EQ(quiz.score(), kAllRight);
    const QuizAnswer& done = quiz.questions().at(slip.question).done;
    EXPECT_EQ(done.tries, std::vector<std::string>{kRight[slip.question]});
    EXPECT_FALSE(done.shown);
    const std::string& again = device.questionsSeen().at(slip.question + 1);
    EXPECT_NE(again.find(slip.reply), std::string::npos) << again;
  }
}

const std::string kPosition = "type y when it is valid, or the position of its first fault: 1 to 4";
const std::string kSymbols =
    "type the digits and operators that go to ONP now, or Enter alone for nothing";
const std::string kNumberOrFail =
    "type a whole number, such as 12 or -3, or ! when it cannot be done";
const std::string kNumber = "type a whole number, such as 12 or -3";

INSTANTIATE_TEST_SUITE_P(Practice, Slips,
                         ::testing::Values(Slip{"LettersForValidity", 0, "abc", kPosition},
                                           Slip{"NoForValidity", 0, "no", kPosition},
                                           Slip{"EnterAloneForValidity", 0, "", kPosition},
                                           Slip{"APositionPastTheEnd", 0, "5", kPosition},
                                           Slip{"PositionZero", 0, "0", kPosition},
                                           Slip{"LettersForConversion", 1, "abc", kSymbols},
                                           Slip{"APlusSignForEvaluation", 5, "+7", kNumberOrFail},
                                           Slip{"EnterAloneForEvaluation", 5, "", kNumberOrFail},
                                           Slip{"AWordForEvaluation", 5, "five", kNumberOrFail},
                                           Slip{"FailForTheResult", 6, "!", kNumber},
                                           Slip{"EnterAloneForTheResult", 6, "  ", kNumber},
                                           Slip{"LongerThanAnyAnswer", 3, std::string(65, '3'),
                                                "an answer has at most 64 characters"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers of the form are graded, right or wrong; blanks around them are not part of them.
TEST(AnswerForms, TakeEveryAnswerOfTheirForm) {
  const struct {
    AnswerForm form;
    std::string typed;
  } cases[] = {
      {AnswerForm::YesOrPosition, "Y"},
      {AnswerForm::YesOrPosition, " tak "},
      {AnswerForm::YesOrPosition, "1"},
      {AnswerForm::YesOrPosition, "12"},
      {AnswerForm::SymbolsOrNothing, ""},
      {AnswerForm::SymbolsOrNothing, "* +"},
      {AnswerForm::SymbolsOrNothing, "("},
      {AnswerForm::NumberOrFail, "-2147483648"},
      {AnswerForm::NumberOrFail, " ! "},
      {AnswerForm::Number, "007"},
      {AnswerForm::SymbolsOrNothing, std::string(64, '+')},
  };
  for (const auto& c : cases) EXPECT_EQ(slipReply(c.form, 12, c.typed), std::nullopt) << c.typed;
}

TEST(AnswerForms, SayTheFormInPolish) {
  ASSERT_TRUE(useLanguage("pl"));
  const std::optional<std::string> reply = slipReply(AnswerForm::YesOrPosition, 9, "abc");
  const std::optional<std::string> tooLong = slipReply(AnswerForm::Number, 0, std::string(65, '1'));
  useLanguage("en");
  EXPECT_EQ(reply, "wpisz t, gdy jest poprawne, albo pozycję pierwszego błędu: od 1 do 9");
  EXPECT_EQ(tooLong, "odpowiedź ma najwyżej 64 znaki");
}

TEST(PracticeQuestions, TheEmptyEquationHasItsFaultAtPositionOne) {
  PracticeQuiz quiz({"", std::nullopt, std::nullopt, false});
  ASSERT_EQ(quiz.questions().size(), 1U);
  EXPECT_EQ(quiz.questions()[0].answer, "1");
  ScriptedDevice device("", {});
  device.typeAnswers({"y", "1"});  // y is of the form, and wrong
  device.setQuiz(&quiz);
  runOn(device, {"", 10, 10, 10});
  EXPECT_EQ(quiz.score(), "validation wrong");
  PracticeQuiz again({"", std::nullopt, std::nullopt, false});
  ScriptedDevice right("", {});
  right.typeAnswers({"1"});
  right.setQuiz(&again);
  runOn(right, {"", 10, 10, 10});
  EXPECT_EQ(again.score(), "validation right");
}

// The question's area at 80 columns: the prompt, the ruler, a note of one row, the field.
TEST(AnswerArea, KeepsTheFieldOnItsOwnRowBelowANoteOfOneRow) {
  const std::string hint(200, 'h');
  StatusArea question{"ONP 3: +  what value does it push? (! when it cannot)",
                      "a long hint " + hint};
  const std::vector<std::string> rows = areaRows(answerArea(question, "77", 2), 80, 23, "~");
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[1].back(), '~');
  EXPECT_EQ(rows[2], "answer (h: hint, s: show, Esc: end): 77_");
  // The `?` page shows the note whole, the field still last.
  question.whole = true;
  const std::vector<std::string> whole = areaRows(answerArea(question, "77", 0), 80, 23, "~");
  ASSERT_EQ(whole.size(), 6U);
  EXPECT_EQ(whole.back(), "answer (h: hint, s: show, Esc: end): _77");
}

TEST(AnswerArea, ShowsTheCursorOfTheLongestAnswer) {
  const std::string typed(kLongestAnswer, '5');
  const std::vector<std::string> end =
      areaRows(answerArea({"q"}, typed, typed.size()), 80, 23, "~");
  ASSERT_EQ(end.size(), 2U);
  EXPECT_EQ(end[1].size(), 80U);
  EXPECT_EQ(end[1].substr(end[1].size() - 2), "5_");
  const std::vector<std::string> start = areaRows(answerArea({"q"}, typed, 0), 80, 23, "~");
  EXPECT_EQ(start[1].rfind("answer (h: hint, s: show, Esc: end): _55", 0), 0U);
}

TEST(AnswerArea, RulesTheValidityQuestionsEquation) {
  EXPECT_EQ(rulerRows(3), std::vector<std::string>{"123"});
  EXPECT_EQ(rulerRows(23),
            (std::vector<std::string>{"12345678901234567890123", "         1         2"}));
  PracticeQuiz quiz({"(1+2)*3-4/5+6=", std::nullopt, std::nullopt, false});
  ScriptedDevice device("", {});
  device.setQuiz(&quiz);
  const QuizQuestion validity = quiz.question(0);
  EXPECT_EQ(validity.form, AnswerForm::YesOrPosition);
  EXPECT_EQ(validity.largest, 14);
  EXPECT_EQ(validity.ruled, "(1+2)*3-4/5+6=");
  EXPECT_TRUE(quiz.question(1).ruled.empty());
}
}  // namespace
