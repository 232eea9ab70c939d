/*
 * Holds the one table of options and, for each of them, the function that checks its value and
 * stores it in a CommandLine. parseCommandLine finds an entry with findOption, calls its `apply`
 * and stops at the first Failed, whose message failOption has left in the line. These functions
 * judge one option by itself; whether options go together is checked only after all of them are
 * read, so their order on the command line is free. The documents in option_docs.cpp are made from
 * the same entries, so the parser and the help know the same names.
 */
#include "options/option_table.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <utility>

#include "language/language_choice.h"
#include "language/messages.h"
#include "options/command_line.h"
#include "text/shown_text.h"

// Marks the whole command line as wrong and keeps the message. The result lets a value check end
// with `return failOption(...)`; the checks of options against each other ignore it and look at
// `line.command` instead. A second call would replace the first message, so callers stop or test
// `command` after one failure.
OptionRead failOption(CommandLine& line, std::string message) {
  line.command = Command::Error;
  line.error = std::move(message);
  return OptionRead::Failed;
}

namespace {
using Value = std::optional<std::string>;

// `value` as a number from `lowest` to `highest`; none when it is not one.
template <typename Number>
std::optional<Number> numberIn(const Value& value, Number lowest, Number highest) {
  // No value reaches here when the option is the last argument and has no `=`, as in `onp --seed`;
  // the caller's message then says what it needs.
  if (!value) return std::nullopt;
  Number number{};
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  // The whole text must be the number: "5x" and "7.5" stop before the end, and an empty text or
  // one too large for Number gives an error. from_chars takes neither a leading blank nor a "+",
  // so " 5" and "+5" are refused as well. "-1" is read as an int and then fails the range; for an
  // unsigned Number the sign itself is an error.
  if (error != std::errc() || stop != end || number < lowest || number > highest)
    return std::nullopt;
  return number;
}

OptionRead help(CommandLine& line, const Value&) {
  // Reading goes on after this, so a wrong option further on still turns the command into Error,
  // and a later option that sets `command` too (--version, --worksheet) replaces this one.
  line.command = Command::Help;
  return OptionRead::Taken;
}

OptionRead version(CommandLine& line, const Value&) {
  line.command = Command::Version;
  return OptionRead::Taken;
}

// The language is chosen before the command line is read (languageOption); this checks it.
OptionRead language(CommandLine& line, const Value& value) {
  // An option that needs a value can arrive here with none (it was the last argument) or with an
  // empty one (`--lang=`); both get the same message.
  if (!value || value->empty())
    return failOption(line, tr("option '--lang' needs a language, such as --lang=pl"));
  // Each --lang is checked, though languageOption uses only the last one: `--lang=xx --lang=pl`
  // fails at the first when there is no catalog for xx.
  if (!catalogLanguage(*value))
    // TRANSLATORS: {1} is the language asked for, {2} the list of those onp has ("en, pl").
    return failOption(line, fill(tr("onp has no messages in the language '{1}': it has {2}"),
                                 {shownName(*value), knownLanguages()}));
  // Nothing is stored in `line`: the choice is languageOption's, made earlier so that even the
  // messages above come out in the language asked for.
  return OptionRead::Taken;
}

OptionRead noColour(CommandLine& line, const Value&) {
  line.noColour = true;
  return OptionRead::Taken;
}

OptionRead speed(CommandLine& line, const Value& value) {
  // parseSpeed gives the number of doublings, not the factor: "8" becomes 3 and "1" becomes 0. It
  // compares whole texts, so "3" and "08" are both refused.
  const std::optional<int> speed = value ? parseSpeed(*value) : std::nullopt;
  if (!speed)
    return failOption(line, tr("option '--speed' needs a speed of 1, 2, 4, 8, 16, 32 or 64, "
                               "such as --speed=4"));
  // 0 is also what the later checks take for no --speed at all, so `--speed=1` passes together
  // with --explain or --worksheet, where `--speed=2` is an error.
  line.options.speed = *speed;
  return OptionRead::Taken;
}

OptionRead record(CommandLine& line, const Value& value) {
  // Only an empty name is refused here. In the form without `=`, the next argument is the value
  // whatever it looks like: `--record --explain` names a file "--explain" and turns no table on.
  if (!value || value->empty()) return failOption(line, tr("option '--record' needs a file name"));
  line.recordFile = *value;
  return OptionRead::Taken;
}

OptionRead explain(CommandLine& line, const Value& value) {
  // The value is optional, so it is read only after `=`: in `--explain markdown` the word is left
  // as the first argument that is no option, the equation, and the table is text. `--explain=`
  // does give a value, an empty one, which matches no format and fails. The error branch can read
  // `*value` because the case without a value ends here.
  if (!value || *value == "text") {
    line.explain = ExplainFormat::Text;
  } else if (*value == "markdown") {
    line.explain = ExplainFormat::Markdown;
  } else if (*value == "json") {
    line.explain = ExplainFormat::Json;
  } else {
    // TRANSLATORS: {1} is the option as given ("--explain=pdf"); text, markdown and json are the
    // values it takes, not to be translated.
    return failOption(line, fill(tr("unknown table format in '{1}': text, markdown or json"),
                                 {shownName("--explain=" + *value)}));
  }
  return OptionRead::Taken;
}

OptionRead width(CommandLine& line, const Value& value) {
  constexpr int kNarrowest = 60;
  // The range begins at 0 rather than at the least width so that the two mistakes get different
  // messages: "abc" or "-5" is no number of columns and fails at once, while "40" is read and then
  // refused below with the least width named.
  line.width = numberIn(value, 0, INT_MAX);
  if (!line.width)
    return failOption(line, tr("option '--width' needs a number of columns, such as --width=80"));
  if (*line.width < kNarrowest)
    // TRANSLATORS: {1} is the least width of the table, 60.
    return failOption(line,
                      fill(tr("option '--width' needs at least {1} columns, such as --width=80"),
                           {std::to_string(kNarrowest)}));
  return OptionRead::Taken;
}

OptionRead practice(CommandLine& line, const Value&) {
  // Set by --test as well, so code that looks at `practice` sees both; `test` tells them apart.
  line.practice = true;
  return OptionRead::Taken;
}

OptionRead retry(CommandLine& line, const Value&) {
  // Without --practice this is an error, but optionsAgree finds it after the last option, so
  // `--retry --practice` works as well as the other order.
  line.retry = true;
  return OptionRead::Taken;
}

OptionRead report(CommandLine& line, const Value& value) {
  // The name is only stored; the file is not opened while the command line is read.
  if (!value || value->empty()) return failOption(line, tr("option '--report' needs a file name"));
  line.reportFile = *value;
  return OptionRead::Taken;
}

OptionRead student(CommandLine& line, const Value& value) {
  // An empty name is an error rather than a missing one, so `student`, when set, holds at least
  // one character.
  if (!value || value->empty())
    return failOption(line, tr("option '--student' needs a name, such as --student=Ann"));
  line.student = *value;
  return OptionRead::Taken;
}

OptionRead test(CommandLine& line, const Value& value) {
  // Both bounds count as inside the range: 1 and 100 pass, 0 and 101 leave `test` empty and fail.
  line.test = numberIn(value, 1, 100);
  if (!line.test)
    return failOption(line, tr("option '--test' needs a number of equations from 1 to 100, "
                               "such as --test=5"));
  // A test is a practice too. Without this, optionsAgree would refuse --level, --seed, --report
  // and --student beside --test, and would let --explain through with it.
  line.practice = true;
  return OptionRead::Taken;
}

OptionRead worksheet(CommandLine& line, const Value& value) {
  line.worksheet = numberIn(value, 1, 1000);
  if (!line.worksheet)
    return failOption(line, tr("option '--worksheet' needs a number of equations from 1 to 1000, "
                               "such as --worksheet=5"));
  // The command is chosen as soon as the number is good. Options that clash with a worksheet, or
  // an equation after it, are found later by optionsAgree, which then replaces it by Error.
  line.command = Command::Worksheet;
  return OptionRead::Taken;
}

OptionRead level(CommandLine& line, const Value& value) {
  // The syntax may still be unknown at this point, as in `--level=5 --syntax=full`, so 5 is let
  // through and optionsAgree refuses it when the syntax is not the full one. 0 and 6 fail here in
  // either syntax.
  line.level = numberIn(value, 1, 5);  // 5 only with --syntax=full, checked with the rest
  if (!line.level)
    return failOption(line, tr("option '--level' needs a level from 1 to 4, such as --level=2"));
  return OptionRead::Taken;
}

OptionRead seed(CommandLine& line, const Value& value) {
  // The type is named because the two bounds have different types, int and an unsigned one, and
  // the compiler could not deduce one Number from them. The range is the whole of 64 bits, so what
  // refuses 18446744073709551616 is from_chars, which reports it as out of range.
  line.seed = numberIn<std::uint64_t>(value, 0, UINT64_MAX);
  if (!line.seed)
    return failOption(line, tr("option '--seed' needs a whole number from 0 to "
                               "18446744073709551615, such as --seed=7"));
  return OptionRead::Taken;
}

OptionRead syntax(CommandLine& line, const Value& value) {
  // An optional without a value is unequal to every text, so a missing value needs no test of its
  // own: it fails here, and the message shows "--syntax=" with nothing after it.
  if (value != "digits" && value != "full")
    // TRANSLATORS: {1} is the option as given ("--syntax=c"); digits and full are the values it
    // takes, not to be translated.
    return failOption(line, fill(tr("unknown syntax in '{1}': digits or full"),
                                 {shownName("--syntax=" + value.value_or(""))}));
  // Given twice, the last one counts; the checks that depend on the syntax run after the options
  // and see that one.
  line.options.syntax = value == "full" ? Syntax::Full : Syntax::Digits;
  return OptionRead::Taken;
}

OptionRead format(CommandLine& line, const Value& value) {
  // The four names serve both --worksheet and --summary. Which of them fits is decided later: csv
  // is refused for a worksheet and html for a summary, since the option that says which of the two
  // it is may come after this one.
  if (value == "text" || value == "markdown" || value == "html" || value == "csv") {
    // The last branch needs no comparison because the condition above lets only four texts in. A
    // new format must be added in both places, or it would be taken for csv.
    line.format = value == "text"       ? WorksheetFormat::Text
                  : value == "markdown" ? WorksheetFormat::Markdown
                  : value == "html"     ? WorksheetFormat::Html
                                        : WorksheetFormat::Csv;
    return OptionRead::Taken;
  }
  return failOption(
      // TRANSLATORS: {1} is the option as given ("--format=pdf"); text, markdown, html and csv
      // are the values it takes, not to be translated.
      line, fill(tr("unknown format in '{1}': text, markdown, html or csv"),
                 {shownName("--format=" + value.value_or(""))}));
}

// The files are not taken here, as the option has no value: `--summary=a.jsonl` is refused before
// this is called. Options go on being read, and summaryAgrees takes all that follows them as the
// files, so `--summary --format=csv a.jsonl` works.
OptionRead summary(CommandLine& line, const Value&) {
  line.summary = true;
  return OptionRead::Taken;
}
}  // namespace

// Built at the first call and kept for the whole run. An entry gives, in order, the long name, the
// short one, whether it takes a value, the value's name, the function above that reads it, then
// the help's, the manual's and the guide's text. toTranslate marks the texts that tr() looks up
// when the help is made, so the table itself does not depend on the language. In the manual's and
// guide's texts `x` and {X} are marks, not plain characters. The order of the entries is their
// order in the documents.
const std::vector<OptionSpec>& optionTable() {
  using enum OptionValue;
  // TRANSLATORS: LANG, FILE and FORMAT name an option's value in the help, in capitals; the
  // help's lines say them the same way.
  static const std::vector<OptionSpec> table = {
      {"--help", "-h", None, "", help, toTranslate("print this help and exit"),
       "Print the usage and exit without drawing.", "print the usage"},
      {"--version", "", None, "", version, toTranslate("print the version and exit"),
       "Print the version and exit without drawing.", "print the version"},
      {"--lang", "", Required, toTranslate("LANG"), language,
       toTranslate("speak LANG (pl or en) instead of the locale's language"),
       "Speak {LANG} (`pl` or `en`) instead of the language the environment chooses; see "
       "ENVIRONMENT.",
       "the language of the messages"},
      {"--no-color", "", None, "", noColour,
       toTranslate("draw without colour (as does a non-empty NO_COLOR)"),
       "Draw without colour; so does the environment variable `NO_COLOR` when it is set and not "
       "empty. A cell whose background is not black is shown in reverse video, a light "
       "foreground on black in bold, red or light red on black also underlined.",
       "no colour"},
      {"--speed", "", Required, "N", speed,
       toTranslate("start at speed xN, N one of 1, 2, 4, 8, 16, 32 and 64: every pause, the "
                   "fixed waits too, lasts 1/N of its time, as with +"),
       "Start the run at speed x{N}, as `+` would reach it; {N} is 1, 2, 4, 8, 16, 32 or 64 "
       "(any other is an error, exit status 2). Every pause lasts 1/{N} of its time, the fixed "
       "waits too, off a terminal and in a recording as well; step mode still waits for keys. "
       "The first key wait and a paused step show the speed, and the speed keys go on from it. "
       "Not with `--explain` or `--worksheet`.",
       "start faster (x2 ... x64)"},
      {"--record", "", Required, toTranslate("FILE"), record,
       toTranslate("write the run to FILE as an asciicast v2 recording (- for standard output, "
                   "when that is no terminal)"),
       "Write the run to {FILE} as an asciinema recording (asciicast v2); see RECORDING. {FILE} "
       "`-` is standard output, when that is no terminal.",
       "record the run for asciinema"},
      {"--explain", "", Optional, toTranslate("FORMAT"), explain,
       toTranslate("print every step of the run, what it does and why, as a table at once, "
                   "without drawing or waits; FORMAT is text (the default), markdown or json"),
       "Print the whole run as a table of its steps on standard output and exit at once: "
       "nothing is drawn, no key is awaited and the delays are ignored. See EXPLANATIONS. "
       "{FORMAT} is `text` (the default: columns aligned with blanks), `markdown` (a Markdown "
       "table, its special characters escaped) or `json` (an array of one object per row, for "
       "a program); another one is an error, as is `--explain` with `--record`.",
       "every step as a table"},
      {"--width", "", Required, "N", width,
       toTranslate("the text table fits N columns (default: the terminal's width, 80 when "
                   "standard output is no terminal)"),
       "With `--explain`: the text table fits {N} columns (by default the terminal's width, 80 "
       "when standard output is no terminal); long cells wrap inside their column. {N} is at "
       "least 60.",
       "the text table's columns"},
      {"--worksheet", "", Required, "N", worksheet,
       toTranslate("print N new equations to work on paper, then their answers"),
       "Print {N} (1 to 1000) new equations for a class to work on paper under a line for the "
       "name and the date, each with tables to fill in (whether it is valid, its result; the "
       "ONP string and the operator stack after each character; the value stack after each "
       "ONP symbol), then, from a new page, the answers: the same tables filled in. Takes no "
       "equation.",
       "equations to work on paper"},
      {"--level", "", Required, "L", level,
       toTranslate("how hard new equations are, 1 (one priority) to 4 (nested brackets, "
                   "faults); 2 by default"),
       "With `--worksheet` or `--practice`: how hard the equations are, from 1 (two or three "
       "operators of one priority) to 4 (brackets up to three deep, chains such as 8-2+3, "
       "sometimes a fault or a division by zero); 2 by default. Level 5, with `--syntax=full` "
       "only, draws equations of the full syntax (numbers below 100, unary minus, `^` chains). "
       "See the guide's \"How the equations are made\".",
       "how hard made equations are"},
      {"--seed", "", Required, "S", seed,
       toTranslate("draw them from S: the same S gives the same equations"),
       "With `--worksheet` or `--practice`: draw the equations from {S} (0 to 2^64-1); the same "
       "seed gives the same equations on every machine. Without it a seed is drawn and said in "
       "the title.",
       "the equations drawn from a seed"},
      {"--syntax", "", Required, toTranslate("SYNTAX"), syntax,
       toTranslate("digits (the default: single digits, + - * /) or full: numbers of several "
                   "digits, a unary minus, ^ and blanks; --level=5 makes new equations of it"),
       "`digits` (the default): single digits, `+ - * /` and brackets, as described above. "
       "`full`: numbers of several digits (at most 2147483647), a unary minus (a `-` at the "
       "start, after `(` or after an operator, written `~` in ONP, priority 3, pushed without "
       "popping), `^` (priority 4, right-associative, by repeated multiplication; a negative "
       "exponent fails like a division by zero) and blanks between symbols; the ONP string has "
       "one blank between symbols. New faults: a number too large, an operator with nothing "
       "after it, `^` with no left operand, two numbers with only blanks between them. Every "
       "stage, `--explain`, practice and worksheets follow it.",
       "numbers, unary minus, ^ and blanks"},
      {"--format", "", Required, toTranslate("FORMAT"), format,
       toTranslate("the worksheet as text (the default), markdown or html; the summary as "
                   "text, markdown or csv"),
       "With `--worksheet`: `text` (the default, within 80 columns, a form feed before the "
       "answers), `markdown` (its page break raw HTML) or `html` (one page to print). With "
       "`--summary`: `text` (the default, within 80 columns), `markdown` or `csv` (RFC 4180).",
       "the worksheet's or the summary's format"},
      {"--practice", "", None, "", practice,
       toTranslate("the run asks each step of you before it shows it, and scores the answers; "
                   "without EQUATION it makes one (--level, --seed)"),
       "The learner does the steps: before each one that can be worked out (whether the "
       "equation is valid, what goes to the ONP string at each character, the value each "
       "operator pushes, the result) the run asks for it on the status area and checks the "
       "typed answer against the run. A right answer is said with the next question; another "
       "stops at its step with the right one and its explanation (Space goes on). `h` shows the "
       "rule that applies, `s` the step without an answer. The score is shown at the end and "
       "written to standard output; with a made equation `n` at the end starts the next one. An "
       "answer not of the question's form is asked again, never graded; while the run plays, "
       "keys typed are kept for the next question (only Esc, Ctrl-C and Ctrl-Z act), and Ctrl-D "
       "on an empty answer ends the practice as Esc does. Without {EQUATION} one is made from "
       "`--level` and `--seed`; with `-` it is read as a run reads it. Needs a terminal.",
       "answer each step before it is shown"},
      {"--retry", "", None, "", retry,
       toTranslate("with --practice: a wrong answer may be tried once more"),
       "With `--practice`: a wrong answer may be tried once more before it counts.",
       "a second try at a wrong answer"},
      {"--report", "", Required, toTranslate("FILE"), report,
       toTranslate("with --practice or --test: append a line of JSON to FILE for each "
                   "equation, as it ends"),
       "With `--practice` or `--test`: append to {FILE} a line of JSON for each equation as "
       "soon as it ends (JSON Lines, `doc/report.schema.json`): who, when, the equation, every "
       "question with each try, the hints, the time, the right answer and the verdict, and the "
       "totals with the score. What {FILE} holds is never cut. A file that cannot be opened is "
       "an error before the practice (exit status 2); a write that fails later is said and the "
       "program exits 1. A signal that ends the program writes the equation under way with "
       "`\"finished\": false`.",
       "append each equation's report as JSON Lines"},
      {"--student", "", Required, toTranslate("NAME"), student,
       toTranslate("name NAME as the learner in the report"),
       "With `--report`: the learner's name, written in each line as `student`.",
       "the learner's name in the report"},
      {"--test", "", Required, "N", test,
       toTranslate("a test of N equations made from --level and --seed: the verdicts and the "
                   "score are held to the end, then a review of every answer"),
       "A test: {N} (1 to 100) equations made from `--level` and `--seed`, asked as "
       "`--practice` asks them but with the feedback held: no verdict, no stop at a wrong "
       "answer, no score until the end (`n` at an equation's end starts the next). Then the "
       "review of every answer and the total are written to standard output. Takes no "
       "{EQUATION}. Needs a terminal.",
       "a test of N equations, feedback at the end"},
      {"--summary", "", None, "", summary,
       toTranslate("sum up the reports in the FILEs that follow (- for standard input): each "
                   "student's score and share right, the class's, and the steps most often "
                   "wrong"),
       "Read the reports (`--report`) in the files that follow the options, `-` for standard "
       "input, and print a class summary: for each student the equations done, the score and "
       "the share answered right of each kind of question; the same for the whole class; and "
       "the three steps answered wrong most often, each named by the rule it applies. A line "
       "that is not a report is named (file:line) on standard error and skipped. A file that "
       "cannot be read is named with the reason, the rest are read, and the exit status is 2. "
       "It takes no other option but `--format` (text, markdown or csv), `--lang` and "
       "`--no-color`; see SUMMARY.",
       "a class's reports summed up"},
  };
  // By reference: the entries never move or change, so the pointers findOption hands out stay good
  // until the program ends.
  return table;
}

// Takes the name without its value, cut at the `=` by the caller, and matches it whole: "--sum"
// does not find --summary. "-h" and "--help" lead to the same entry.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& option : optionTable()) {
    // Most entries have an empty short name; without the test for it, an empty `name` would match
    // the first of them.
    if (option.name == name || (!option.shortName.empty() && option.shortName == name))
      return &option;
  }
  // Callers must expect null: readOption reports an unknown option, and languageOption passes over
  // it, leaving the error to the full reading.
  return nullptr;
}
