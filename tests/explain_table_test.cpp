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
      explainProgram("--explain --width=200 '(2+3)*4=' 100000 -1 100000"),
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
      "12    conversion  3    +     push +: priority 1 of + > 0 of (                           ( + "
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

// The JSON of `arguments` (after --explain=json), parsed.
std::optional<JsonValue> explainJson(const std::string& arguments) {
  std::string printed = explainProgram("--explain=json " + arguments);
  if (printed.size() < 9 || printed.substr(printed.size() - 9) != "status 0\n") return {};
  printed.resize(printed.size() - 9);
  return parseJson(printed);
}

TEST(ExplainTable, JsonHoldsTheSameRowsForAProgram) {
  // A fault at a byte that is no printable ASCII: each field must come back exact.
  const std::string equation = "2\xC3+3=";
  const std::vector<ExplainedStep> steps = explainRun({equation, 0, 0, 0});
  const std::optional<JsonValue> table = explainJson("\"2$(printf '\\303')+3=\"");
  ASSERT_TRUE(table && table->type == JsonValue::Type::Array);
  ASSERT_EQ(table->items.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const JsonValue& row = table->items[i];
    const bool end = i + 1 == steps.size();
    EXPECT_EQ(row.member("step")->type, end ? JsonValue::Type::Null : JsonValue::Type::Number);
    if (!end) {
      EXPECT_EQ(row.member("step")->number, static_cast<double>(i + 1));
    }
    EXPECT_EQ(row.member("end")->boolean, end);
    EXPECT_EQ(row.member("stage")->text, steps[i].stage);
    EXPECT_EQ(row.member("position")->number, steps[i].position);
    EXPECT_EQ(row.member("byte")->number, static_cast<unsigned char>(steps[i].character));
    EXPECT_EQ(row.member("explanation")->text, steps[i].explanation);
  }
  // The byte 0xC3 is named by its value, never as a character of its own.
  const JsonValue& fault = table->items.back();
  EXPECT_EQ(fault.member("byte")->number, 0xC3);
  EXPECT_EQ(fault.member("character")->type, JsonValue::Type::Null);
  EXPECT_EQ(table->items[0].member("character")->text, "2");
  // A quote in the explanation is escaped.
  const std::optional<JsonValue> quoted = explainJson("'2\"+3='");
  ASSERT_TRUE(quoted);
  EXPECT_NE(quoted->items.back().member("explanation")->text.find('"'), std::string::npos);
}

TEST(ExplainTable, JsonRowsAreWholeWithTheStackAsAnArray) {
  // 31 digits and 30 operators: an ONP string of 61 characters, never cut.
  std::string equation = "1";
  std::string onp = "1";
  for (int i = 0; i < 30; ++i) {
    equation += "+" + std::to_string(i % 10);
    onp += std::to_string(i % 10) + "+";
  }
  const std::optional<JsonValue> table = explainJson("'" + equation + "='");
  ASSERT_TRUE(table && table->type == JsonValue::Type::Array);
  const JsonValue& end = table->items.back();
  EXPECT_EQ(end.member("onp")->text, onp);
  EXPECT_EQ(end.member("position")->type, JsonValue::Type::Null);
  const JsonValue* stack = end.member("stack");
  ASSERT_TRUE(stack && stack->type == JsonValue::Type::Array);
  ASSERT_EQ(stack->items.size(), 1u);
  EXPECT_EQ(stack->items[0].number, 1 + 45 * 3);  // 1 + three times 0 to 9
  // In the conversion, operators are strings, bottom first.
  const std::optional<JsonValue> brackets = explainJson("'((1+2)*3)='");
  ASSERT_TRUE(brackets);
  const JsonValue* pushed = nullptr;  // after "((1+"
  for (const JsonValue& row : brackets->items) {
    if (row.member("stage")->text == "conversion" && row.member("character")->text == "+") {
      pushed = row.member("stack");
      break;
    }
  }
  ASSERT_TRUE(pushed && pushed->items.size() == 3u);
  EXPECT_EQ(pushed->items[0].text, "(");
  EXPECT_EQ(pushed->items[2].text, "+");
}

TEST(ExplainTable, TextFitsItsWidthAndWrapsLongCells) {
  const std::string equation = "(1+2)*3-4/(5+6)*7+8*9-(1+2)*3-4/(5+6)*7+8*9=";
  const std::string onp = explainRun({equation, 0, 0, 0}).back().onp;
  for (const char* width : {"", "--width=60 ", "--width=120 "}) {
    SCOPED_TRACE(width);
    std::vector<std::string> table =
        lines(explainProgram(std::string("--explain ") + width + "'" + equation + "'"));
    ASSERT_EQ(table.back(), "status 0");
    table.pop_back();
    const std::size_t limit = *width ? std::stoul(std::string(width).substr(8)) : 80;
    for (const std::string& line : table) EXPECT_LE(line.size(), limit) << line;
    // Nothing is cut: the end row's ONP column, its lines put together, is the whole string.
    const std::size_t column = table[0].find("ONP");
    ASSERT_NE(column, std::string::npos);
    std::size_t end = table.size();
    while (end > 0 && table[end - 1].rfind("end ", 0) != 0) --end;
    ASSERT_GT(end, 0u);
    std::string joined;
    for (std::size_t i = end - 1; i < table.size(); ++i) {
      if (table[i].size() > column) joined += table[i].substr(column);
    }
    EXPECT_EQ(joined, onp);
  }
  EXPECT_EQ(explainProgram("--width=x --explain '2+3=' 2>&1"),
            "onp: option '--width' needs a number of columns, such as --width=80\n"
            "Try 'onp --help' for more information.\nstatus 2\n");
  EXPECT_EQ(explainProgram("--width=60 '2+3=' 2>&1"),
            "onp: option '--width' goes with '--explain'\n"
            "Try 'onp --help' for more information.\nstatus 2\n");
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
