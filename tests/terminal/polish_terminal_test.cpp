// onp in Polish on a real terminal: the status area and the `?` pages come from the catalog,
// and the drawing is the English one, cell by cell.
#include <gtest/gtest.h>

#include "../top_speed.h"
#include "pty_terminal.h"
#include "screen_compare.h"

namespace {
using namespace std::chrono_literals;

// The variables that make the program's locale Polish, and none of the others that would choose.
const std::vector<std::pair<std::string, std::optional<std::string>>> kPolish = {
    {"LANG", "pl_PL.UTF-8"},
    {"LANGUAGE", std::nullopt},
    {"LC_ALL", std::nullopt},
    {"LC_MESSAGES", std::nullopt},
    {"LC_CTYPE", std::nullopt}};

// `utf8` as a UTF-8 terminal shows ISO-8859-2 bytes: each letter of the set, one byte, as one
// cell of U+FFFD, and the arrows that the set has no byte for as < and >.
std::string asLatin2Cells(const std::string& utf8) {
  std::string shown;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xE0 ? 3 : 2;
    const std::string character = utf8.substr(i, length);
    shown += character == "←" ? "<" : character == "→" ? ">" : length == 1 ? character : "\uFFFD";
    i += length;
  }
  return shown;
}
}  // namespace

TEST(PolishTerminal, TheStatusAreaAndTheKeysPageSpeakPolish) {
  const std::vector<std::string> arguments = atTopSpeed({"2+3=", "0", "0", "0"});
  const ScreenModel final = memoryScreen(arguments);
  PtyTerminal::Options options(arguments);
  options.environment = kPolish;
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.utf8Text(0), "naciśnij dowolny klawisz, aby zacząć  tempo x64");
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  const int row = statusRow(terminal, final);
  EXPECT_EQ(terminal.utf8Text(row),
            "naciśnij dowolny klawisz, aby zakończyć  (←: wstecz, r: od nowa, ? klawisze)");
  EXPECT_EQ(terminal.utf8Text(row + 1), "wynik 5: jedyna wartość na stosie");
  terminal.type("?");
  ASSERT_TRUE(terminal.waitUntil([&] {
    return terminal.utf8Text(row) ==
           "Spacja pauza  → . krok  ← , wstecz  + - 1 tempo  r od nowa  q koniec  ? więcej";
  }));
  terminal.type("?");
  ASSERT_TRUE(terminal.waitUntil([&] {
    return terminal.utf8Text(row).rfind("^ czytany znak  jasnozielony: sprawdzony", 0) == 0;
  }));
  // The drawing is the one of every language.
  EXPECT_EQ(differencesBesideStatus(terminal, final), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}

TEST(PolishTerminal, APausedStepSaysItsPlaceAndWhyInPolish) {
  // The conversion in step mode: it waits paused at its first step.
  const std::vector<std::string> arguments = atTopSpeed({"2+3=", "0", "-1", "0"});
  StepScreens plain;
  runCommandLine(plain, arguments);
  PtyTerminal::Options options(arguments);
  options.environment = kPolish;
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.waitForInputWait());
  terminal.pressKey(VTERM_KEY_ENTER);
  const int row = statusRow(terminal, plain.steps.back().screen);
  const std::string state = "pauza  x64  krok 6 z " + std::to_string(plain.steps.size()) +
                            "  konwersja 1: 2  (? klawisze)";
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.utf8Text(row) == state; }, 60s))
      << terminal.utf8Text(row);
  EXPECT_EQ(terminal.utf8Text(row + 1), "2 do ONP  stos: pusty");
  EXPECT_EQ(differencesBesideStatus(terminal, plain.steps[5].screen), "");
  terminal.type("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
}

// On an ISO-8859-2 terminal each letter is one byte of that set, written where the UTF-8 run
// writes its character: the area's layout is the same.
TEST(PolishTerminal, TheStatusAreaOfAnIso88592LocaleIsItsBytesInTheSameColumns) {
  const std::vector<std::string> arguments = atTopSpeed({"2+3=", "0", "0", "0"});
  const ScreenModel final = memoryScreen(arguments);
  PtyTerminal::Options options(arguments);
  options.environment = kPolish;
  options.environment.front().second = "pl_PL.ISO-8859-2";
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.waitForInputWait());
  EXPECT_EQ(terminal.utf8Text(0), asLatin2Cells("naciśnij dowolny klawisz, aby zacząć  tempo x64"));
  terminal.pressKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.waitForInputWait(60s));
  const int row = statusRow(terminal, final);
  EXPECT_EQ(terminal.utf8Text(row),
            asLatin2Cells(
                "naciśnij dowolny klawisz, aby zakończyć  (←: wstecz, r: od nowa, ? klawisze)"));
  EXPECT_EQ(terminal.utf8Text(row + 1), asLatin2Cells("wynik 5: jedyna wartość na stosie"));
  EXPECT_EQ(differencesBesideStatus(terminal, final), "");
  terminal.pressKey(VTERM_KEY_ENTER);
  EXPECT_EQ(terminal.waitForExit(), 0);
}
