/*
 * Turns the command line into run options and plays one whole run on the screen. parseCommandLine
 * fills a CommandLine, whose options runEquation then takes through its stages in order: opening
 * key wait, frame, equation, validation, conversion, evaluation. The string stringToONP returns is
 * what calculateONP works on. Drawing goes through the console calls, which share one cursor and
 * colour, so the order of calls decides what ends up where.
 */
#include "driver.h"

#include <climits>

#include "console/console.h"
#include "pipeline/converter.h"
#include "pipeline/evaluator.h"
#include "pipeline/validator.h"

// Reads a leading number as strtol would: blanks, one sign, digits, and whatever follows is
// ignored, so " -5x" gives -5. Without a digit after the sign the default delay is returned.
int parseDelay(const std::optional<std::string>& text) {
  if (!text) return kDefaultDelay;
  const std::string& s = *text;
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return kDefaultDelay;
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // The check comes before the multiplication, so value stays below about ten times INT_MAX and
    // cannot overflow; later digits are consumed but not added.
    if (value <= INT_MAX) value = value * 10 + (s[i] - '0');  // beyond it the value is clamped
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.size() >= 2 && arguments[0] == "--record") {
    // The rest is parsed as if it stood alone, so "--record f --help" still asks for help. With
    // the option repeated, the first file wins, being assigned last.
    CommandLine line = parseCommandLine({arguments.begin() + 2, arguments.end()});
    line.options.recordFile = arguments[1];
    return line;
  }
  CommandLine line;
  if (arguments.size() == 1) {
    if (arguments[0] == "--help" || arguments[0] == "-h") line.command = Command::Help;
    if (arguments[0] == "--version") line.command = Command::Version;
  }
  const auto argument = [&](std::size_t i) -> std::optional<std::string> {
    if (i < arguments.size()) return arguments[i];
    return std::nullopt;
  };
  line.options.equation = argument(0);
  line.options.validationDelay = parseDelay(argument(1));
  line.options.conversionDelay = parseDelay(argument(2));
  line.options.evaluationDelay = parseDelay(argument(3));
  return line;
}

std::string usageText() {
  return "Usage: onp [EQUATION [VDELAY [CDELAY [EDELAY]]]]\n"
         "       onp --help | -h | --version\n"
         "\n"
         "Shows, step by step, how an equation such as (2+3)*4= is validated, converted to\n"
         "ONP (reverse Polish notation) and computed on a stack.\n"
         "\n"
         "  EQUATION  single digits, + - * /, brackets and a closing =; without it, the\n"
         "            equation is read as one word from standard input\n"
         "  VDELAY    milliseconds after each character of the validation\n"
         "  CDELAY    milliseconds after each character of the conversion\n"
         "  EDELAY    milliseconds after each character of the evaluation\n"
         "\n"
         "A missing delay, or one that is not a number, is 250 ms. A negative delay is step\n"
         "mode: that stage waits for a key instead of pausing.\n"
         "\n"
         "Keys: any key starts the run and any key ends it. Ctrl-C stops at once, Ctrl-Z\n"
         "suspends.\n"
         "Exit status: 0; 128 + the signal's number when a signal ends the run; 1 when the\n"
         "screen could not be written out.\n";
}

std::string versionText() {
  return "onp 1.0.0\n";
}

void drawFrame() {
  color(2, 2);
  for (int y = 1; y <= 28; ++y) {
    gotoxy(1, y);
    print("#");
    gotoxy(13, y);
    print("#");
  }
  for (int x = 2; x <= 12; ++x) {
    gotoxy(x, 1);
    print("#");
    gotoxy(x, 3);
    print("#");
    gotoxy(x, 28);
    print("#");
  }
  // The titles are drawn after the border because their 11 letters overwrite its columns 2 to 12.
  color(4, 2);
  gotoxy(2, 3);
  print("MEMORY HEAP");
  gotoxy(2, 1);
  print("NUM BUILDER");
}

namespace {
int finish() {
  waitKey();
  return endRun() ? 0 : 1;
}
}  // namespace

int runEquation(const RunOptions& options) {
  clearScreen();
  waitKey();
  drawFrame();
  color(7, 0);
  gotoxy(15, 1);
  print("EQUATION PROVIDED IN STANDARD FORM: ");
  std::string equation;
  if (options.equation) {
    equation = *options.equation;
    print(equation);
  } else {
    equation = readEquation();
  }
  vanishCursor();
  const int length = static_cast<int>(equation.size());
  // The label's 36 characters from column 15 put the equation at column 51; for length 5 it ends
  // at 55 and the note starts at 57, after one gap.
  gotoxy(length + 52, 1);
  print("(checking...)");
  // A rejected equation skips the later stages but still gets the closing key wait and exit
  // status.
  if (!validate(equation, options.validationDelay)) return finish();
  gotoxy(length + 50, 2);
  print(" ");
  gotoxy(length + 52, 1);
  color(2, 0);
  // The trailing blanks make this 13 characters, covering all of "(checking...)".
  print("(success)    ");
  delay(1000);
  color(7, 0);
  gotoxy(15, 3);
  print("EQUATION CONVERTED TO ONP: ");
  const std::string onp = stringToONP(equation, options.conversionDelay);
  calculateONP(onp, options.evaluationDelay);
  return finish();
}
