// Practice runs on the scripted device: the learner's answers, right, wrong, tried again, shown
// without answering or helped by a hint, give the verdicts at the steps that settle them and
// the score and report; the drawing is the run's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "devices/memory/memory_device.h"
#include "json_value.h"
#include "language/messages.h"
#include "practice/practice_quiz.h"
#include "practice/report_line.h"
#include "program_output.h"
#include "report_check.h"
#include "screen/screen_difference.h"
#include "scripted_device.h"
#include "step_screens.h"
#include "temp_file.h"

namespace {
// The report line of `quiz` now, as --report writes it.
std::string lineOf(const PracticeQuiz& quiz, std::optional<std::string> student = std::nullopt) {
  // The language is read when the line is built, not when the quiz ran, so a test that changes the
  // language has to call this before it changes it back.
  const ReportHeader header{"9.9.9", std::move(student), std::string(languageInUse())};
  // The report carries the moment of the call, so two lines made from the same quiz may differ;
  // the tests compare single members, not the whole line.
  return reportLine(header, quiz, quiz.finished(), std::chrono::system_clock::now());
}

// (2+3)*4= answered right throughout: valid; ( 2 + 3 ) * 4 = in the conversion; + * in the
// evaluation; the result.
const std::vector<std::string> kRight = {"y", "", "2", "", "3", "+", "", "4", "*", "5", "20", "20"};

// One run of the practice: what is typed, and the score and verdicts it must give. `name` becomes
// the last part of the test's name.
struct PracticeCase {
  const char* name;
  std::string equation;
  std::vector<std::string> answers;
  // Whether a wrong answer may be tried again. When false the first wrong answer settles the step;
  // when true the second one does.
  bool retry;
  std::string score;
  // In order, as the steps that stop say them (a right answer stops none) and the end.
  std::vector<std::string> verdicts;
};

// GoogleTest finds this through the argument's namespace and prints the name with a failure;
// without it the bytes of the struct would be shown.
void PrintTo(const PracticeCase& c, std::ostream* os) {
  *os << c.name;
}

// Puts any number of answers in the place of the one at `at`, on a copy, so the shared lists stay
// as they are. `at` must be the index of an existing answer. For example, with(kRight, 5, {"",
// "+"}) gives 13 answers: the two new ones at 5 and 6, and the old answer 6 now at 7.
std::vector<std::string> with(std::vector<std::string> answers, std::size_t at,
                              std::vector<std::string> instead) {
  // Both calls work out their position from begin() again, because erasing invalidates the
  // iterators from that point on. When the last answer is replaced, the insertion falls on end(),
  // which is allowed.
  answers.erase(answers.begin() + static_cast<long>(at));
  answers.insert(answers.begin() + static_cast<long>(at), instead.begin(), instead.end());
  return answers;
}

// The verdicts that stopped the run (a right answer stops none: it is said with the next
// question), once each, and the end's: the first words of a status line, up to two blanks.
std::vector<std::string> verdictsShown(const ScriptedDevice& device) {
  std::vector<std::string> verdicts;
  // Kept across the views: a verdict that stays on the status line for several waits counts once.
  // Two steps in a row with the very same words would therefore count once too, so a case should
  // not rely on telling them apart.
  std::string last;
  const std::vector<ScriptedDevice::View>& views = device.views();
  for (std::size_t i = 0; i < views.size(); ++i) {
    std::string status = views[i].status;
    // At the end the keys come first, then the score, then the verdict.
    const std::string keys = "(any key: end, Left: step back)  ";
    // The end is known by its English list of keys, so this helper reads runs in English, and only
    // those whose end does not offer the next equation.
    const bool end = status.find(keys) != std::string::npos;
    if (end) status.erase(0, status.find(keys) + keys.size());
    // What is left begins with the score, which ends at the first two blanks. The score itself has
    // single blanks only, as in "validation right, conversion 8 of 8", so the cut leaves the
    // verdict in front.
    if (end) status.erase(0, status.find("  ") + 2);
    for (const char* word : {"right", "not quite: ", "shown: "}) {
      // A verdict counts only at the very start of the status. The test on 'r' singles out
      // "right", the one word of the three with that initial, and drops it before the end.
      if (status.rfind(word, 0) != 0 || (*word == 'r' && !end)) continue;
      // With no two blanks after the verdict, find gives npos and substr takes the rest of the
      // line.
      const std::string verdict = status.substr(0, status.find("  "));
      if (verdict != last) verdicts.push_back(last = verdict);
    }
  }
  return verdicts;
}

class Practice : public ::testing::TestWithParam<PracticeCase> {};

// Runs the same equation twice, once with the quiz and once on a plain memory device without one.
// Score and verdicts are checked on the first run, and the two final screens must match, so asking
// questions may not change what is drawn.
TEST_P(Practice, AnswersGiveTheirVerdictsAndTheScore) {
  const PracticeCase& c = GetParam();
  // The two empty values are the level and the seed: this equation was given, not made.
  PracticeQuiz quiz({c.equation, std::nullopt, std::nullopt, c.retry});
  // No input and no keys: every wait for a key simply goes on, so the typed answers alone steer
  // the run.
  ScriptedDevice device("", {});
  device.typeAnswers(c.answers);
  device.setQuiz(&quiz);
  runOn(device, {c.equation, 10, 10, 10});
  EXPECT_EQ(quiz.score(), c.score);
  EXPECT_EQ(verdictsShown(device), c.verdicts);
  // The drawing is the run's own.
  MemoryDevice memory;
  // The settings must be the same as in the run above, or the screens could differ for reasons
  // that have nothing to do with the quiz.
  runOn(memory, {c.equation, 10, 10, 10});
  EXPECT_TRUE(sameScreen(device.screen(), memory.screen()));
}

// The counts follow from the equation. (2+3)*4= has 8 characters, hence 8 conversion questions,
// and two operators, hence 2 evaluation questions. Index 5 of kRight answers for the closing
// bracket, where + leaves the stack, so spoiling it gives 7 of 8. An equation with a fault asks
// for validation only, and a division by zero ends with "!" and no result question. A step shown
// unanswered earns nothing: without answers validation counts as wrong, though its verdict says
// "shown". The names must be unique and hold only letters, digits and underscores.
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
  // Index 8 is the answer for the closing =, where * goes to ONP. The h before it uses up one
  // typed entry but leaves the question open.
  device.typeAnswers(with(kRight, 8, {"h", "*"}));
  device.setQuiz(&quiz);
  runOn(device, {"(2+3)*4=", 10, 10, 10});
  const std::vector<std::string>& seen = device.questionsSeen();
  // Twelve answers and one hint: the question is read again after h, so 13 are seen. This must
  // stop the test on failure, since the lines below index up to 12.
  ASSERT_EQ(seen.size(), kRight.size() + 1);
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // these words.
  EXPECT_EQ(seen[0].rfind("is (2+3)*4= valid? y, or the position of its first fault", 0), 0U);
  // Question 0 is the validation and 1 to 8 are the characters in turn, so index 8 is the eighth
  // character, the =.
  EXPECT_EQ(seen[8].rfind("conversion 8: =  what goes to ONP now?", 0), 0U);
  // After h the same question again, with the rule that applies.
  EXPECT_EQ(seen[9].rfind("conversion 8: =", 0), 0U);
  EXPECT_NE(seen[9].find("everything left on the stack goes to ONP, top first"), std::string::npos);
  // The extra reading at 9 moves the evaluation to 10. The ONP string is 23+4*, where + is the
  // third character.
  EXPECT_EQ(seen[10].rfind("ONP 3: +  what value does it push?", 0), 0U);
  // A right answer is said with the next question.
  EXPECT_NE(seen[10].find("  right: * goes to ONP"), std::string::npos);
  EXPECT_EQ(seen[12].rfind("the end  what is the result?", 0), 0U);
}

// Blanks and letter case do not matter, and numbers compare as numbers: " YES " passes for y, 03
// for 3 and "2 0" for 20. The order of operators does matter, so +* is wrong where *+ is expected,
// and "!" is not the same as 0.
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
  // "No" alone is right for any equation with a fault, without its position. Only whole words
  // count: "ta" is not "tak", and "nein" is neither a known word nor a number.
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
    // The language is shared by the whole program. If it could not be set, the cases below would
    // run in another one and prove nothing, so the test stops here.
    ASSERT_TRUE(useLanguage(language));
    for (const auto& c : cases) {
      // The kind is not set here, so these cases depend on the kind a new PracticeQuestion starts
      // with.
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
  // The report and the score are both taken while Polish is in use, since their language is that
  // of the moment they are made.
  const std::optional<JsonValue> report = parseJson(lineOf(quiz));
  const std::string score = quiz.score();
  // English comes back before the first check that can end the test, so a failure below does not
  // leave Polish on for the tests that follow.
  useLanguage("en");
  ASSERT_TRUE(report) << lineOf(quiz);
  EXPECT_EQ(report->member("language")->text, "pl");
  const JsonValue& first = report->member("questions")->items.at(0);
  EXPECT_EQ(first.member("given")->items.at(0).text, "tak");
  EXPECT_EQ(first.member("verdict")->text, "right");
  EXPECT_EQ(
      score,
      "sprawdzanie: dobrze, konwersja: dobrze 4 z 4, obliczanie: dobrze 1 z 1, wynik: dobrze");
}

TEST(PracticeReport, HoldsEveryQuestionWithTheAnswersAndTheTotals) {
  // Level 1 and seed 7 mark the equation as a made one; both must come back in the report.
  PracticeQuiz quiz({"2+3=", 1, 7, false});
  ScriptedDevice device("", {});
  // The empty answer at index 4 is the one mistake: at = the + should go to ONP.
  device.typeAnswers({"y", "2", "", "3", "", "5", "5"});
  device.setQuiz(&quiz);
  runOn(device, {"2+3=", 10, 10, 10});
  // The quotes in the name have to be escaped in the JSON and come back unchanged when it is
  // parsed.
  const std::string line = lineOf(quiz, "Ann \"K\" Kowalska");
  // A report is one line of its own, so no line break may slip into it.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const std::optional<JsonValue> report = parseJson(line);
  ASSERT_TRUE(report) << line;
  // Gives a copy of the member, which must exist: the pointer is not checked.
  const auto at = [&](const char* name) { return *report->member(name); };
  // The members keep the order of the text, so this checks that the format number is written
  // first.
  EXPECT_EQ(report->members.front().first, "format");
  EXPECT_EQ(at("format").number, 1);
  EXPECT_EQ(at("version").text, "9.9.9");
  EXPECT_EQ(at("student").text, "Ann \"K\" Kowalska");
  EXPECT_EQ(at("mode").text, "practice");
  EXPECT_EQ(at("equation").text, "2+3=");
  EXPECT_EQ(at("level").number, 1);
  EXPECT_EQ(at("seed").number, 7);
  // The setting gave no number: a made equation has one all the same, while a given one has null.
  EXPECT_EQ(at("number").number, 1);
  EXPECT_TRUE(at("finished").boolean);
  // The reference is bound to a part of the temporary copy, which keeps that whole copy alive to
  // the end of the test. Returning a reference from a function would not do so.
  const std::vector<JsonValue>& questions = at("questions").items;
  // One validation, four conversion characters, one operator and the result. The indexes used
  // below rely on this.
  ASSERT_EQ(questions.size(), 7U);
  const auto field = [&](std::size_t i, const char* name) { return *questions[i].member(name); };
  EXPECT_EQ(field(4, "kind").text, "conversion");
  EXPECT_EQ(field(4, "position").number, 4);
  EXPECT_EQ(field(4, "character").text, "=");
  // An empty answer is still a try: the list holds one empty text, unlike a step shown unanswered,
  // whose list is empty.
  ASSERT_EQ(field(4, "given").items.size(), 1U);
  EXPECT_EQ(field(4, "given").items[0].text, "");
  EXPECT_EQ(field(4, "expected").text, "+");
  EXPECT_EQ(field(4, "verdict").text, "wrong");
  EXPECT_EQ(field(5, "verdict").text, "right");
  EXPECT_EQ(field(5, "position").number, 3);  // of the + in the ONP string 23+
  // The validation is about the whole equation, so it has no position.
  EXPECT_EQ(field(0, "position").type, JsonValue::Type::Null);
  EXPECT_EQ(field(0, "ms").type, JsonValue::Type::Number);
  const JsonValue& totals = at("totals");
  EXPECT_EQ(totals.member("conversion")->member("questions")->number, 4);
  EXPECT_EQ(totals.member("conversion")->member("wrong")->number, 1);
  // Six of the seven questions are right, a point each; the scaled score is raw divided by max,
  // 6/7 here.
  EXPECT_EQ(totals.member("score")->member("raw")->number, 6);
  EXPECT_EQ(totals.member("score")->member("max")->number, 7);
  EXPECT_DOUBLE_EQ(totals.member("score")->member("scaled")->number, 6.0 / 7);
  EXPECT_EQ(quiz.score(), "validation right, conversion 3 of 4, evaluation 1 of 1, result right");
}

// 2+3= asks: validation, conversion 2 + 3 =, evaluation +, the result.
const std::vector<std::string> kRightTwoPlusThree = {"y", "2", "", "3", "+", "5", "5"};

// `verdicts`, `hints` and `tries` run in parallel, one entry for each of the seven questions of
// 2+3=. All three need the same length: the test compares only the length of `verdicts` with the
// report and then uses its index for the others.
struct VerdictCase {
  const char* name;
  bool retry;
  std::vector<std::string> answers;
  std::vector<std::string> verdicts;  // a question each
  std::vector<int> hints;
  std::vector<std::size_t> tries;
  // The points in all: 1 for right, also after hints, 0.5 for right on retry, 0 for wrong or
  // shown.
  double raw;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
  *os << c.name;
}

class ReportVerdicts : public ::testing::TestWithParam<VerdictCase> {};

// Retries, hints and steps shown are told apart in the verdicts, the tries and the totals.
TEST_P(ReportVerdicts, SayHowEachQuestionWent) {
  const VerdictCase& c = GetParam();
  PracticeQuiz quiz({"2+3=", std::nullopt, std::nullopt, c.retry});
  ScriptedDevice device("", {});
  device.typeAnswers(c.answers);
  device.setQuiz(&quiz);
  runOn(device, {"2+3=", 10, 10, 10});
  const std::string line = lineOf(quiz);
  const TempFile file(line + "\n");
  // Where the build has no validator, reportFaults returns a text that says so, and this check
  // fails instead of passing unnoticed.
  EXPECT_EQ(reportFaults(file.str()), "");
  const std::optional<JsonValue> report = parseJson(line);
  ASSERT_TRUE(report);
  const std::vector<JsonValue>& questions = report->member("questions")->items;
  ASSERT_EQ(questions.size(), c.verdicts.size());
  int right = 0, retried = 0, hints = 0;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    EXPECT_EQ(questions[i].member("verdict")->text, c.verdicts[i]) << i;
    EXPECT_EQ(questions[i].member("hints")->number, c.hints[i]) << i;
    EXPECT_EQ(questions[i].member("given")->items.size(), c.tries[i]) << i;
    // A comparison adds 1 when it holds. Right at once and right on retry are kept apart because
    // the report totals them separately.
    right += c.verdicts[i] == "right";
    retried += c.verdicts[i] == "right on retry";
    hints += c.hints[i];
  }
  const JsonValue& totals = *report->member("totals");
  int counted = 0, hinted = 0;
  // The totals are split by kind; added up over the four kinds they must agree with what the
  // single questions say.
  for (const char* kind : {"validation", "conversion", "evaluation", "result"}) {
    counted += static_cast<int>(totals.member(kind)->member("right")->number +
                                totals.member(kind)->member("rightOnRetry")->number);
    hinted += static_cast<int>(totals.member(kind)->member("hints")->number);
  }
  EXPECT_EQ(counted, right + retried);
  EXPECT_EQ(hinted, hints);
  // Points come in halves, which a double holds exactly, so a plain comparison is enough.
  EXPECT_EQ(totals.member("score")->member("raw")->number, c.raw);
}

// Index 2 is the + of 2+3=, which sends nothing to ONP. Typing "+" and then "" is right on the
// second try: six whole points and a half make 6.5. Typing "+" and then "3" loses the point,
// leaving 6. Two hints before the right answer count as hints but not as tries, and the score
// stays 7. A step shown with "s" has no tries and also leaves 6.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReportVerdicts,
    ::testing::Values(VerdictCase{"AllRight",
                                  false,
                                  kRightTwoPlusThree,
                                  {"right", "right", "right", "right", "right", "right", "right"},
                                  {0, 0, 0, 0, 0, 0, 0},
                                  {1, 1, 1, 1, 1, 1, 1},
                                  7},
                      VerdictCase{
                          "RightOnRetryIsHalf",
                          true,
                          with(kRightTwoPlusThree, 2, {"+", ""}),
                          {"right", "right", "right on retry", "right", "right", "right", "right"},
                          {0, 0, 0, 0, 0, 0, 0},
                          {1, 1, 2, 1, 1, 1, 1},
                          6.5},
                      VerdictCase{"WrongTwiceIsWrong",
                                  true,
                                  with(kRightTwoPlusThree, 2, {"+", "3"}),
                                  {"right", "right", "wrong", "right", "right", "right", "right"},
                                  {0, 0, 0, 0, 0, 0, 0},
                                  {1, 1, 2, 1, 1, 1, 1},
                                  6},
                      VerdictCase{"HintsAreCounted",
                                  false,
                                  with(kRightTwoPlusThree, 4, {"h", "h", "+"}),
                                  {"right", "right", "right", "right", "right", "right", "right"},
                                  {0, 0, 0, 0, 2, 0, 0},
                                  {1, 1, 1, 1, 1, 1, 1},
                                  7},
                      VerdictCase{"ShownIsNotWrong",
                                  false,
                                  with(kRightTwoPlusThree, 5, {"s"}),
                                  {"right", "right", "right", "right", "right", "shown", "right"},
                                  {0, 0, 0, 0, 0, 0, 0},
                                  {1, 1, 1, 1, 1, 0, 1},
                                  6}),
    [](const auto& info) { return std::string(info.param.name); });

// An equation left before its end: what was not reached has no time and no tries, and the line
// says it is not finished.
TEST(PracticeReport, ALeftEquationIsNotFinished) {
  PracticeQuiz quiz({"2+3=", std::nullopt, std::nullopt, false});
  // The quiz is driven without a device here: question 0 is settled with the answer y, one hint
  // and 1500 milliseconds.
  quiz.settle(0, {{"y"}, 1, 1500, false});
  quiz.leave();
  quiz.settle(1, {{"2"}, 0, 10, false});  // after leaving, nothing is taken
  const std::optional<JsonValue> report = parseJson(lineOf(quiz));
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->member("finished")->boolean);
  const std::vector<JsonValue>& questions = report->member("questions")->items;
  EXPECT_EQ(questions[0].member("ms")->number, 1500);
  EXPECT_EQ(questions[0].member("hints")->number, 1);
  // Had the late answer been taken, this question would have a verdict, a try and a time of 10
  // milliseconds.
  EXPECT_EQ(questions[1].member("verdict")->text, "not reached");
  EXPECT_EQ(questions[1].member("ms")->type, JsonValue::Type::Null);
  EXPECT_TRUE(questions[1].member("given")->items.empty());
  // All four characters of 2+3= count as not reached, the one answered too late among them.
  EXPECT_EQ(report->member("totals")->member("conversion")->member("notReached")->number, 4);
  EXPECT_EQ(report->member("level")->type, JsonValue::Type::Null);
  EXPECT_EQ(report->member("number")->type, JsonValue::Type::Null);
}

// The time of a report: ISO 8601 with the local zone, whatever the zone.
TEST(PracticeReport, TimesCarryTheirZone) {
  const auto noon = std::chrono::system_clock::from_time_t(1798967702);  // 2027-01-03 09:15:02 UTC
  // In a TZ value the sign is the reverse of the one in ISO 8601: CET-1 is an hour ahead of UTC
  // and gives +01:00. The cases include an offset with minutes, 09:15 less 3:30 being 05:45, and
  // one that moves the date, 09:15 less 10 hours being 23:15 the day before.
  for (const auto& [zone, expected] :
       std::vector<std::pair<const char*, const char*>>{{"UTC0", "2027-01-03T09:15:02+00:00"},
                                                        {"CET-1", "2027-01-03T10:15:02+01:00"},
                                                        {"NST3:30", "2027-01-03T05:45:02-03:30"},
                                                        {"XYZ-14", "2027-01-03T23:15:02+14:00"},
                                                        {"ABC10", "2027-01-02T23:15:02-10:00"}}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    EXPECT_EQ(isoTime(noon), expected) << zone;
  }
  ::unsetenv("TZ");
  ::tzset();
}
}  // namespace

namespace {
// The same equation and the same keys are used twice; only the level and the seed tell a made
// equation from a given one.
TEST(PracticeNext, NAtTheEndAsksForTheNextMadeEquationOnly) {
  for (const bool made : {true, false}) {
    PracticeSetting setting{"2+3=", std::nullopt, std::nullopt, false};
    if (made) setting = {"2+3=", 1, 7, false};
    PracticeQuiz quiz(setting);
    // The times are milliseconds of the device's own counting clock, so the large second value
    // costs no real waiting.
    ScriptedDevice device("", {{0, Control::Other}, {1000000, Control::Next}});
    device.typeAnswers({"y", "2", "", "3", "+", "5", "5"});
    device.setQuiz(&quiz);
    runOn(device, {"2+3=", 0, 0, 0});
    EXPECT_EQ(quiz.nextTaken(), made);
    // The end says which keys it takes.
    const std::string& end = device.views().back().status;
    // Both sides are truth values: the key must be offered when the equation was made and must be
    // missing when it was not.
    EXPECT_EQ(
        end.find("(n: next equation, any other key: end, Left: step back)") != std::string::npos,
        made)
        << end;
  }
}
}  // namespace

namespace {
// The options of the report and the test refuse what they cannot do, before anything is drawn.
TEST(ReportOptions, RefuseWhatDoesNotGoTogether) {
  // The arguments are shell words, so a blank separates two of them. For --test, 0 and 101 lie
  // just outside the allowed range of 1 to 100.
  const struct {
    const char* arguments;
    const char* error;
  } cases[] = {
      {"--student=Ann 2+3=", "option '--student' goes with '--practice' or '--test'"},
      {"--practice --student= 2+3=", "option '--student' needs a name, such as --student=Ann"},
      {"--test=3 2+3=", "option '--test' makes its equations: it takes none"},
      {"--test=0", "option '--test' needs a number of equations from 1 to 100, such as --test=5"},
      {"--test=101", "option '--test' needs a number of equations from 1 to 100, such as --test=5"},
  };
  // The pipe carries standard output only, so the errors are sent there as well, and echo adds the
  // exit status as a last line. The whole text is compared, which also proves that nothing was
  // drawn before the refusal.
  for (const auto& c : cases)
    EXPECT_EQ(
        runProgram(std::string(c.arguments) + " 2>&1; echo \"status $?\""),
        "onp: " + std::string(c.error) + "\nTry 'onp --help' for more information.\nstatus 2\n")
        << c.arguments;
}
}  // namespace
