// Practice on a terminal of 80 x 24, in English and Polish: a hint takes one row with the
// answer field below it, the end's keys and explanation are whole, and the keys typed ahead
// (a paste of every answer) answer the questions in turn, a slip among them asked again.
#include <gtest/gtest.h>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Language {
  const char* name;
  Environment environment;
  std::string field;  // the answer field's label
  std::string endKeys;
  std::string goOn;  // first on the paused row below a verdict
  std::string ellipsis;
};

void PrintTo(const Language& language, std::ostream* os) {
  *os << language.name;
}

const Language kEnglish{"English",
                        {{"LANG", "C.UTF-8"}, {"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}},
                        "answer (h: hint, s: show, Esc: end): ",
                        "(any key: end, Left: step back)",
                        "Space: go on",
                        "\u2026"};
const Language kPolish{"Polish",
                       {{"LANG", "pl_PL.UTF-8"},
                        {"LANGUAGE", std::nullopt},
                        {"LC_ALL", std::nullopt},
                        {"LC_MESSAGES", std::nullopt},
                        {"LC_CTYPE", std::nullopt}},
                       "odpowiedź (h: podpowiedź, s: pokaż, Esc: koniec): ",
                       "(←: krok wstecz, inny klawisz: koniec)",
                       "Spacja: dalej",
                       "\u2026"};

// The row whose text begins with `prefix`, or -1.
int rowStarting(const PtyTerminal& terminal, const std::string& prefix) {
  for (int row = 0; row < terminal.rows(); ++row)
    if (terminal.utf8Text(row).rfind(prefix, 0) == 0) return row;
  return -1;
}

PtyTerminal::Options smallTerminal(std::vector<std::string> arguments, const Language& language) {
  PtyTerminal::Options options(std::move(arguments), 24, 80);
  options.environment = language.environment;
  return options;
}

class PracticeScreens : public ::testing::TestWithParam<Language> {};

TEST_P(PracticeScreens, AHintTakesOneRowAndTheFieldStaysBelowIt) {
  const Language& language = GetParam();
  PtyTerminal terminal(smallTerminal(atTopSpeed({"--practice", "2+3=", "0", "0", "0"}), language));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  for (const char* typed : {"y", "2", "", "3", "+"}) {
    ASSERT_TRUE(terminal.waitForInputWait());
    terminal.type(typed);
    terminal.pressKey(VTERM_KEY_ENTER);
  }
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, "ONP 3: +") >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("h");
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("77");
  const int question = rowStarting(terminal, "ONP 3: +");
  ASSERT_TRUE(terminal.waitUntil([&] {
    return terminal.utf8Text(question + 2) == language.field + "77_";
  })) << terminal.utf8Text(question + 2);
  // The hint, cut on its one row.
  const std::string hint = terminal.utf8Text(question + 1);
  EXPECT_EQ(hint.substr(hint.size() - language.ellipsis.size()), language.ellipsis) << hint;
  EXPECT_LT(question + 2, terminal.rows());
  // `?` shows it whole, the field still below it.
  terminal.type("\x7f\x7f");
  terminal.type("?");
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] {
    const int top = rowStarting(terminal, "ONP 3: +");
    return top >= 0 && top + 5 < terminal.rows() &&
           terminal.utf8Text(top + 5) == language.field + "_";
  }));
  terminal.pressKey(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

// The end of 1+23*4= shown unanswered: its keys on their row, the score and the whole
// explanation below, no row cut.
TEST_P(PracticeScreens, TheEndsKeysAndExplanationAreWhole) {
  const Language& language = GetParam();
  PtyTerminal terminal(
      smallTerminal(atTopSpeed({"--practice", "1+23*4=", "0", "0", "0"}), language));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  // Each question shown unanswered, and each of its verdicts gone on from with Space.
  for (int wait = 0; wait < 60; ++wait) {
    ASSERT_TRUE(terminal.waitForInputWait());
    if (rowStarting(terminal, language.endKeys) >= 0) break;
    terminal.type(rowStarting(terminal, language.goOn) >= 0 ? " " : "s\r");
  }
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, language.endKeys) >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  const int keys = rowStarting(terminal, language.endKeys);
  EXPECT_EQ(terminal.utf8Text(keys), language.endKeys);
  int rows = 0;
  for (int row = keys + 1; row < terminal.rows() && !terminal.utf8Text(row).empty();
       ++row, ++rows) {
    const std::string text = terminal.utf8Text(row);
    EXPECT_EQ(text.find(language.ellipsis), std::string::npos) << text;
  }
  EXPECT_GE(rows, 3);
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, PracticeScreens, ::testing::Values(kEnglish, kPolish),
                         [](const auto& info) { return std::string(info.param.name); });

// Every answer pasted at once while the run plays at its own speed, through the fixed second
// after the validation: each line answers the next question, a slip is asked again, and no key
// of the paste is taken for a control (+ and - are answers, not the speed).
TEST(PracticeTypedAhead, APastesLinesAnswerTheNextQuestionsInTurn) {
  PtyTerminal terminal(smallTerminal({"--practice", "2+3-1=", "0", "0", "0"}, kEnglish));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, "is 2+3-1= valid?") >= 0; }));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("y\rabc\r2\r\r3\r+\r1\r-\r5\r4\r4\r");
  const std::string score = "validation right, conversion 6 of 6, evaluation 2 of 2, result right";
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, score) >= 0; }, 60s));
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.received().find("speed x2"), std::string::npos);
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

// `--practice -` practises the equation typed at the prompt; Ctrl-D on an empty field ends the
// practice as Esc does, the terminal given back.
TEST(PracticeTypedAhead, AnEquationTypedAtThePromptIsPractised) {
  PtyTerminal terminal(smallTerminal(atTopSpeed({"--practice", "-", "0", "0", "0"}), kEnglish));
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("7*6=\r");
  ASSERT_TRUE(terminal.waitUntil([&] { return rowStarting(terminal, "is 7*6= valid?") >= 0; }));
  const int question = rowStarting(terminal, "is 7*6= valid?");
  EXPECT_EQ(terminal.text(question + 1), "7*6=");
  EXPECT_EQ(terminal.text(question + 2), "1234");
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.sendBytes("\x04");
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
}
}  // namespace
