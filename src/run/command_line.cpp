#include "run/command_line.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <utility>

#include "console/device.h"
#include "input/key_table.h"
#include "language/language_choice.h"
#include "language/messages.h"
#include "text/shown_text.h"
#include "text/wrap_words.h"
#include "version.h"

// Takes the number at the start of the text: blanks and one sign may come before it, and what
// follows the digits is ignored. "12abc" gives 12 and "-5" gives -5, while "abc", "+-5", an empty
// text and a missing one give kDefaultDelay. A number too large is held at the limit of int on its
// side, not refused.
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
  // On overflow from_chars leaves `magnitude` at 0, so the comparison alone would miss it. With a
  // 32-bit int, "-3000000000" is read whole, passes the limit 2147483648 and ends as INT_MIN.
  if (error == std::errc::result_out_of_range || magnitude > limit) magnitude = limit;
  // Negated as a long long, because the magnitude of INT_MIN does not fit in an int.
  return negative ? static_cast<int>(-static_cast<long long>(magnitude))
                  : static_cast<int>(magnitude);
}

std::optional<int> parseSpeed(std::string_view text) {
  for (int speed = 0; speed <= kFastestSpeed; ++speed) {
    if (text == std::to_string(1 << speed)) return speed;
  }
  return std::nullopt;
}

namespace {
// What one option asks; false when it is no option (the equation begins there).
enum class OptionRead { Taken, NotAnOption, Failed };

// Makes `line` the error `message`.
OptionRead fail(CommandLine& line, std::string message) {
  // optionsAgree ignores the value returned here and goes by this command alone.
  line.command = Command::Error;
  line.error = std::move(message);
  return OptionRead::Failed;
}

// The number after `prefix` in `option`, from `lowest` to `highest`; none when it is not one.
template <typename Number>
std::optional<Number> numberAfter(const std::string& option, std::size_t prefix, Number lowest,
                                  Number highest) {
  Number value{};
  const char* end = option.data() + option.size();
  // The rest of the option must be a number to its last character: "80x" stops before the end and
  // an empty value is an error, so both give none. `prefix` has to be the length of the name with
  // its equals sign, such as 8 for "--width=".
  const auto [stop, error] = std::from_chars(option.data() + prefix, end, value);
  if (error != std::errc() || stop != end || value < lowest || value > highest) return std::nullopt;
  return value;
}

// --width=N: a number of columns, at least the narrowest table's.
OptionRead readWidth(CommandLine& line, const std::string& option) {
  constexpr int kNarrowest = 60;
  line.width = numberAfter(option, 8, 0, INT_MAX);
  if (!line.width)
    return fail(line, tr("option '--width' needs a number of columns, such as --width=80"));
  if (*line.width < kNarrowest)
    // TRANSLATORS: {1} is the least width of the table, 60.
    return fail(line, fill(tr("option '--width' needs at least {1} columns, such as --width=80"),
                           {std::to_string(kNarrowest)}));
  return OptionRead::Taken;
}

// --speed=N: the speed the run starts at. `--speed N` is refused as `--width N` is: the
// options with a number take it after `=`.
OptionRead readSpeed(CommandLine& line, const std::string& option) {
  const std::optional<int> speed =
      option.rfind("--speed=", 0) == 0 ? parseSpeed(option.substr(8)) : std::nullopt;
  if (!speed)
    return fail(line, tr("option '--speed' needs a speed of 1, 2, 4, 8, 16, 32 or 64, such as "
                         "--speed=4"));
  line.options.speed = *speed;
  return OptionRead::Taken;
}

// --worksheet=N, --level=L, --seed=S and --format=F: what the exercises are.
OptionRead readExerciseOption(CommandLine& line, const std::string& option) {
  if (option.rfind("--worksheet=", 0) == 0) {
    line.worksheet = numberAfter(option, 12, 1, 1000);
    if (!line.worksheet)
      return fail(line, tr("option '--worksheet' needs a number of equations from 1 to 1000, "
                           "such as --worksheet=5"));
    line.command = Command::Worksheet;
  } else if (option.rfind("--level=", 0) == 0) {
    line.level = numberAfter(option, 8, 1, 5);
    if (!line.level)
      return fail(line, tr("option '--level' needs a level from 1 to 4, such as --level=2"));
  } else if (option.rfind("--seed=", 0) == 0) {
    line.seed = numberAfter<std::uint64_t>(option, 7, 0, UINT64_MAX);
    if (!line.seed)
      return fail(line, tr("option '--seed' needs a whole number from 0 to "
                           "18446744073709551615, such as --seed=7"));
  } else if (option == "--format=text" || option == "--format=markdown") {
    line.format = option == "--format=text" ? ExplainFormat::Text : ExplainFormat::Markdown;
  } else {
    return fail(
        // TRANSLATORS: {1} is the option as given ("--format=pdf"); text and markdown are the
        // values it takes, not to be translated.
        line, fill(tr("unknown worksheet format in '{1}': text or markdown"), {shownName(option)}));
  }
  return OptionRead::Taken;
}

// Reads the option at `arguments[i]` into `line`; an option with a value moves `i` past it.
OptionRead readOption(CommandLine& line, const std::vector<std::string>& arguments,
                      std::size_t& i) {
  const std::string& option = arguments[i];
  if (option == "--help" || option == "-h") {
    line.command = Command::Help;
  } else if (option == "--version") {
    line.command = Command::Version;
  } else if (option.rfind("--lang=", 0) == 0) {
    if (option.size() == 7)
      return fail(line, tr("option '--lang' needs a language, such as --lang=pl"));
    if (!catalogLanguage(option.substr(7)))
      // TRANSLATORS: {1} is the language asked for, {2} the list of those onp has ("en, pl").
      return fail(line, fill(tr("onp has no messages in the language '{1}': it has {2}"),
                             {shownName(option.substr(7)), knownLanguages()}));
  } else if (option == "--no-color") {
    line.noColour = true;
  } else if (option == "--explain" || option == "--explain=text") {
    line.explain = ExplainFormat::Text;
  } else if (option == "--explain=markdown") {
    line.explain = ExplainFormat::Markdown;
  } else if (option == "--explain=json") {
    line.explain = ExplainFormat::Json;
  } else if (option.rfind("--explain=", 0) == 0) {
    // TRANSLATORS: {1} is the option as given ("--explain=pdf"); text, markdown and json are the
    // values it takes, not to be translated.
    return fail(line, fill(tr("unknown table format in '{1}': text, markdown or json"),
                           {shownName(option)}));
  } else if (option.rfind("--width=", 0) == 0) {
    return readWidth(line, option);
  } else if (option.rfind("--worksheet=", 0) == 0 || option.rfind("--level=", 0) == 0 ||
             option.rfind("--seed=", 0) == 0 || option.rfind("--format=", 0) == 0) {
    return readExerciseOption(line, option);
  } else if (option == "--speed" || option.rfind("--speed=", 0) == 0) {
    return readSpeed(line, option);
  } else if (option.rfind("--syntax=", 0) == 0) {
    if (option != "--syntax=digits" && option != "--syntax=full")
      // TRANSLATORS: {1} is the option as given ("--syntax=c"); digits and full are the values it
      // takes, not to be translated.
      return fail(line, fill(tr("unknown syntax in '{1}': digits or full"), {shownName(option)}));
    line.options.syntax = option == "--syntax=full" ? Syntax::Full : Syntax::Digits;
  } else if (option == "--practice") {
    line.practice = true;
  } else if (option == "--retry") {
    line.retry = true;
  } else if (option.rfind("--report=", 0) == 0 && option.size() > 9) {
    line.reportFile = option.substr(9);
  } else if (option == "--record") {
    if (++i == arguments.size()) return fail(line, tr("option '--record' needs a file name"));
    line.recordFile = arguments[i];
  } else if (option.rfind("--", 0) == 0) {
    // TRANSLATORS: {1} is the option as given ("--bogus").
    return fail(line, fill(tr("unknown option '{1}'"), {shownName(option)}));
  } else {
    return OptionRead::NotAnOption;
  }
  return OptionRead::Taken;
}

// The options that do not go together, and one after the equation (it would silently become a
// delay); false with the error in `line`.
bool optionsAgree(CommandLine& line, const std::vector<std::string>& arguments,
                  std::size_t equation) {
  if (line.level == 5 && line.options.syntax != Syntax::Full) {
    // Level 5 draws equations of the full syntax; the digits syntax has levels 1 to 4.
    fail(line, tr("option '--level' needs a level from 1 to 4, such as --level=2"));
  } else if (line.explain && line.recordFile) {
    fail(line, tr("options '--explain' and '--record' do not go together"));
  } else if (line.width && !line.explain) {
    fail(line, tr("option '--width' goes with '--explain'"));
  } else if (!line.worksheet && !line.practice && (line.level || line.seed)) {
    fail(line, tr("options '--level' and '--seed' go with '--practice' or '--worksheet'"));
  } else if (!line.worksheet && line.format) {
    fail(line, tr("option '--format' goes with '--worksheet'"));
  } else if (!line.practice && (line.retry || line.reportFile)) {
    fail(line, tr("options '--retry' and '--report' go with '--practice'"));
  } else if (line.practice && (line.explain || line.worksheet)) {
    fail(line, tr("option '--practice' goes with neither '--explain' nor '--worksheet'"));
  } else if (line.practice && equation < arguments.size() && (line.level || line.seed)) {
    fail(line, tr("an equation given to '--practice' takes no '--level' or '--seed'"));
  } else if (line.options.speed != 0 && (line.explain || line.worksheet)) {
    fail(line, tr("option '--speed' goes with neither '--explain' nor '--worksheet'"));
  } else if (line.worksheet && (line.explain || line.recordFile)) {
    fail(line, tr("option '--worksheet' goes with neither '--explain' nor '--record'"));
  } else if (line.worksheet && equation < arguments.size()) {
    fail(line, tr("option '--worksheet' makes its own equations: give it none"));
  } else {
    for (std::size_t k = equation + 1; k < arguments.size(); ++k) {
      if (arguments[k].rfind("--", 0) == 0) {
        // TRANSLATORS: {1} is the option given after the equation ("--no-color").
        fail(line, fill(tr("option '{1}' after the equation: options come first"),
                        {shownName(arguments[k])}));
        break;
      }
    }
  }
  return line.command != Command::Error;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::size_t i = 0;
  // Options: arguments that begin with "--", and -h. One "-" is an equation's sign or "-".
  for (; i < arguments.size(); ++i) {
    // Stepped over, so that `i` stands at the equation whatever that begins with.
    if (arguments[i] == "--") {
      ++i;
      break;
    }
    const OptionRead read = readOption(line, arguments, i);
    if (read == OptionRead::Failed) return line;
    if (read == OptionRead::NotAnOption) break;
  }
  if (!optionsAgree(line, arguments, i)) return line;
  // Counts from the equation. For "--no-color 2+3= 0 -1", `i` is 1, so argument(0) is "2+3=",
  // argument(1) is "0", argument(2) is "-1", and argument(3) is none, which parseDelay turns into
  // kDefaultDelay.
  const auto argument = [&](std::size_t k) -> std::optional<std::string> {
    if (i + k < arguments.size()) return arguments[i + k];
    return std::nullopt;
  };
  line.options.equation = argument(0);
  // No equation means that it is still to come from standard input, which is also what "-" asks
  // for.
  if (line.options.equation == "-") line.options.equation.reset();
  line.options.validationDelay = parseDelay(argument(1));
  line.options.conversionDelay = parseDelay(argument(2));
  line.options.evaluationDelay = parseDelay(argument(3));
  return line;
}

namespace {
// The keys' paragraph of the usage text, from the key table, in lines of at most 80 columns.
std::string keysText() {
  const std::string text =
      // TRANSLATORS: {1} is the list of the keys, each as "? the keys" says it.
      fill(tr("Keys: any key starts the run; once the run is over, any key but Left, r and ? "
              "ends the program. During the run: {1}. Ctrl-C stops at once, Ctrl-Z suspends."),
           {keysUsageList()});
  std::string lines;
  for (const std::string& line : wrapWords(text, 80)) lines += line + "\n";
  return lines;
}
}  // namespace

// Each paragraph is one message, so that a translation may lay out its lines anew.
std::string usageText() {
  return tr("Usage: onp [OPTION]... [EQUATION [VDELAY [CDELAY [EDELAY]]]]\n") + "\n" +
         tr("Shows, step by step, how an equation such as (2+3)*4= is validated, converted to\n"
            "ONP (reverse Polish notation) and computed on a stack.\n") +
         "\n" +
         tr("  EQUATION  single digits, + - * /, brackets and a closing =; without it, or as\n"
            "            -, the equation is read as one word from standard input\n"
            "  VDELAY    milliseconds after each character of the validation\n"
            "  CDELAY    milliseconds after each character of the conversion\n"
            "  EDELAY    milliseconds after each character of the evaluation\n") +
         "\n" +
         tr("A missing delay, or one that is not a number, is 250 ms. A negative delay is\n"
            "step mode: that stage waits for a key instead of pausing.\n") +
         "\n" +
         tr("Options (before the equation; -- ends them):\n"
            "  -h, --help       print this help and exit\n"
            "      --version    print the version and exit\n"
            "      --lang=LANG  speak LANG (pl or en) instead of the locale's language\n"
            "      --no-color   draw without colour (as does a non-empty NO_COLOR)\n"
            "      --speed=N    start at speed xN, N one of 1, 2, 4, 8, 16, 32 and 64: every\n"
            "                   pause, the fixed waits too, lasts 1/N of its time, as with +\n"
            "      --record FILE  write the run to FILE as an asciicast v2 recording (- for\n"
            "                     standard output, when that is no terminal)\n"
            "      --explain[=FORMAT]  print every step of the run, what it does and why, as\n"
            "                   a table at once, without drawing or waits; FORMAT is text\n"
            "                   (the default), markdown or json\n"
            "      --width=N    the text table fits N columns (default: the terminal's width,\n"
            "                   80 when standard output is no terminal)\n"
            "      --worksheet=N  print N new equations to work on paper, then their answers\n"
            "      --level=L    how hard new equations are, 1 (one priority) to 4 (nested\n"
            "                   brackets, faults); 2 by default\n"
            "      --seed=S     draw them from S: the same S gives the same equations\n"
            "      --format=FORMAT  the worksheet as text (the default) or markdown\n"
            "      --practice   the run asks each step of you before it shows it, and scores\n"
            "                   the answers; without EQUATION it makes one (--level, --seed)\n"
            "      --retry      with --practice: a wrong answer may be tried once more\n"
            "      --report=FILE  with --practice: write the questions and answers as JSON\n") +
         tr("      --syntax=SYNTAX  digits (the default: single digits, + - * /) or full:\n"
            "                   numbers of several digits, a unary minus, ^ and blanks;\n"
            "                   --level=5 makes new equations of it\n") +
         "\n" + keysText() +
         // TRANSLATORS: lines of at most 80 columns.
         tr("Exit status: 0 when the run is over; 1 when the screen or a file could not be\n"
            "written; 2 for a wrong command line; 128 + N when signal N ends the run.\n");
}

// Passes over other options and reports nothing, leaving errors to parseCommandLine. The last
// --lang wins: "--lang=en --lang=pl" gives "pl". Reading ends at "--" or at the first argument
// that does not begin with two dashes.
std::optional<std::string> languageOption(const std::vector<std::string>& arguments) {
  std::optional<std::string> language;
  for (const std::string& argument : arguments) {
    if (argument == "--" || argument.rfind("--", 0) != 0) break;
    if (argument.rfind("--lang=", 0) == 0) language = argument.substr(7);
  }
  return language;
}

std::string versionText() {
  return std::string("onp ") + kVersion + "\n";
}
