#include "options/command_line.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <utility>

#include "console/device.h"
#include "input/key_table.h"
#include "language/language_choice.h"
#include "language/messages.h"
#include "options/option_docs.h"
#include "options/option_table.h"
#include "text/shown_text.h"
#include "text/wrap_words.h"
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

std::optional<int> parseSpeed(std::string_view text) {
  for (int speed = 0; speed <= kFastestSpeed; ++speed) {
    if (text == std::to_string(1 << speed)) return speed;
  }
  return std::nullopt;
}

namespace {
// What one argument is: an option taken or failed, or the first argument that is no option.
enum class ArgumentRead { Taken, NotAnOption, Failed };

// The option at `arguments[i]`, read into `line` by its entry of the table: its value after `=`
// or, where the option needs one, in the next argument, which moves `i` past it.
ArgumentRead readOption(CommandLine& line, const std::vector<std::string>& arguments,
                        std::size_t& i) {
  const std::string& argument = arguments[i];
  if (argument.rfind("--", 0) != 0 && argument != "-h") return ArgumentRead::NotAnOption;
  const std::size_t equals = argument.find('=');
  const std::string name = argument.substr(0, equals);
  const OptionSpec* option = argument.rfind("--", 0) == 0 ? findOption(name) : findOption("-h");
  if (!option || (equals != std::string::npos && option->value == OptionValue::None)) {
    // TRANSLATORS: {1} is the option as given ("--bogus").
    failOption(line, fill(tr("unknown option '{1}'"), {shownName(argument)}));
    return ArgumentRead::Failed;
  }
  std::optional<std::string> value;
  if (equals != std::string::npos) {
    value = argument.substr(equals + 1);
  } else if (option->value == OptionValue::Required && i + 1 < arguments.size()) {
    value = arguments[++i];
  }
  return option->apply(line, value) == OptionRead::Taken ? ArgumentRead::Taken
                                                         : ArgumentRead::Failed;
}

// --summary's files: every argument after the options, at least one, none an option but after
// --; false with the error in `line`.
bool summaryAgrees(CommandLine& line, const std::vector<std::string>& arguments,
                   std::size_t files) {
  if (line.explain || line.width || line.recordFile || line.worksheet || line.level || line.seed ||
      line.practice || line.retry || line.reportFile || line.options.speed != 0) {
    failOption(line, tr("option '--summary' takes no other option but '--format', '--lang' and "
                        "'--no-color'"));
  } else if (line.format == WorksheetFormat::Html) {
    failOption(line, tr("a summary is text, markdown or csv: '--format=html' is for "
                        "'--worksheet'"));
  } else if (files == arguments.size()) {
    failOption(line, tr("option '--summary' needs the report files to read, such as "
                        "onp --summary class.jsonl"));
  }
  const bool ended = files > 0 && arguments[files - 1] == "--";  // after --, every one a file
  for (std::size_t k = files + 1; !ended && line.command != Command::Error && k < arguments.size();
       ++k) {
    if (arguments[k].rfind("--", 0) == 0)
      // TRANSLATORS: {1} is the option given after the first report file ("--format=csv").
      failOption(line, fill(tr("option '{1}' after the report files: options come first"),
                            {shownName(arguments[k])}));
  }
  if (line.command == Command::Error) return false;
  line.summaryFiles.assign(arguments.begin() + static_cast<long>(files), arguments.end());
  return true;
}

// The options that do not go together, and one after the equation (it would silently become a
// delay); false with the error in `line`.
bool optionsAgree(CommandLine& line, const std::vector<std::string>& arguments,
                  std::size_t equation) {
  const auto fail = failOption;
  if (line.level == 5 && line.options.syntax != Syntax::Full) {
    // Level 5 draws equations of the full syntax; the digits syntax has levels 1 to 4.
    fail(line, tr("option '--level' needs a level from 1 to 4, such as --level=2"));
  } else if (line.explain && line.recordFile) {
    fail(line, tr("options '--explain' and '--record' do not go together"));
  } else if (line.width && !line.explain) {
    fail(line, tr("option '--width' goes with '--explain'"));
  } else if (!line.worksheet && !line.practice && (line.level || line.seed)) {
    fail(line, tr("options '--level' and '--seed' go with '--practice' or '--worksheet'"));
  } else if (!line.worksheet && !line.summary && line.format) {
    fail(line, tr("option '--format' goes with '--worksheet' or '--summary'"));
  } else if (line.worksheet && line.format == WorksheetFormat::Csv) {
    fail(line, tr("a worksheet is text, markdown or html: '--format=csv' is for '--summary'"));
  } else if (!line.practice && (line.retry || line.reportFile)) {
    fail(line, tr("options '--retry' and '--report' go with '--practice'"));
  } else if (!line.practice && line.student) {
    fail(line, tr("option '--student' goes with '--practice' or '--test'"));
  } else if (line.practice && (line.explain || line.worksheet)) {
    fail(line, tr("option '--practice' goes with neither '--explain' nor '--worksheet'"));
  } else if (line.test && equation < arguments.size()) {
    fail(line, tr("option '--test' makes its equations: it takes none"));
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
    if (arguments[i] == "--") {
      ++i;
      break;
    }
    const ArgumentRead read = readOption(line, arguments, i);
    if (read == ArgumentRead::Failed) return line;
    if (read == ArgumentRead::NotAnOption) break;
  }
  if (line.summary && line.command != Command::Help && line.command != Command::Version) {
    summaryAgrees(line, arguments, i);
    return line;
  }
  if (!optionsAgree(line, arguments, i)) return line;
  const auto argument = [&](std::size_t k) -> std::optional<std::string> {
    if (i + k < arguments.size()) return arguments[i + k];
    return std::nullopt;
  };
  line.options.equation = argument(0);
  if (line.options.equation == "-") {
    line.options.equation.reset();
    line.equationFromInput = true;
  }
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
  return tr("Usage: onp [OPTION]... [EQUATION [VDELAY [CDELAY [EDELAY]]]]\n"
            "  or:  onp --summary [--format=FORMAT] FILE...\n") +
         "\n" +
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
         "\n" + tr("Options (before the equation; -- ends them):\n") + optionsHelp() + "\n" +
         // TRANSLATORS: lines of at most 80 columns.
         tr("A value follows its option after = or as the next argument (--seed=7 or\n"
            "--seed 7); the FORMAT of --explain only after =.\n") +
         "\n" + keysText() +
         // TRANSLATORS: lines of at most 80 columns.
         tr("Exit status: 0 when the run is over; 1 when the screen or a file could not be\n"
            "written; 2 for a wrong command line, or a report file --summary could not read;\n"
            "128 + N when signal N ends the run.\n");
}

std::optional<std::string> languageOption(const std::vector<std::string>& arguments) {
  std::optional<std::string> language;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--" || (argument.rfind("--", 0) != 0 && argument != "-h")) break;
    const std::size_t equals = argument.find('=');
    const OptionSpec* option = findOption(argument.substr(0, equals));
    if (!option || option->value != OptionValue::Required || equals != std::string::npos) {
      if (option && option->name == "--lang") language = argument.substr(equals + 1);
      continue;
    }
    if (++i == arguments.size()) break;
    if (option->name == "--lang") language = arguments[i];
  }
  return language;
}

std::string versionText() {
  return std::string("onp ") + kVersion + "\n";
}

std::string_view programVersion() {
  return kVersion;
}
