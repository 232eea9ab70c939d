// The page's entry (web/shell.html calls these): runs one equation on the web device and hands
// it the keys pressed on the page.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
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
#include "options/command_line.h"
#include "practice/equation_generator.h"
#include "practice/practice_quiz.h"
#include "practice/report_line.h"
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

// An equation of a teacher's list with more after it: `n` at the end offers the next one.
struct ListedQuiz : PracticeQuiz {
  using PracticeQuiz::PracticeQuiz;
  bool offersNext() const override { return true; }
};

// The answers of `quiz` that were right.
int rightAnswers(const PracticeQuiz& quiz) {
  int right = 0;
  for (const PracticeQuestion& q : quiz.questions())
    right += q.settled && q.given && answers(q, *q.given) ? 1 : 0;
  return right;
}
}  // namespace

// The run has ended with `code`; a practice tells whether `n` asked for the next equation and
// how many of its answers were right.
EM_JS(void, pageRunDone, (int code, int next, int right, int asked),
      { Module.onpPage.done(code, next != 0, right, asked); });
// A practice's report line for the page's script: "answered" after each question settled (the
// line so far, index the question's), "completed" at the equation's end (index -1).
EM_JS(void, pageResult, (const char* event, const char* line, int index), {
  if (Module.onpPage && Module.onpPage.result)
    Module.onpPage.result(UTF8ToString(event), UTF8ToString(line), index);
});

namespace {
// A run of `equation` as the page asks for it: in the link's syntax, with the delays and the
// speed read as the command line reads them (none given: the default delays, x1).
RunOptions pageOptions(std::string equation, const char* validationDelay = "",
                       const char* conversionDelay = "", const char* evaluationDelay = "",
                       const char* speed = "") {
  RunOptions options;
  options.equation = std::move(equation);
  options.validationDelay = parseDelay(std::string(validationDelay));
  options.conversionDelay = parseDelay(std::string(conversionDelay));
  options.evaluationDelay = parseDelay(std::string(evaluationDelay));
  options.speed = parseSpeed(speed).value_or(0);
  options.syntax = pageSyntax;
  return options;
}

// Runs `options` on `device` from their speed, as the run going on that the page's calls reach.
int runOnPage(WebDevice& device, const RunOptions& options) {
  device.startAtSpeed(options.speed);
  running = &device;
  int code = 0;
  {
    UseDevice use(device);
    code = runEquation(options);
  }
  running = nullptr;
  return code;
}

// One equation of a practice on the page, its report lines handed to the page as it goes.
int practiseOnPage(PracticeQuiz& quiz, const RunOptions& options, const ReportHeader& header) {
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
  device.setQuiz(&quiz);
  device.whenQuitting([&] { quiz.leave(); });
  practising = &quiz;
  const int code = runOnPage(device, options);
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
  WebDevice device(keysPressed != 0);
  const int code =
      runOnPage(device, pageOptions(std::string(equation, static_cast<std::size_t>(length)),
                                    validationDelay, conversionDelay, evaluationDelay, speed));
  pageRunDone(code, 0, 0, 0);
}

// Practice on the equation (`length` bytes) with the three delays, starting at `speed` as
// onp_run does: the learner answers in the page's field (onp_answer). `level` above 0: the
// equation was made from it and `seed`, the `number`-th drawn from it, which the report and the
// first line name; `retry`: a wrong answer may be tried once more; `more`: a teacher's list
// has equations after this one; `student` (the link's student=, "" for none) is named in the
// report; `test` above 0: a test of that many equations from `level` and `seed`, feedback held
// to its end, `n` at an equation's end starting the next.
EMSCRIPTEN_KEEPALIVE void onp_practise(const char* equation, int length,
                                       const char* validationDelay, const char* conversionDelay,
                                       const char* evaluationDelay, int level, const char* seed,
                                       int number, int retry, int more, const char* speed,
                                       const char* student, int test) {
  PracticeSetting setting;
  setting.equation = std::string(equation, static_cast<std::size_t>(length));
  std::optional<RandomStream> stream;
  if (level > 0) {
    setting.level = level;
    setting.seed = std::strtoull(seed, nullptr, 10);
    setting.number = std::max(1, number);
    stream = RandomStream{*setting.seed};
    // The stream after the page's equation, the `number`-th: a test's next ones follow it.
    for (int i = 0; i < setting.number; ++i) generateEquation(level, *stream);
  }
  setting.retry = retry != 0;
  setting.test = level > 0 && test > 0 ? test : 0;
  ReportHeader header{std::string(programVersion()), std::nullopt, std::string(languageInUse())};
  if (*student) header.student = setting.student = student;
  setting.syntax = pageSyntax;
  RunOptions options =
      pageOptions(setting.equation, validationDelay, conversionDelay, evaluationDelay, speed);
  int code = 0;
  bool next = false;
  int right = 0;
  int asked = 0;
  for (;;) {
    const auto made =
        more != 0 ? std::make_unique<ListedQuiz>(setting) : std::make_unique<PracticeQuiz>(setting);
    options.equation = setting.equation;
    code = practiseOnPage(*made, options, header);
    next = made->nextTaken();
    right = rightAnswers(*made);
    asked = static_cast<int>(made->questions().size());
    // A test goes on here; a practice's next equation is the page's to start.
    if (!next || setting.test == 0 || setting.number >= setting.test) break;
    ++setting.number;
    setting.equation = generateEquation(*setting.level, *stream);
  }
  pageRunDone(code, next && setting.test == 0 ? 1 : 0, right, asked);
}

// The answer typed in the page's field, for the practice run going on.
EMSCRIPTEN_KEEPALIVE void onp_answer(const char* answer) {
  if (running) running->giveAnswer(answer);
}

// The `number`-th equation of `level` made from `seed` (decimal), as --practice and
// --worksheet make them one after another, in a buffer the page frees with _free.
EMSCRIPTEN_KEEPALIVE char* onp_make_equation(int level, const char* seed, int number) {
  RandomStream stream{std::strtoull(seed, nullptr, 10)};
  std::string made;
  for (int i = 0; i < std::max(1, number); ++i) made = generateEquation(level, stream);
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
  const RunOptions options = pageOptions(std::string(equation, static_cast<std::size_t>(length)));
  // Written a row at a time, each with what its step changed: the page rebuilds its cells.
  std::string table;
  writeJsonExplanation(options, [&](std::string_view piece) { table += piece; });
  char* copy = static_cast<char*>(std::malloc(table.size() + 1));
  if (copy) std::memcpy(copy, table.c_str(), table.size() + 1);
  return copy;
}
}
