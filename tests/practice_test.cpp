// Practice runs on the scripted device: the learner's answers, right, wrong, tried again, shown
// without answering or helped by a hint, give the verdicts at the steps that settle them and
// the score and report; the drawing is the run's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/memory/memory_device.h"
#include "json_value.h"
#include "language/messages.h"
#include "practice/practice_quiz.h"
#include "screen/screen_difference.h"
#include "scripted_device.h"
#include "step_screens.h"

namespace {
// (2+3)*4= answered right throughout: valid; ( 2 + 3 ) * 4 = in the conversion; + * in the
// evaluation; the result.
const std::vector<std::string> kRight = {"y", "", "2", "", "3", "+", "", "4", "*", "5", "20", "20"};

struct PracticeCase {
  const char* name;
  std::string equation;
  std::vector<std::string> answers;
  bool retry;
  std::string score;
  // In order, as the steps that stop say them (a right answer stops none) and the end.
  std::vector<std::string> verdicts;
};

void PrintTo(const PracticeCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::string> with(std::vector<std::string> answers, std::size_t at,
                              std::vector<std::string> instead) {
  answers.erase(answers.begin() + static_cast<long>(at));
  answers.insert(answers.begin() + static_cast<long>(at), instead.begin(), instead.end());
  return answers;
}

// The verdicts that stopped the run (a right answer stops none: it is said with the next
// question), once each, and the end's: the first words of a status line, up to two blanks.
std::vector<std::string> verdictsShown(const ScriptedDevice& device) {
  std::vector<std::string> verdicts;
  std::string last;
  const std::vector<ScriptedDevice::View>& views = device.views();
  for (std::size_t i = 0; i < views.size(); ++i) {
    std::string status = views[i].status;
    // At the end the keys come first, then the score, then the verdict.
    const std::string keys = "(any key: end, Left: step back)  ";
    const bool end = status.find(keys) != std::string::npos;
    if (end) status.erase(0, status.find(keys) + keys.size());
    if (end) status.erase(0, status.find("  ") + 2);
    for (const char* word : {"right", "not quite: ", "shown: "}) {
      if (status.rfind(word, 0) != 0 || (*word == 'r' && !end)) continue;
      const std::string verdict = status.substr(0, status.find("  "));
      if (verdict != last) verdicts.push_back(last = verdict);
    }
  }
  return verdicts;
}

class Practice : public ::testing::TestWithParam<PracticeCase> {};

TEST_P(Practice, AnswersGiveTheirVerdictsAndTheScore) {
  const PracticeCase& c = GetParam();
  PracticeQuiz quiz({c.equation, std::nullopt, std::nullopt, c.retry});
  ScriptedDevice device("", {});
  device.typeAnswers(c.answers);
  device.setQuiz(&quiz);
  runOn(device, {c.equation, 10, 10, 10});
  EXPECT_EQ(quiz.score(), c.score);
  EXPECT_EQ(verdictsShown(device), c.verdicts);
  // The drawing is the run's own.
  MemoryDevice memory;
  runOn(memory, {c.equation, 10, 10, 10});
  EXPECT_TRUE(sameScreen(device.screen(), memory.screen()));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Practice,
    ::testing::Values(
        PracticeCase{"AllRight",
                     "(2+3)*4=",
                     kRight,
                     false,
                     "validation right, conversion 8 of 8, evaluation 2 of 2, result right",
                     {"right: the result is 20"}},
        PracticeCase{"AWrongPop",
                     "(2+3)*4=",
                     with(kRight, 5, {""}),
                     false,
                     "validation right, conversion 7 of 8, evaluation 2 of 2, result right",
                     {"not quite: + goes to ONP", "right: the result is 20"}},
        PracticeCase{"TriedAgain",
                     "(2+3)*4=",
                     with(kRight, 5, {"", "+"}),
                     true,
                     "validation right, conversion 8 of 8, evaluation 2 of 2, result right",
                     {"right: the result is 20"}},
        PracticeCase{"WrongTwice",
                     "(2+3)*4=",
                     with(kRight, 5, {"", "3+"}),
                     true,
                     "validation right, conversion 7 of 8, evaluation 2 of 2, result right",
                     {"not quite: + goes to ONP", "right: the result is 20"}},
        PracticeCase{"ShownUnanswered",
                     "(2+3)*4=",
                     with(kRight, 9, {"s"}),
                     false,
                     "validation right, conversion 8 of 8, evaluation 1 of 2, result right",
                     {"shown: it pushes 5", "right: the result is 20"}},
        PracticeCase{"AHintFirst",
                     "(2+3)*4=",
                     with(kRight, 8, {"h", "*"}),
                     false,
                     "validation right, conversion 8 of 8, evaluation 2 of 2, result right",
                     {"right: the result is 20"}},
        PracticeCase{"AFaultFound",
                     "2++3=",
                     {"3"},
                     false,
                     "validation right",
                     {"right: its first fault is at 3"}},
        PracticeCase{"AFaultMissed",
                     "2++3=",
                     {"y"},
                     false,
                     "validation wrong",
                     {"not quite: its first fault is at 3"}},
        PracticeCase{"DivisionByZero",
                     "8/(2-2)=",
                     {"y", "8", "", "", "2", "", "2", "-", "/", "0", "!"},
                     false,
                     "validation right, conversion 8 of 8, evaluation 2 of 2",
                     {"right: it cannot: !"}},
        PracticeCase{"NoAnswersAtAll",
                     "2+3=",
                     {},
                     false,
                     "validation wrong, conversion 0 of 4, evaluation 0 of 1, result wrong",
                     {"shown: it is valid", "shown: 2 goes to ONP", "shown: nothing goes to ONP",
                      "shown: 3 goes to ONP", "shown: + goes to ONP", "shown: it pushes 5",
                      "shown: the result is 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PracticeQuestions, AHintIsTheRuleAndTheQuestionsComeInTheRunsOrder) {
  PracticeQuiz quiz({"(2+3)*4=", std::nullopt, std::nullopt, false});
  ScriptedDevice device("", {});
  device.typeAnswers(with(kRight, 8, {"h", "*"}));
  device.setQuiz(&quiz);
  runOn(device, {"(2+3)*4=", 10, 10, 10});
  const std::vector<std::string>& seen = device.questionsSeen();
  ASSERT_EQ(seen.size(), kRight.size() + 1);
  EXPECT_EQ(seen[0].rfind("is (2+3)*4= valid? y, or the position of its first fault", 0), 0U);
  EXPECT_EQ(seen[8].rfind("conversion 8: =  what goes to ONP now?", 0), 0U);
  // After h the same question again, with the rule that applies.
  EXPECT_EQ(seen[9].rfind("conversion 8: =", 0), 0U);
  EXPECT_NE(seen[9].find("everything left on the stack goes to ONP, top first"), std::string::npos);
  EXPECT_EQ(seen[10].rfind("ONP 3: +  what value does it push?", 0), 0U);
  // A right answer is said with the next question.
  EXPECT_NE(seen[10].find("  right: * goes to ONP"), std::string::npos);
  EXPECT_EQ(seen[12].rfind("the end  what is the result?", 0), 0U);
}

TEST(PracticeQuestions, AnswersAreCheckedByTheirValue) {
  const struct {
    QuestionKind kind;
    std::string answer;
    std::string typed;
    bool right;
  } cases[] = {
      {QuestionKind::Validity, "y", " YES ", true},  {QuestionKind::Validity, "y", "n", false},
      {QuestionKind::Validity, "3", "03", true},     {QuestionKind::Validity, "3", "4", false},
      {QuestionKind::Conversion, "*+", "* +", true}, {QuestionKind::Conversion, "*+", "+*", false},
      {QuestionKind::Conversion, "", "", true},      {QuestionKind::Evaluation, "-7", "-7", true},
      {QuestionKind::Evaluation, "-7", "7", false},  {QuestionKind::Evaluation, "!", "!", true},
      {QuestionKind::Evaluation, "!", "0", false},   {QuestionKind::Result, "20", "2 0", true},
      {QuestionKind::Result, "20", "twenty", false},
  };
  for (const auto& c : cases) {
    PracticeQuestion q;
    q.kind = c.kind;
    q.answer = c.answer;
    EXPECT_EQ(answers(q, c.typed), c.right) << c.answer << " / " << c.typed;
  }
}

// Yes and no in English and Polish, taken whatever the run's language; the verdict and the
// report keep what was typed.
TEST(PracticeQuestions, YesAndNoAreTakenInEitherLanguage) {
  const struct {
    std::string answer;  // "y": valid; else the position of the first fault
    std::string typed;
    bool right;
  } cases[] = {
      {"y", "y", true},    {"y", "Yes", true},  {"y", "t", true},    {"y", " TAK ", true},
      {"y", "n", false},   {"y", "no", false},  {"y", "nie", false}, {"y", "ta", false},
      {"3", "n", true},    {"3", "NO", true},   {"3", "Nie", true},  {"3", "t", false},
      {"3", "tak", false}, {"3", "yes", false}, {"3", "3", true},    {"3", "nein", false},
  };
  for (const char* language : {"en", "pl"}) {
    ASSERT_TRUE(useLanguage(language));
    for (const auto& c : cases) {
      PracticeQuestion q;
      q.answer = c.answer;
      EXPECT_EQ(answers(q, c.typed), c.right) << language << ": " << c.answer << " / " << c.typed;
    }
  }
  ASSERT_TRUE(useLanguage("pl"));
  PracticeQuiz quiz({"2+3=", std::nullopt, std::nullopt, false});
  ScriptedDevice device("", {});
  device.typeAnswers({"tak", "2", "", "3", "+", "5", "5"});
  device.setQuiz(&quiz);
  runOn(device, {"2+3=", 10, 10, 10});
  const std::optional<JsonValue> report = parseJson(quiz.report());
  useLanguage("en");
  ASSERT_TRUE(report) << quiz.report();
  const JsonValue& first = report->member("questions")->items.at(0);
  EXPECT_EQ(first.member("given")->text, "tak");
  EXPECT_TRUE(first.member("correct")->boolean);
  EXPECT_EQ(
      report->member("score")->text,
      "sprawdzanie: dobrze, konwersja: dobrze 4 z 4, obliczanie: dobrze 1 z 1, wynik: dobrze");
}

TEST(PracticeReport, HoldsEveryQuestionWithTheAnswersAndTheScore) {
  PracticeQuiz quiz({"2+3=", 1, 7, false});
  ScriptedDevice device("", {});
  device.typeAnswers({"y", "2", "", "3", "", "5", "5"});
  device.setQuiz(&quiz);
  runOn(device, {"2+3=", 10, 10, 10});
  const std::optional<JsonValue> report = parseJson(quiz.report());
  ASSERT_TRUE(report) << quiz.report();
  const auto at = [&](const char* name) { return *report->member(name); };
  EXPECT_EQ(at("equation").text, "2+3=");
  EXPECT_EQ(at("level").number, 1);
  EXPECT_EQ(at("seed").number, 7);
  const std::vector<JsonValue>& questions = at("questions").items;
  ASSERT_EQ(questions.size(), 7U);
  const auto field = [&](std::size_t i, const char* name) { return *questions[i].member(name); };
  EXPECT_EQ(field(4, "kind").text, "conversion");
  EXPECT_EQ(field(4, "character").text, "=");
  EXPECT_EQ(field(4, "given").text, "");
  EXPECT_EQ(field(4, "right").text, "+");
  EXPECT_FALSE(field(4, "correct").boolean);
  EXPECT_TRUE(field(5, "correct").boolean);
  EXPECT_EQ(field(0, "position").type, JsonValue::Type::Null);
  EXPECT_EQ(at("score").text,
            "validation right, conversion 3 of 4, evaluation 1 of 1, result right");
}
}  // namespace

namespace {
TEST(PracticeNext, NAtTheEndAsksForTheNextMadeEquationOnly) {
  for (const bool made : {true, false}) {
    PracticeSetting setting{"2+3=", std::nullopt, std::nullopt, false};
    if (made) setting = {"2+3=", 1, 7, false};
    PracticeQuiz quiz(setting);
    ScriptedDevice device("", {{0, Control::Other}, {1000000, Control::Next}});
    device.typeAnswers({"y", "2", "", "3", "+", "5", "5"});
    device.setQuiz(&quiz);
    runOn(device, {"2+3=", 0, 0, 0});
    EXPECT_EQ(quiz.nextTaken(), made);
    // The end says which keys it takes.
    const std::string& end = device.views().back().status;
    EXPECT_EQ(
        end.find("(n: next equation, any other key: end, Left: step back)") != std::string::npos,
        made)
        << end;
  }
}
}  // namespace
