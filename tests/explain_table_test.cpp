// onp --explain: the table of a run printed by the built program, as aligned text and as
// Markdown, and the command line that asks for it.
#include "explain/explain_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "explain/explained_run.h"
#include "json_value.h"
#include "program_output.h"
#include "spawn_program.h"
#include "steps/run_stack.h"
#include "temp_file.h"

namespace {
// What the program printed, then its exit status, with `input` (a shell word) on standard
// input, under a time limit: a table that waited for the delays would take minutes.
std::string explainProgram(const std::string& arguments, const std::string& input = "''",
                           const std::string& environment = "LC_ALL=C.UTF-8") {
  return runCommand("printf %s " + input + " | " + environment + " timeout 60 " +
                    std::string(ONP_BINARY) + " " + arguments + "; echo status $?");
}

// `text` in a Markdown cell, as the table escapes it.
std::string markdownOf(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (c == '*') cell += '\\';
    cell += c;
  }
  return cell;
}

// `text` as one word of the shell.
std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// A valid equation of about `length` characters with brackets, every operator, pushes and pops.
std::string longEquation(std::size_t length) {
  std::string equation;
  while (equation.size() + 14 <= length) equation += "(1+2)*3-4/2+";
  return equation + "1=";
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

TEST(ExplainTable, JsonRowsCarryWhatTheStepChangedAndStageEndsWhole) {
  // 31 digits and 30 operators: an ONP string of 61 characters, never cut.
  std::string equation = "1";
  std::string onp = "1";
  for (int i = 0; i < 30; ++i) {
    equation += '+';
    equation += std::to_string(i % 10);
    onp += std::to_string(i % 10) + "+";
  }
  const std::optional<JsonValue> table = explainJson(shellWord(equation + "="));
  ASSERT_TRUE(table && table->type == JsonValue::Type::Array);
  const JsonValue& end = table->items.back();
  EXPECT_EQ(end.member("onp")->text, onp);
  EXPECT_EQ(end.member("position")->type, JsonValue::Type::Null);
  const JsonValue* stack = end.member("stack");
  ASSERT_TRUE(stack && stack->type == JsonValue::Type::Array);
  ASSERT_EQ(stack->items.size(), 1u);
  EXPECT_EQ(stack->items[0].number, 1 + 45 * 3);  // 1 + three times 0 to 9
  EXPECT_EQ(end.member("depth")->number, 1);
  // In the conversion, operators are strings; a row inside a stage has no whole stack.
  const std::optional<JsonValue> brackets = explainJson("'((1+2)*3)='");
  ASSERT_TRUE(brackets);
  const JsonValue* pushed = nullptr;  // the row of the + after "((1"
  for (const JsonValue& row : brackets->items) {
    if (row.member("stage")->text == "conversion" && row.member("character")->text == "+") {
      pushed = &row;
      break;
    }
  }
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->member("stack")->type, JsonValue::Type::Null);
  EXPECT_EQ(pushed->member("onp")->type, JsonValue::Type::Null);
  EXPECT_EQ(pushed->member("appended")->type, JsonValue::Type::Null);
  ASSERT_EQ(pushed->member("pushed")->items.size(), 1u);
  EXPECT_EQ(pushed->member("pushed")->items[0].text, "+");
  EXPECT_EQ(pushed->member("popped")->items.size(), 0u);
  EXPECT_EQ(pushed->member("depth")->number, 3);
}

// The stack and the ONP string of every row, rebuilt from the changes of the JSON rows as a
// reader of them would, from nothing: the whole ones in the rows that carry them.
struct RebuiltRow {
  std::string onp;
  std::vector<std::string> stack;  // each entry as written: a string's text, a number's digits
  bool whole = false;              // the row carried them whole, and they agreed
};

// An entry as text: a number's digits, a string's text after a quote.
std::string entryOf(const JsonValue& entry) {
  return entry.type == JsonValue::Type::String ? "'" + entry.text : entry.text;
}

std::vector<RebuiltRow> rebuilt(const JsonValue& table) {
  std::vector<RebuiltRow> rows;
  RebuiltRow now;
  for (const JsonValue& row : table.items) {
    if (row.member("appended")->type == JsonValue::Type::String)
      now.onp += row.member("appended")->text;
    const std::size_t popped = row.member("popped")->items.size();
    now.stack.resize(now.stack.size() >= popped ? now.stack.size() - popped : 0);
    for (const JsonValue& entry : row.member("pushed")->items) now.stack.push_back(entryOf(entry));
    now.whole = row.member("onp")->type == JsonValue::Type::String;
    if (now.whole) {
      std::vector<std::string> stack;
      for (const JsonValue& entry : row.member("stack")->items) stack.push_back(entryOf(entry));
      now.whole = stack == now.stack && row.member("onp")->text == now.onp &&
                  row.member("depth")->number == static_cast<double>(stack.size());
    }
    rows.push_back(now);
  }
  return rows;
}

class ExplainJsonRebuilt : public ::testing::TestWithParam<std::string> {};

TEST_P(ExplainJsonRebuilt, RowsRebuiltFromTheChangesAreTheWholeRun) {
  const std::string& equation = GetParam();
  const std::vector<ExplainedStep> steps = explainRun({equation, 0, 0, 0});
  const std::optional<JsonValue> table = explainJson(shellWord(equation));
  ASSERT_TRUE(table && table->type == JsonValue::Type::Array);
  const std::vector<RebuiltRow> rows = rebuilt(*table);
  ASSERT_EQ(rows.size(), steps.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const ExplainedStep& step = steps[i];
    EXPECT_EQ(rows[i].onp, step.onp);
    std::vector<std::string> stack;
    for (std::size_t k = 0; k < step.stack.size(); ++k) {
      stack.emplace_back(step.valueStack ? "" : "'");
      stack.back() += entryText(step.stack, step.valueStack, k);
    }
    EXPECT_EQ(rows[i].stack, stack);
    EXPECT_EQ(table->items[i].member("depth")->number, static_cast<double>(stack.size()));
    // Whole exactly in the last row of each stage, the end's among them.
    const bool last = i + 1 == rows.size() || steps[i + 1].stage != step.stage;
    EXPECT_EQ(rows[i].whole, last);
    EXPECT_EQ(table->items[i].member("stack")->type,
              last ? JsonValue::Type::Array : JsonValue::Type::Null);
  }
}

INSTANTIATE_TEST_SUITE_P(Equations, ExplainJsonRebuilt,
                         ::testing::Values("(2+3)*4=", "2*(3+4)-5/(1+1)=", "12+34=", "(1+2)/(3-3)=",
                                           "2+=", "1|2=", "(1+2=", "x", "9*9*9*9*9*9*9*9*9*9*9=",
                                           std::string(45, '(') + "1" + std::string(45, ')') +
                                               "*(2-3)=",
                                           longEquation(300)));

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

// A row inside a stage shows the last 40 characters of a long ONP string, and the top entries
// of a long stack in its last 40, behind an ellipsis; the row that ends a stage shows them whole.
struct CutCase {
  const char* name;
  std::size_t onpLength;
  std::vector<int> stack;  // values
  bool endsStage;
  std::size_t onpShown;      // the ONP string's last characters shown; 0: whole
  std::size_t stackEntries;  // the stack's top entries shown; 0: whole
};

void PrintTo(const CutCase& test, std::ostream* out) {
  *out << test.name;
}

std::vector<int> valuesAfter(int first, std::size_t ones) {
  std::vector<int> values{first};
  values.insert(values.end(), ones, 1);
  return values;
}

class ExplainCutCells : public ::testing::TestWithParam<CutCase> {};

TEST_P(ExplainCutCells, LongCellsShowTheirLastFortyExceptAtAStageEnd) {
  const CutCase& test = GetParam();
  ExplainedStep row;
  row.step = 5;
  row.stage = "evaluation";
  row.explanation = "x";
  for (std::size_t i = 0; i < test.onpLength; ++i) row.onp += static_cast<char>('0' + i % 10);
  row.stack = test.stack;
  row.valueStack = true;
  row.endsStage = test.endsStage;
  const std::string whole = row.stackText();
  const std::string onp =
      test.onpShown == 0 ? row.onp : "\u2026" + row.onp.substr(row.onp.size() - test.onpShown);
  std::string stack = whole;
  if (test.stackEntries > 0) {
    stack = "\u2026";
    for (std::size_t i = 0; i < test.stackEntries; ++i) stack += " 1";
  }
  const std::vector<std::string> markdown = lines(explanationTable({row}, ExplainFormat::Markdown));
  ASSERT_EQ(markdown.size(), 3u);
  EXPECT_EQ(markdown[2], "| 5 | evaluation |  |  | x | " + stack + " | " + onp + " |");
  // The text table shows the same cells, wrapped in their columns when the page is narrow.
  const std::vector<std::string> text = lines(explanationTable({row}, ExplainFormat::Text, {1000}));
  ASSERT_EQ(text.size(), 3u);
  EXPECT_NE(text[2].find("  " + stack + "  " + onp), std::string::npos) << text[2];
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ExplainCutCells,
    ::testing::Values(
        // "10 1 1 ... 1": 40 characters; "100 1 ... 1": 41, whose last 40 begin inside 100.
        CutCase{"Forty", 40, valuesAfter(10, 19), false, 0, 0},
        CutCase{"FortyOne", 41, valuesAfter(100, 19), false, 40, 19},
        CutCase{"TwoHundred", 200, valuesAfter(10, 99), false, 40, 20},
        CutCase{"TwoHundredAtAStageEnd", 200, valuesAfter(10, 99), true, 0, 0}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(ExplainTable, AWholeRunCutsItsRowsAndShowsEachStageEndWhole) {
  const std::string equation = longEquation(150);
  const std::vector<ExplainedStep> steps = explainRun({equation, 0, 0, 0});
  const std::vector<std::string> table =
      lines(explainProgram("--explain=markdown " + shellWord(equation), "''"));
  ASSERT_EQ(table.size(), 2 + steps.size() + 1);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string& line = table[2 + i];
    const std::string onp = line.substr(line.rfind(" | ", line.size() - 3) + 3);
    const std::string& whole = steps[i].onp;
    if (steps[i].endsStage || whole.size() <= 40) {
      EXPECT_EQ(onp, markdownOf(whole) + " |") << line;
    } else {
      EXPECT_EQ(onp, "\u2026" + markdownOf(whole.substr(whole.size() - 40)) + " |") << line;
    }
  }
  // Where the locale's characters are not UTF-8 the ellipsis is three dots.
  const std::string plain =
      explainProgram("--explain=markdown " + shellWord(equation), "''", "LC_ALL=C");
  EXPECT_EQ(plain.find("\u2026"), std::string::npos);
  EXPECT_NE(plain.find("| ..."), std::string::npos);
}

// The program's table of a long equation into standard output that fails: a pipe read for
// `kept` bytes and then closed, or /dev/full. Its exit status and standard error.
Outcome explainInto(const std::string& format, bool full, std::size_t kept) {
  const TempFile equation(longEquation(100000) + "\n");
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const int input = ::open(equation.str().c_str(), O_RDONLY);
  const int devFull = ::open("/dev/full", O_WRONLY);
  ChildSetup setup;
  setup.input = input;
  setup.output = full ? devFull : out[1];
  setup.error = err[1];
  const pid_t child = spawnProgram({ONP_BINARY, format, "-"}, setup);
  for (int fd : {input, devFull, out[1], err[1]}) ::close(fd);
  std::string read;
  char bytes[4096];
  while (read.size() < kept) {
    const ssize_t n = ::read(out[0], bytes, std::min(sizeof bytes, kept - read.size()));
    if (n <= 0) break;
    read.append(bytes, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  Outcome outcome;
  outcome.out = read;
  outcome.err = readAll(err[0]);
  ::close(err[0]);
  outcome.status = waitForProgram(child);
  return outcome;
}

TEST(ExplainTable, TheFirstFailedWriteEndsTheTableWithItsCause) {
  for (const char* format : {"--explain", "--explain=markdown", "--explain=json"}) {
    SCOPED_TRACE(format);
    Outcome outcome = explainInto(format, false, 1000);
    EXPECT_EQ(outcome.out.size(), 1000u);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "onp: cannot write to standard output: Broken pipe\n");
    outcome = explainInto(format, true, 0);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "onp: cannot write to standard output: No space left on device\n");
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
