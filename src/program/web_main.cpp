// The page's entry (web/shell.html calls these): runs one equation on the web device and hands
// it the keys pressed on the page.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "devices/web/browser_keys.h"
#include "devices/web/web_device.h"
#include "explain/explain_table.h"
#include "explain/explained_run.h"
#include "language/language_choice.h"
#include "language/messages.h"
#include "practice/equation_generator.h"
#include "practice/practice_quiz.h"
#include "practice/report_line.h"
#include "run/command_line.h"
#include "run/driver.h"

namespace {
WebDevice* running = nullptr;        // the device of the run going on
PracticeQuiz* practising = nullptr;  // the quiz of the practice going on
Syntax pageSyntax = Syntax::Digits;  // the link's syntax=, for every run, table and practice
std::string translated;              // the last message onp_translate gave, until the next

// `text` in a buffer of the program's that stays until the next call: the page copies it at once.
const char* handedOver(std::string text) {
  translated = std::move(text);
  return translated.c_str();
}
}  // namespace

EM_JS(void, pageRunDone, (int code), { Module.onpPage.done(code); });
// A practice's report line for the page's script: "answered" after each question settled (the
// line so far, index the question's), "completed" at the equation's end (index -1).
EM_JS(void, pageResult, (const char* event, const char* line, int index), {
  if (Module.onpPage && Module.onpPage.result)
    Module.onpPage.result(UTF8ToString(event), UTF8ToString(line), index);
});

namespace {
// One equation of a practice on the page, its report lines handed to the page as it goes.
int practiseOnPage(PracticeQuiz& quiz, const RunOptions& options, const ReportHeader& header,
                   const char* speed) {
  bool completed = false;
  // The equation's last line, once: as its last question settles, or when the run ends first.
  const auto complete = [&] {
    if (std::exchange(completed, true)) return;
    const std::string line =
        reportLine(header, quiz, quiz.finished(), std::chrono::system_clock::now());
    pageResult("completed", line.c_str(), -1);
  };
  quiz.whenSettled([&](int number) {
    const std::string line = reportLine(header, quiz, false, std::chrono::system_clock::now());
    pageResult("answered", line.c_str(), number);
    if (quiz.finished()) complete();
  });
  WebDevice device(true);
  device.startAtSpeed(parseSpeed(speed).value_or(0));
  device.setQuiz(&quiz);
  device.whenQuitting([&] { quiz.leave(); });
  running = &device;
  practising = &quiz;
  int code = 0;
  {
    UseDevice use(device);
    code = runEquation(options);
  }
  running = nullptr;
  practising = nullptr;
  complete();
  return code;
}
}  // namespace

extern "C" {
// Runs the equation (`length` bytes) with the three delays read as the command line reads them,
// starting at `speed` (the link's speed=, as --speed reads it; any other text: x1); the page
// hears of the end through Module.onpPage.done. `keysPressed` 0: the key waits pass by
// themselves.
EMSCRIPTEN_KEEPALIVE void onp_run(const char* equation, int length, const char* validationDelay,
                                  const char* conversionDelay, const char* evaluationDelay,
                                  int keysPressed, const char* speed) {
  RunOptions options;
  options.equation = std::string(equation, static_cast<std::size_t>(length));
  options.validationDelay = parseDelay(std::string(validationDelay));
  options.conversionDelay = parseDelay(std::string(conversionDelay));
  options.evaluationDelay = parseDelay(std::string(evaluationDelay));
  options.syntax = pageSyntax;
  WebDevice device(keysPressed != 0);
  device.startAtSpeed(parseSpeed(speed).value_or(0));
  running = &device;
  int code = 0;
  {
    UseDevice use(device);
    code = runEquation(options);
  }
  running = nullptr;
  pageRunDone(code);
}

// Practice on the equation (`length` bytes) with the three delays, starting at `speed` as
// onp_run does: the learner answers in the page's field (onp_answer). `level` above 0: the
// equation was made from it and `seed`, which the report and the first line name; `retry`: a
// wrong answer may be tried once more; `student` (the link's student=, "" for none) is named in
// the report; `test` above 0: a test of that many equations from `level` and `seed`, feedback
// held to its end, `n` at an equation's end starting the next.
EMSCRIPTEN_KEEPALIVE void onp_practise(const char* equation, int length,
                                       const char* validationDelay, const char* conversionDelay,
                                       const char* evaluationDelay, int level, const char* seed,
                                       int retry, const char* speed, const char* student,
                                       int test) {
  PracticeSetting setting;
  setting.equation = std::string(equation, static_cast<std::size_t>(length));
  std::optional<RandomStream> stream;
  if (level > 0) {
    setting.level = level;
    setting.seed = std::strtoull(seed, nullptr, 10);
    stream = RandomStream{*setting.seed};
  }
  setting.retry = retry != 0;
  setting.test = level > 0 && test > 0 ? test : 0;
  ReportHeader header{std::string(programVersion()), std::nullopt, std::string(languageInUse())};
  if (*student) header.student = setting.student = student;
  setting.syntax = pageSyntax;
  RunOptions options;
  options.validationDelay = parseDelay(std::string(validationDelay));
  options.conversionDelay = parseDelay(std::string(conversionDelay));
  options.evaluationDelay = parseDelay(std::string(evaluationDelay));
  options.syntax = pageSyntax;
  int code = 0;
  for (;; ++setting.number) {
    // The first equation is the page's, which it made as this does; the next ones follow it.
    if (stream) {
      const std::string made = generateEquation(*setting.level, *stream);
      if (setting.number > 1) setting.equation = made;
    }
    PracticeQuiz quiz(setting);
    options.equation = setting.equation;
    code = practiseOnPage(quiz, options, header, speed);
    if (!quiz.nextTaken() || setting.test == 0 || setting.number >= setting.test) break;
  }
  pageRunDone(code);
}

// The answer typed in the page's field, for the practice run going on.
EMSCRIPTEN_KEEPALIVE void onp_answer(const char* answer) {
  if (running) running->giveAnswer(answer);
}

// The equation of `level` made from `seed` (decimal), as --practice and --worksheet make it, in
// a buffer the page frees with _free.
EMSCRIPTEN_KEEPALIVE char* onp_make_equation(int level, const char* seed) {
  RandomStream stream{std::strtoull(seed, nullptr, 10)};
  const std::string made = generateEquation(level, stream);
  char* copy = static_cast<char*>(std::malloc(made.size() + 1));
  if (copy) std::memcpy(copy, made.c_str(), made.size() + 1);
  return copy;
}

// A key pressed on the page, by its browser name; 1 when the program takes that key (the page
// then keeps it from the browser), 0 when it does not.
EMSCRIPTEN_KEEPALIVE int onp_key(const char* name) {
  std::string key = browserKey(name);
  if (key.empty()) return 0;
  if (running) running->pushKey(std::move(key));
  return 1;
}

// The syntax of every later run, table and made equation: the full one when `full` is not 0
// (the link's syntax=full), the digits one otherwise.
EMSCRIPTEN_KEEPALIVE void onp_use_syntax(int full) {
  pageSyntax = full != 0 ? Syntax::Full : Syntax::Digits;
}

// Ends the run going on quickly: its waits return at once.
EMSCRIPTEN_KEEPALIVE void onp_cancel() {
  if (practising) practising->leave();
  if (running) running->cancel();
}

// Shows step k of the run going on, as a row of the page's table asks.
EMSCRIPTEN_KEEPALIVE void onp_show_step(int k) {
  if (running) running->requestStep(k);
}

// The language of the page's messages, chosen as the command line chooses it: `link`, the
// link's lang= ("" when it has none), as --lang; `browser`, the browser's languages in order
// ("pl-PL:en"), as LANGUAGE. Gives the language now in use ("pl", "en").
EMSCRIPTEN_KEEPALIVE const char* onp_use_language(const char* link, const char* browser) {
  const std::string list = browser;
  const auto variable = [&](const char* name) -> const char* {
    return std::string_view(name) == "LANGUAGE" ? list.c_str() : nullptr;
  };
  // A link's language without a catalog gives English, as the page cannot refuse its link.
  std::optional<std::string> option;
  if (*link) option = catalogLanguage(link).value_or("en");
  // The browser's first language is the page's locale, so that its list counts as LANGUAGE.
  useLanguage(chooseLanguage(option, variable, list.substr(0, list.find(':'))));
  return handedOver(std::string(languageInUse()));
}

// The page's own sentence `message` in the language in use (the page copies it at once).
EMSCRIPTEN_KEEPALIVE const char* onp_translate(const char* message) {
  return handedOver(tr(message));
}

// The page's sentence for `n`: `singular` or `plural`, as the language's plural forms choose.
EMSCRIPTEN_KEEPALIVE const char* onp_translate_plural(const char* singular, const char* plural,
                                                      double n) {
  return handedOver(trn(singular, plural, static_cast<unsigned long>(n)));
}

// The table of every step of the equation (`length` bytes), as --explain=json prints it, in a
// buffer the page frees with _free.
EMSCRIPTEN_KEEPALIVE char* onp_explain(const char* equation, int length) {
  RunOptions options;
  options.equation = std::string(equation, static_cast<std::size_t>(length));
  options.syntax = pageSyntax;
  // Written a row at a time, each with what its step changed: the page rebuilds its cells.
  std::string table;
  writeJsonExplanation(options, [&](std::string_view piece) { table += piece; });
  char* copy = static_cast<char*>(std::malloc(table.size() + 1));
  if (copy) std::memcpy(copy, table.c_str(), table.size() + 1);
  return copy;
}
}
