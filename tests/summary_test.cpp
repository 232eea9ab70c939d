// The class summary's parts: the rule named for a step answered wrong, found in the equation's
// explained run, and which lines are read as reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain/explained_run.h"
#include "options/command_line.h"
#include "summary/report_line.h"
#include "summary/step_rule.h"

namespace {
// One question of a report with the rule text it should get. The equation is run afresh for each
// case, so a case needs no stored steps.
struct RuleCase {
  std::string equation;
  QuestionType type;
  // Counted from 1: in the equation for a conversion, in the postfix output for an evaluation.
  // 2-3*4= converts to 234*-, so its * is at 2-3*4= position 4 and at 4 again in the output, while
  // its - moves from 2 to 5. Validation and result have no place of their own and use 0.
  int position;
  // Compared along with the position: 2*3-4= has - at position 4, so asking for + there finds no
  // step and gets only the general name.
  char character;
  // The whole text expected, compared exactly, wording and punctuation included.
  std::string rule;
};

// A case printed by its equation and position: gtest would print its bytes, padding and all.
void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << c.equation << " at " << c.position;
}

class StepRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(StepRuleTest, NamesTheRuleTheStepApplies) {
  const RuleCase& c = GetParam();
  // The verdict is Wrong in every case, since the rule is looked up for a step answered wrong;
  // only type, position and character vary.
  const ReportQuestion question{c.type, c.position, c.character, Verdict::Wrong};
  // The zeros are the run's three delays. The rule depends on the stack and values the explained
  // run holds at that step, not on the character alone: the same - is popped for after * but
  // pushed on an empty stack.
  EXPECT_EQ(stepRule(explainRun(RunOptions{c.equation, 0, 0, 0}), question), c.rule)
      << c.equation << " at " << c.position;
}

using enum QuestionType;
// The ten nines give 99*9*9 and so on, the k-th * standing at position 2k+1. Position 17 is the
// eighth and makes 9^9 = 387420489, which fits; position 19 is the ninth and makes 9^10 =
// 3486784401, past the signed limit 2147483647. The equation "1" also lacks its =, yet the rule
// expected is the one about length, so that one takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepRuleTest,
    testing::Values(
        RuleCase{"2*3-4=", Conversion, 4, '-', "- after *: pop the * first"},
        RuleCase{"2-3*4=", Conversion, 4, '*', "* after -: push it on top"},
        RuleCase{"2-3*4=", Conversion, 2, '-', "- on an empty stack: push it"},
        RuleCase{"(2*3)+4=", Conversion, 3, '*', "* after (: push it on top"},
        RuleCase{"(2*3)+4=", Conversion, 5, ')', ") after *: pop the * first"},
        RuleCase{"(2*3)+4=", Conversion, 1, '(', "(: it is pushed, nothing goes to ONP"},
        RuleCase{"2*3-4=", Conversion, 3, '3', "a digit: it goes to ONP at once"},
        RuleCase{"2*3-4=", Conversion, 6, '=',
                 "= after -: all that is left goes to ONP, top first"},
        RuleCase{"2*3-4=", Conversion, 4, '+', "+ in the conversion"},  // not the equation's
        RuleCase{"2-3*4=", Evaluation, 5, '-', "-: the value popped second is the left operand"},
        RuleCase{"2-3*4=", Evaluation, 4, '*', "*: pop two values, push what they give"},
        RuleCase{"7-9/2=", Evaluation, 4, '/', "/ with a remainder: it truncates toward zero"},
        RuleCase{"6/0=", Evaluation, 3, '/', "/ by 0: !"},
        RuleCase{"9*9*9*9*9*9*9*9*9*9=", Evaluation, 19, '*', "* beyond 32 bits: it wraps around"},
        RuleCase{"9*9*9*9*9*9*9*9*9*9=", Evaluation, 17, '*',
                 "*: pop two values, push what they give"},
        RuleCase{"2+3=", Validation, 0, 0, "a valid equation: the answer is y"},
        RuleCase{"2++3=", Validation, 0, 0,
                 "an operator right after an operator: a fault at the second"},
        RuleCase{"2+3)=", Validation, 0, 0, "a ) with no ( open: a fault at it"},
        RuleCase{"2+3", Validation, 0, 0, "a last character that is not =: a fault at it"},
        RuleCase{"2a=", Validation, 0, 0, "a character no equation may hold: a fault at it"},
        RuleCase{"1", Validation, 0, 0, "an equation of fewer than 2 characters: a fault"},
        RuleCase{"2+3=", Result, 0, 0, "the result: the value left on top of the stack"}));

// A report of another syntax is not explained: its steps are named by kind and character.
TEST(StepRule, WithoutTheRunNamesTheKindAndCharacter) {
  // An empty run holds no step to match, so the name is built from the question alone.
  EXPECT_EQ(stepRule({}, {Conversion, 4, '-', Verdict::Wrong}), "- in the conversion");
  EXPECT_EQ(stepRule({}, {Evaluation, 7, '^', Verdict::Wrong}), "^ in the evaluation");
  // A validation question carries no character, so its name is a fixed phrase.
  EXPECT_EQ(stepRule({}, {Validation, 0, 0, Verdict::Wrong}), "whether the equation is valid");
}

// A well-formed line of format 1, with `change` replacing the text `from` in it.
std::string reportWith(const std::string& from = "", const std::string& to = "") {
  // The adjacent literals join into one line with no line break. The totals agree with the single
  // question: one evaluation, answered wrong. The cases below search for exact pieces of this
  // text, so changing its spacing or values means changing them too.
  std::string line =
      R"({"format": 1, "version": "1.0.0", "student": "Ann", "mode": "test", "started": "x", )"
      R"("ended": "y", "language": "en", "syntax": "digits", "level": null, "seed": null, )"
      R"("number": null, "equation": "2+3=", "retry": false, "finished": true, "questions": [)"
      R"({"kind": "evaluation", "position": 3, "character": "+", "given": ["6"], )"
      R"("expected": "5", "hints": 0, "ms": 10, "verdict": "wrong"}], "totals": {)"
      R"("validation": {"questions": 0, "right": 0, "rightOnRetry": 0, "wrong": 0, "shown": 0, "notReached": 0, "hints": 0}, )"
      R"("conversion": {"questions": 0, "right": 0, "rightOnRetry": 0, "wrong": 0, "shown": 0, "notReached": 0, "hints": 0}, )"
      R"("evaluation": {"questions": 1, "right": 0, "rightOnRetry": 0, "wrong": 1, "shown": 0, "notReached": 0, "hints": 0}, )"
      R"("result": {"questions": 0, "right": 0, "rightOnRetry": 0, "wrong": 0, "shown": 0, "notReached": 0, "hints": 0}, )"
      R"("score": {"raw": 0, "min": 0, "max": 1, "scaled": 0}}})";
  // Only the first occurrence is replaced. A text that is not in the line makes find return npos
  // and replace throw std::out_of_range, so a mistyped case fails instead of testing the unchanged
  // line.
  if (!from.empty()) line.replace(line.find(from), from.size(), to);
  return line;
}

TEST(ReportLine, ReadsTheFieldsTheSummaryNeeds) {
  const ReadLine read = readReportLine(reportWith());
  ASSERT_EQ(read.fault, LineFault::None);
  EXPECT_EQ(read.report.student, "Ann");
  EXPECT_EQ(read.report.equation, "2+3=");
  // Asserted, not expected: the checks below index the first question and must not run on an empty
  // list.
  ASSERT_EQ(read.report.questions.size(), 1u);
  EXPECT_EQ(read.report.questions[0].type, Evaluation);
  EXPECT_EQ(read.report.questions[0].position, 3);
  EXPECT_EQ(read.report.questions[0].character, '+');
  EXPECT_EQ(read.report.questions[0].verdict, Verdict::Wrong);
  // Index 2 is the evaluation, the only kind whose count in the line is not 0, so reading another
  // kind's totals would show.
  EXPECT_EQ(read.report.totals[2].questions, 1);
  EXPECT_EQ(read.report.max, 1);
  // A null student is a valid report without a name; a line lacking the key altogether is refused
  // in the next test.
  EXPECT_EQ(readReportLine(reportWith("\"Ann\"", "null")).report.student, std::nullopt);
}

TEST(ReportLine, NamesWhatIsNoReport) {
  struct Case {
    std::string line;
    LineFault fault;
  };
  // Text that does not parse is NotJson, JSON of the wrong shape is NotAReport, and a numeric
  // format other than 1 is OtherFormat; a quoted "1" has the wrong type and so counts as shape.
  // The cut at 80 characters ends inside a string. 1e300 and 3.5 are valid JSON numbers, but no
  // position can be either.
  const Case cases[] = {
      {"", LineFault::NotJson},
      {reportWith().substr(0, 80), LineFault::NotJson},  // cut short
      {reportWith() + "}", LineFault::NotJson},
      {"[1, 2]", LineFault::NotAReport},
      {R"({"equation": "2+3="})", LineFault::NotAReport},
      {reportWith("\"format\": 1", "\"format\": \"1\""), LineFault::NotAReport},
      {reportWith("\"format\": 1", "\"format\": 2"), LineFault::OtherFormat},
      {reportWith("\"verdict\": \"wrong\"", "\"verdict\": \"bad\""), LineFault::NotAReport},
      {reportWith("\"kind\": \"evaluation\"", "\"kind\": \"other\""), LineFault::NotAReport},
      {reportWith("\"raw\": 0", "\"raw\": \"0\""), LineFault::NotAReport},
      {reportWith("\"student\": \"Ann\", ", ""), LineFault::NotAReport},
      {reportWith("\"finished\": true", "\"finished\": 1"), LineFault::NotAReport},
      {reportWith("\"position\": 3", "\"position\": 1e300"), LineFault::NotAReport},
      {reportWith("\"position\": 3", "\"position\": 3.5"), LineFault::NotAReport},
      {reportWith() + "\r", LineFault::None},  // a line ended CR LF
  };
  for (const Case& c : cases) EXPECT_EQ(readReportLine(c.line).fault, c.fault) << c.line;
  // The number of a refused format comes back as text, so that it can be named.
  EXPECT_EQ(readReportLine(reportWith("\"format\": 1", "\"format\": 2")).format, "2");
}
// --summary takes the arguments after the options as its files, and refuses what it cannot do.
TEST(SummaryCommandLine, TakesTheFilesAfterTheOptions) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    std::string error;
  };
  // A lone - is a file, and after -- even words starting with dashes are files. Without --, an
  // option behind the first file is an error. --worksheet is refused on either side of --summary
  // with the same message as --practice.
  const Case cases[] = {
      {{"--summary", "a.jsonl", "b.jsonl"}, {"a.jsonl", "b.jsonl"}, ""},
      {{"--format=csv", "--summary", "-"}, {"-"}, ""},
      {{"--summary", "--", "--odd.jsonl", "--x"}, {"--odd.jsonl", "--x"}, ""},
      {{"--summary"},
       {},
       "option '--summary' needs the report files to read, such as onp --summary class.jsonl"},
      {{"--summary", "a.jsonl", "--format=csv"},
       {},
       "option '--format=csv' after the report files: options come first"},
      {{"--summary", "--practice", "a.jsonl"},
       {},
       "option '--summary' takes no other option but '--format', '--lang' and '--no-color'"},
      {{"--summary", "--format=html", "a.jsonl"},
       {},
       "a summary is text, markdown or csv: '--format=html' is for '--worksheet'"},
      {{"--worksheet=2", "--summary", "a.jsonl"},
       {},
       "option '--summary' takes no other option but '--format', '--lang' and '--no-color'"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.error, c.error) << c.arguments.back();
    // For a refused line only the error is checked; its other fields are left open.
    if (c.error.empty()) {
      EXPECT_TRUE(line.summary);
      EXPECT_EQ(line.summaryFiles, c.files);
    }
  }
  // Checked apart because the table has no column for the format.
  EXPECT_EQ(parseCommandLine({"--summary", "--format=csv", "a"}).format, WorksheetFormat::Csv);
}
}  // namespace
