// onp --explain: the table of a run printed by the built program, as aligned text and as
// Markdown, and the command line that asks for it.
#include "explain/explain_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "explain/explained_run.h"
#include "json_value.h"
#include "program_output.h"

namespace {
// What the program printed, then its exit status, with `input` (a shell word) on standard
// input, under a time limit: a table that waited for the delays would take minutes.
std::string explainProgram(const std::string& arguments, const std::string& input = "''") {
  return runCommand("printf %s " + input + " | timeout 60 " + std::string(ONP_BINARY) + " " +
                    arguments + "; echo status $?");
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> split;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) split.push_back(line);
  return split;
}

TEST(ExplainTable, PlainTextInAlignedColumnsWithNoWaits) {
  EXPECT_EQ(
      explainProgram("--explain '(2+3)*4=' 100000 -1 100000"),
      "step  stage       pos  char  what happens and why                                       "
      "stack  ONP\n"
      "----  ----------  ---  ----  ---------------------------------------------------------  "
      "-----  -----\n"
      "1     validation  1    (     ( may come first: a bracket may open anywhere, now 1 open\n"
      "2     validation  2    2     2 may come after (: a digit may come anywhere\n"
      "3     validation  3    +     + may come after 2: 2 is no operator\n"
      "4     validation  4    3     3 may come after +: a digit may come anywhere\n"
      "5     validation  5    )     ) may come after 3: it closes an open bracket, now 0 open\n"
      "6     validation  6    *     * may come after ): ) is no operator\n"
      "7     validation  7    4     4 may come after *: a digit may come anywhere\n"
      "8     validation  8    =     = may come after 4: = may come anywhere\n"
      "9     validation             valid: every character passed and the last one is =\n"
      "10    conversion  1    (     push (                                                     (\n"
      "11    conversion  2    2     2 to ONP                                                   (   "
      "   2\n"
      "12    conversion  3    +     push +: priority 1 > 0 of (                                ( + "
      "   2\n"
      "13    conversion  4    3     3 to ONP                                                   ( + "
      "   23\n"
      "14    conversion  5    )     pop + to ONP: above the (; remove (                            "
      "   23+\n"
      "15    conversion  6    *     push *: stack empty                                        *   "
      "   23+\n"
      "16    conversion  7    4     4 to ONP                                                   *   "
      "   23+4\n"
      "17    conversion  8    =     = ends the conversion; pop * to ONP                            "
      "   23+4*\n"
      "18    conversion  8    =     ONP string complete                                            "
      "   23+4*\n"
      "19    evaluation  1    2     push 2                                                     2   "
      "   23+4*\n"
      "20    evaluation  2    3     push 3                                                     2 3 "
      "   23+4*\n"
      "21    evaluation  3    +     pop 3 and 2; 2 + 3 = 5; push 5                             5   "
      "   23+4*\n"
      "22    evaluation  4    4     push 4                                                     5 4 "
      "   23+4*\n"
      "23    evaluation  5    *     pop 4 and 5; 5 * 4 = 20; push 20                           20  "
      "   23+4*\n"
      "end   evaluation             result 20: the one value on the stack                      20  "
      "   23+4*\n"
      "status 0\n");
}

TEST(ExplainTable, MarkdownWithItsSpecialCharactersEscaped) {
  const std::vector<std::string> table = lines(explainProgram("--explain=markdown '2*(3+4)='"));
  ASSERT_EQ(table.size(), 2u + 23 + 1 + 1);  // header, alignment, 23 steps, the end, status
  EXPECT_EQ(table[0], "| step | stage | pos | char | what happens and why | stack | ONP |");
  EXPECT_EQ(table[1], "|---:|---|---:|---|---|---|---|");
  EXPECT_EQ(table[2],
            "| 1 | validation | 1 | 2 | 2 may come first: a digit may come anywhere |  |  |");
  EXPECT_EQ(table[17],
            "| 16 | conversion | 7 | ) | pop + to ONP: above the (; remove ( | \\* | 234+ |");
  EXPECT_EQ(table[24],
            "| 23 | evaluation | 5 | \\* | pop 7 and 2; 2 \\* 7 = 14; push 14 | 14 | 234+\\* |");
  EXPECT_EQ(table[25],
            "| end | evaluation |  |  | result 14: the one value on the stack | 14 | 234+\\* |");
  EXPECT_EQ(table[26], "status 0");
}

TEST(ExplainTable, AFaultEndsTheTableAndACellCannotBreakIt) {
  const std::vector<std::string> table = lines(explainProgram("--explain=markdown '1|2='"));
  ASSERT_EQ(table.size(), 2u + 1 + 1 + 1);
  EXPECT_EQ(table[3],
            "| end | validation | 2 | \\| | \\| may come nowhere: it is none of 0-9 ( ) + - \\* / "
            "=; Invalid character '\\|' at position 2 (not present in charset) |  |  |");
  EXPECT_EQ(table[4], "status 0");
}

TEST(ExplainTable, JsonHoldsTheSameRowsForAProgram) {
  // A fault, a byte that is no printable ASCII and a quote: each field must come back exact.
  const std::string equation = "2\"\x01+3=";
  const std::vector<ExplainedStep> steps = explainRun({equation, 0, 0, 0});
  std::string printed = explainProgram("--explain=json '2\"'\"$(printf '\\001')\"'+3='");
  ASSERT_EQ(printed.substr(printed.size() - 9), "status 0\n");
  printed.resize(printed.size() - 9);
  const std::optional<JsonValue> table = parseJson(printed);
  ASSERT_TRUE(table && table->type == JsonValue::Type::Array) << printed;
  ASSERT_EQ(table->items.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const JsonValue& row = table->items[i];
    EXPECT_EQ(row.member("step")->text, steps[i].step);
    EXPECT_EQ(row.member("stage")->text, steps[i].stage);
    EXPECT_EQ(row.member("position")->number, steps[i].position);
    EXPECT_EQ(row.member("character")->text,
              steps[i].character ? std::string(1, steps[i].character) : "");
    EXPECT_EQ(row.member("explanation")->text, steps[i].explanation);
    EXPECT_EQ(row.member("stack")->text, steps[i].stack);
    EXPECT_EQ(row.member("onp")->text, steps[i].onp);
  }
}

TEST(ExplainTable, TheEquationMayComeFromStandardInput) {
  EXPECT_EQ(explainProgram("--explain", "'  12+34= more'"), explainProgram("--explain '12+34='"));
}

TEST(ExplainTable, TheHelpListsTheOption) {
  EXPECT_NE(runProgram("--help").find("\n      --explain[=FORMAT]  print every step"),
            std::string::npos);
}

TEST(ExplainTable, AnUnknownFormatOrARecordingIsAnError) {
  EXPECT_EQ(explainProgram("--explain=html '2+3=' 2>&1"),
            "onp: unknown table format in '--explain=html': text, markdown or json\n"
            "Try 'onp --help' for more information.\nstatus 2\n");
  EXPECT_EQ(explainProgram("--explain --record x.cast '2+3=' 2>&1"),
            "onp: options '--explain' and '--record' do not go together\n"
            "Try 'onp --help' for more information.\nstatus 2\n");
}
}  // namespace
