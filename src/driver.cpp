#include "driver.h"

#include <charconv>
#include <climits>

#include "console/console.h"
#include "console/heap_panel.h"
#include "console/screen_layout.h"
#include "pipeline/converter.h"
#include "pipeline/evaluator.h"
#include "pipeline/validator.h"
#include "version.h"

int parseDelay(const std::optional<std::string>& text) {
  if (!text) return kDefaultDelay;
  const char* begin = text->data();
  const char* const end = begin + text->size();
  while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))) ++begin;
  const bool negative = begin != end && *begin == '-';
  if (begin != end && (*begin == '+' || *begin == '-')) ++begin;
  if (begin == end || *begin < '0' || *begin > '9') return kDefaultDelay;
  unsigned long long magnitude = 0;  // read without its sign, so that "-0" and INT_MIN fit
  const auto [stop, error] = std::from_chars(begin, end, magnitude);
  static_cast<void>(stop);
  const unsigned long long limit = negative ? 1ULL + INT_MAX : INT_MAX;
  if (error == std::errc::result_out_of_range || magnitude > limit) magnitude = limit;
  return negative ? static_cast<int>(-static_cast<long long>(magnitude))
                  : static_cast<int>(magnitude);
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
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
  return std::string("onp ") + kVersion + "\n";
}

namespace {
int finish() {
  waitKey();
  return endRun() ? 0 : 1;
}
}  // namespace

int runEquation(const RunOptions& options) {
  beginRun();
  clearScreen();
  waitKey();
  drawFrame();
  color(kWhite, kBlack);
  gotoxy(kLabelColumn, kEquationRow);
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
  gotoxy(statusColumn(length), kEquationRow);
  print("(checking...)");
  if (!validate(equation, options.validationDelay)) return finish();
  gotoxy(kEquationColumn + length - 1, kCaretRow);
  print(" ");
  gotoxy(statusColumn(length), kEquationRow);
  color(kGreen, kBlack);
  print("(success)    ");
  delay(1000);
  color(kWhite, kBlack);
  gotoxy(kLabelColumn, kMessageRow);
  print("EQUATION CONVERTED TO ONP: ");
  const std::string onp = stringToONP(equation, options.conversionDelay);
  calculateONP(onp, options.evaluationDelay);
  return finish();
}
