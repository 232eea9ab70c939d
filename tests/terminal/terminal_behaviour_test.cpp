// The terminal device's behaviour as a person meets it: typing the equation, key waits, step
// mode, signals, resizing.
#include <gtest/gtest.h>

#include <csignal>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

// Row 1 from the equation's first column.
std::string equationRow(const PtyTerminal& terminal) {
  return terminal.text(1).substr(51);
}

// Starts a run and lets it past the first key wait, onto its frame.
void passFirstKeyWait(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.received();
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(28, 1).ch == '#'; }));
}
}  // namespace

TEST(TypedEquation, EchoEditingAndEnter) {
  PtyTerminal terminal({{kTopSpeed}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursor().row, 1);
  EXPECT_EQ(terminal.cursor().col, 51);
  // The status line, below the drawing, says what to do.
  EXPECT_EQ(terminal.text(29), "type the equation, then Enter (Esc: quit)");
  EXPECT_TRUE(terminal.cell(29, 0).reverse);
  terminal.type("   \r");  // a blank line keeps waiting
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM:");
  EXPECT_EQ(terminal.cursor().col, 51);
  terminal.type("23=");
  terminal.pressKey(VTERM_KEY_LEFT);
  terminal.pressKey(VTERM_KEY_LEFT);
  terminal.type("+");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(equationRow(terminal), "2+3=");
  EXPECT_EQ(terminal.cursor().col, 53);  // after the '+', on the '3'
  terminal.pressKey(VTERM_KEY_END);
  terminal.type(" rest");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(equationRow(terminal), "2+3= rest");
  EXPECT_EQ(terminal.cursor().col, 60);
  terminal.type("\r");
  ASSERT_TRUE(terminal.waitForInputWait(60s));  // the final key wait
  // The line is the equation, whole: its blank is the fault.
  EXPECT_EQ(equationRow(terminal), "2+3= rest (failure)");
  EXPECT_EQ(terminal.text(3).substr(15),
            "Invalid character ' ' at position 5 (not present in charset)");
  EXPECT_EQ(terminal.text(2).find('\n'), std::string::npos);
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_EQ(terminal.text(1).rfind(" #NUM BUILDER#", 0), 0u);  // nothing scrolled
}

namespace {
struct TypedCase {
  const char* name;
  std::string typed;     // the bytes the terminal sends
  std::string equation;  // the same equation as an argument
};

class TypedEquationKeys : public ::testing::TestWithParam<TypedCase> {};

void PrintTo(const TypedCase& test, std::ostream* out) {
  *out << test.name;
}

const std::string kLeft = "\x1b[D";
const std::string kHome = "\x1b[H";
const std::string kDelete = "\x1b[3~";
}  // namespace

TEST_P(TypedEquationKeys, EditTheLineAndTheEquationIsTheWholeLineAsAnArgument) {
  const TypedCase& test = GetParam();
  PtyTerminal terminal({atTopSpeed({"-", "0", "0", "0"}), 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.sendBytes(test.typed);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.sendBytes("\r");
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(
      differencesBesideStatus(terminal, memoryScreen(atTopSpeed({test.equation, "0", "0", "0"}))),
      "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TypedEquationKeys,
    ::testing::Values(
        TypedCase{"LeftInsertsBeforeTheCursor", "23=" + kLeft + kLeft + "+", "2+3="},
        TypedCase{"HomeAndDelete", "x2+3=" + kHome + kDelete, "2+3="},
        TypedCase{"CtrlUErasesToTheStart",
                  "9*9\x15"
                  "2+3=",
                  "2+3="},
        TypedCase{"CtrlUKeepsWhatFollowsTheCursor", "9*2+3=" + kHome + "\x1b[C\x1b[C\x15", "2+3="},
        TypedCase{"CtrlWErasesTheWordBefore", "2+3= 9*9\x17", "2+3= "},
        TypedCase{"BackspaceBeforeTheCursor", "2+x3=" + kLeft + kLeft + "\x7f", "2+3="},
        TypedCase{"AnArrowOrFunctionKeyIsNoByte", "2+\x1b[A\x1bOP\x1b[15~3=", "2+3="},
        TypedCase{"AMultiplicationSignIsTwoBytes",
                  "2\xc3\x97"
                  "3=",
                  "2\xc3\x97"
                  "3="},
        TypedCase{"ATabIsAByteOfTheEquation", "2\t+3=", "2\t+3="},
        TypedCase{"ABlankIsTheFaultAtItsPosition", "2 + 3 =", "2 + 3 ="},
        TypedCase{"BackspaceTakesOneByteOfACharacter", "2\xc3\xa9\x7f=", "2\xc3="},
        TypedCase{"AControlByteIsKept",
                  "\x01"
                  "2+3=",
                  "\x01"
                  "2+3="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedEquation, EscEndsTheProgramAndGivesTheTerminalBack) {
  PtyTerminal terminal({{}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.type("2+");
  terminal.pressKey(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  EXPECT_EQ(terminal.text(29), "");  // the status line leaves no trace
  EXPECT_EQ(terminal.cursor().row, 29);
  EXPECT_EQ(terminal.cursor().col, 0);
}

TEST(TypedEquation, ALongLineScrollsSidewaysWithTheCursorAlwaysShown) {
  PtyTerminal terminal({atTopSpeed({"-", "0", "0", "0"}), 24, 80, std::nullopt});
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait());
  // The last row says the drawing needs more room, the status line above it what to do.
  EXPECT_EQ(terminal.text(23).rfind("the drawing needs", 0), 0u);
  EXPECT_EQ(terminal.text(22), "type the equation, then Enter (Esc: quit)");
  std::string line;
  for (int i = 0; i < 40; ++i) line += "1+";
  line += "1=";
  std::string typed;
  // Row 1 shows, from column 51 to the terminal's edge, as much of the line typed as fits
  // there, with the cursor on its place.
  const auto expectCursorShown = [&](std::size_t cursor) {
    ASSERT_TRUE(terminal.waitForInputWait());
    const VTermPos at = terminal.cursor();
    ASSERT_EQ(at.row, 1);
    ASSERT_GE(at.col, 51);
    ASSERT_LT(at.col, 80);
    const std::string shown = equationRow(terminal);
    const std::size_t first = cursor - static_cast<std::size_t>(at.col - 51);
    EXPECT_EQ(shown, typed.substr(first, 29)) << "cursor " << cursor;
  };
  for (std::size_t i = 0; i < line.size(); i += 7) {
    typed += line.substr(i, 7);
    terminal.type(line.substr(i, 7));
    expectCursorShown(typed.size());
  }
  terminal.pressKey(VTERM_KEY_HOME);
  expectCursorShown(0);
  EXPECT_EQ(terminal.cursor().col, 51);
  for (int i = 0; i < 35; ++i) terminal.pressKey(VTERM_KEY_RIGHT);
  expectCursorShown(35);
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(differencesBesideStatus(terminal,
                                    memoryScreen(atTopSpeed({"-", "0", "0", "0"}), line + "\n")),
            "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(TypedEquation, CtrlDOnAnEmptyLineGivesTheEmptyEquation) {
  PtyTerminal terminal({{}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.sendBytes("\x04");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.text(3).substr(15), "Invalid formula (too short)");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(KeyWaits, AKeyPressedDuringTheAnimationDoesNotEndTheFinalWait) {
  PtyTerminal terminal({{"2++3=", "300", "0", "0"}, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  terminal.pressKey(VTERM_KEY_ENTER);  // while the validation runs
  terminal.type("x");
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(equationRow(terminal), "2++3= (failure)");
  terminal.pump(300ms);
  EXPECT_FALSE(terminal.exited());
  terminal.pressKey(VTERM_KEY_UP);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(KeyWaits, WithStandardInputFromAPipeKeysComeFromTheTerminal) {
  PtyTerminal terminal({{kTopSpeed}, 35, 100, std::string("(2+3)*4=\n")});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(equationRow(terminal), "(2+3)*4= (success)");
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 20");
  terminal.pressKey(static_cast<VTermKey>(VTERM_KEY_FUNCTION(5)));
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(DumbTerminal, GetsTheFinalScreenAsText) {
  for (const std::optional<std::string>& term :
       {std::optional<std::string>("dumb"), std::optional<std::string>()}) {
    // At x8 the fixed waits, 2.5 s, take 0.3 s.
    PtyTerminal::Options options({"--speed=8", "(2+3)*4=", "0", "0", "0"});
    options.environment = {{"TERM", term}};
    PtyTerminal terminal(options);
    EXPECT_EQ(terminal.waitForExit(), 0);  // no key is awaited
    EXPECT_EQ(terminal.received().find('\x1b'), std::string::npos);
    EXPECT_NE(terminal.received().find(" >           < RESULT: 20\r\n"), std::string::npos)
        << terminal.received();
    // Counted as no terminal: it is told when the screen comes.
    EXPECT_EQ(terminal.received().rfind("onp: the screen will be written in 0.3 s\r\n", 0), 0u);
  }
}

TEST(StepMode, EachKeyAdvancesOneStep) {
  PtyTerminal terminal({atTopSpeed({"12+3=", "-1", "0", "0"}), 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  const auto green = [&](int i) { return terminal.cell(1, 51 + i).foreground == 10; };
  for (int step = 0; step < 5; ++step) {
    ASSERT_TRUE(terminal.waitForInputWait());
    EXPECT_TRUE(green(step)) << step;
    if (step < 4) {
      EXPECT_FALSE(green(step + 1)) << step;
    }
    terminal.pressKey(VTERM_KEY_RIGHT);  // an escape sequence, counted once
  }
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 5");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

namespace {
struct SignalCase {
  const char* name;
  int signal;
  const char* moment;           // "pause", "first key wait", "key wait" or "typing"
  const char* bytes = nullptr;  // what the terminal is sent for it; none: kill()
};

class Signals : public ::testing::TestWithParam<SignalCase> {};

void PrintTo(const SignalCase& test, std::ostream* out) {
  *out << test.name;
}
}  // namespace

TEST_P(Signals, EndTheRunAndGiveTheTerminalBack) {
  const SignalCase& test = GetParam();
  const std::string moment = test.moment;
  std::vector<std::string> arguments = {"(2+3)*4=", "5000", "0", "0"};
  if (moment == "typing") arguments.clear();
  if (moment == "key wait") arguments = {"2++3=", "0", "0", "0"};  // the final key wait
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  if (moment != "first key wait") passFirstKeyWait(terminal);
  if (moment == "pause") {
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 51).foreground == 10; }));
  } else {
    ASSERT_TRUE(terminal.waitForInputWait());
    if (moment == "typing") {
      terminal.type("2+");
      ASSERT_TRUE(terminal.waitUntil([&] { return equationRow(terminal) == "2+"; }));
    }
  }
  if (test.bytes) {
    terminal.sendBytes(test.bytes);  // Ctrl-C or Ctrl-\, as the terminal sends it
  } else {
    terminal.sendSignal(test.signal);
  }
  EXPECT_EQ(terminal.waitForExit(), 128 + test.signal);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
  if (moment != "first key wait") {
    EXPECT_EQ(terminal.text(1).substr(0, 50), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM:");
    EXPECT_EQ(terminal.cursor().row, 29);  // below the drawing
  }
  if (moment == "typing") {
    EXPECT_EQ(equationRow(terminal), "2+");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Signals,
    ::testing::Values(SignalCase{"CtrlCInAPause", SIGINT, "pause", "\x03"},
                      SignalCase{"CtrlCInTheFirstKeyWait", SIGINT, "first key wait", "\x03"},
                      SignalCase{"CtrlCInAKeyWait", SIGINT, "key wait", "\x03"},
                      SignalCase{"CtrlCWhileTyping", SIGINT, "typing", "\x03"},
                      SignalCase{"CtrlBackslashInAPause", SIGQUIT, "pause", "\x1c"},
                      SignalCase{"CtrlBackslashInAKeyWait", SIGQUIT, "key wait", "\x1c"},
                      SignalCase{"TermInAPause", SIGTERM, "pause"},
                      SignalCase{"HangUpInAPause", SIGHUP, "pause"},
                      SignalCase{"User1InAPause", SIGUSR1, "pause"},
                      SignalCase{"User2InAPause", SIGUSR2, "pause"},
                      SignalCase{"AlarmInAPause", SIGALRM, "pause"},
                      SignalCase{"VirtualAlarmInAPause", SIGVTALRM, "pause"},
                      SignalCase{"ProfilingInAPause", SIGPROF, "pause"},
                      SignalCase{"CpuLimitInAPause", SIGXCPU, "pause"},
                      SignalCase{"FileSizeLimitInAKeyWait", SIGXFSZ, "key wait"},
                      SignalCase{"User1WhileTyping", SIGUSR1, "typing"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
enum class Reading { Typed, SlowPipe, TypedIntoAPipeline };

struct SurvivingCase {
  const char* name;
  Reading reading;
  const char* signalBytes;  // sent by the terminal; empty: a resize
};

class SignalsWhileReading : public ::testing::TestWithParam<SurvivingCase> {};

void PrintTo(const SurvivingCase& test, std::ostream* out) {
  *out << test.name;
}
}  // namespace

// A resize or a suspend while the equation is being read loses nothing of it.
TEST_P(SignalsWhileReading, TheEquationSurvives) {
  const SurvivingCase& test = GetParam();
  PtyTerminal::Options options{{kTopSpeed}, 35, 100, std::nullopt};
  if (test.reading == Reading::SlowPipe) {
    options.standardInput = "2+";
    options.slowStandardInput = true;
  }
  if (test.reading == Reading::TypedIntoAPipeline)
    options.shellScript = "\"$ONP\" " + kTopSpeed + " | cat";
  PtyTerminal terminal(options);
  if (test.reading == Reading::TypedIntoAPipeline) {
    // The text device: the terminal echoes in its own line mode.
    ASSERT_TRUE(terminal.waitForBlockedRead());
    terminal.type("2+");
  } else {
    passFirstKeyWait(terminal);
    ASSERT_TRUE(terminal.waitForInputWait());
    if (test.reading == Reading::Typed) terminal.type("2+");
  }
  ASSERT_TRUE(terminal.waitForBlockedRead());
  if (std::string(test.signalBytes).empty()) {
    terminal.resize(30, 90);
  } else {
    terminal.sendBytes(test.signalBytes);
  }
  ASSERT_TRUE(terminal.waitForBlockedRead());
  if (test.reading == Reading::SlowPipe) {
    terminal.feedStandardInput("3=\n");
    terminal.closeStandardInput();
  } else {
    terminal.type("3=\r");
  }
  if (test.reading == Reading::TypedIntoAPipeline) {
    EXPECT_EQ(terminal.waitForExit(60s), 0);
    EXPECT_NE(terminal.received().find("RESULT: 5"), std::string::npos) << terminal.received();
    return;
  }
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 5");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalsWhileReading,
    ::testing::Values(SurvivingCase{"ResizeWhileTyping", Reading::Typed, ""},
                      SurvivingCase{"CtrlZWhileTyping", Reading::Typed, "\x1a"},
                      SurvivingCase{"ResizeWhileAPipeIsSlow", Reading::SlowPipe, ""},
                      SurvivingCase{"ResizeWhileTypingIntoAPipeline", Reading::TypedIntoAPipeline,
                                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Signals, OneIgnoredWhenTheProgramStartsStaysIgnored) {
  // As nohup leaves it: SIGHUP ignored, then the program itself (exec keeps the ignoring).
  PtyTerminal::Options options{{}, 35, 100, std::nullopt};
  options.shellScript = "trap '' HUP; exec \"$ONP\" " + kTopSpeed + " '2+3=' 0 0 0";
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.sendSignal(SIGHUP);
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait(60s));  // the run went on to its final key wait
  EXPECT_EQ(terminal.text(5).substr(15), "RESULT: 5");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(Signals, CtrlCInAShellLoopStopsTheLoop) {
  PtyTerminal::Options options{{}, 35, 100, std::nullopt};
  options.shellScript =
      "for i in 1 2; do \"$ONP\" '(2+3)*4=' 5000 0 0; echo \"after run $i\"; done; echo done";
  PtyTerminal terminal(options);
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 51).foreground == 10; }));
  terminal.sendBytes("\x03");
  EXPECT_EQ(terminal.waitForExit(), 128 + SIGINT);  // the shell, stopped by the same signal
  EXPECT_EQ(terminal.received().find("after run"), std::string::npos);
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
}

TEST(Resize, TheVisiblePartIsDrawnAgainAndTheRunGoesOn) {
  // Steps of 100 ms, in which the resize comes while the run plays; the fixed waits are short.
  const std::vector<std::string> arguments = atTopSpeed({"(2+3)*4=", "6400", "6400", "6400"});
  const ScreenModel model = memoryScreen(arguments);
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 53).foreground == 10; }));
  terminal.resize(20, 60);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.text(3).size() > 15; }, 20s));
  EXPECT_EQ(terminal.text(1), " #NUM BUILDER# EQUATION PROVIDED IN STANDARD FORM: (2+3)*4=");
  terminal.resize(35, 100);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(differencesBesideStatus(terminal, model), "");
  terminal.resize(10, 30);  // during the final key wait, smaller than the drawing
  // The last row says how much room the drawing needs, the status line stands above it.
  ASSERT_TRUE(terminal.waitUntil([&] {
    // The status area (its state and the end's sentence) stands above the notice.
    bool state = false;
    for (int row = 6; row <= 8; ++row)
      state = state || terminal.text(row).rfind("press any key", 0) == 0;
    return terminal.text(9) == notice(model).substr(0, 30) && state;
  }));
  // The redraw may still be on its way: wait for it, then say what differs.
  terminal.waitUntil([&] { return differencesBesideStatus(terminal, model).empty(); });
  EXPECT_EQ(differencesBesideStatus(terminal, model), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(Suspend, CtrlZGivesTheTerminalBackAndTheRunGoesOnWhereItWas) {
  // The run is alone in its session here, where the system does not stop it (nobody could
  // continue it): what is checked is the way back, the modes and the drawing restored.
  // Steps of 100 ms in the validation, in which Ctrl-Z comes; the fixed waits are short.
  const std::vector<std::string> arguments = atTopSpeed({"(2+3)*4=", "6400", "0", "0"});
  const ScreenModel model = memoryScreen(arguments);
  PtyTerminal terminal({arguments, 35, 100, std::nullopt});
  passFirstKeyWait(terminal);
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.cell(1, 52).foreground == 10; }));
  terminal.sendBytes("\x1a");
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  EXPECT_EQ(differencesBesideStatus(terminal, model), "");
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_TRUE(sameModes(terminal.modesNow(), terminal.modesAtStart()));
}
