#include "practice/practice_quiz.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "language/messages.h"
#include "steps/characters.h"
#include "steps/full_syntax.h"
#include "text/json_string.h"
#include "text/shown_text.h"

namespace {
std::string withoutBlanks(const std::string& text) {
  std::string out;
  // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The number must take up the whole text: "", "12a" and a value too big for long long give none.
// from_chars accepts a leading minus but no plus, so "+5" gives none too.
std::optional<long long> numberIn(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The rows of one character of a stage, from `i`: the index past its last row.
std::size_t groupEnd(const std::vector<ExplainedStep>& steps, std::size_t i) {
  std::size_t j = i + 1;
  while (j < steps.size() && steps[j].stage == steps[i].stage &&
         steps[j].position == steps[i].position)
    ++j;
  return j;
}

void addStageQuestions(std::vector<PracticeQuestion>& questions,
                       const std::vector<ExplainedStep>& steps, int end) {
  const auto number = [&](const ExplainedStep& step) { return step.step > 0 ? step.step : end; };
  for (std::size_t i = 0; i < steps.size();) {
    const ExplainedStep& first = steps[i];
    const std::size_t after = groupEnd(steps, i);
    const ExplainedStep& last = steps[after - 1];
    const bool conversion = first.stage == "conversion" && first.position > 0;
    const bool evaluation =
        first.stage == "evaluation" && first.position > 0 && isFullOperator(first.character);
    if (conversion || evaluation) {
      PracticeQuestion q;
      q.kind = conversion ? QuestionKind::Conversion : QuestionKind::Evaluation;
      q.askedBefore = number(first);
      q.settledAt = number(last);
      q.position = first.position;
      q.character = first.character;
      const std::string before = i > 0 ? steps[i - 1].onp : std::string();
      bool failed = false;
      for (std::size_t k = i; k < after; ++k) failed = failed || steps[k].operationFailed;
      if (conversion) {
        q.answer = last.onp.substr(std::min(before.size(), last.onp.size()));
        q.answer.erase(0, q.answer.find_first_not_of(' '));  // the full syntax's parting blank
      } else {
        q.answer = failed || last.stack.empty() ? "!" : std::to_string(last.stack.back());
      }
      questions.push_back(q);
    }
    i = after;
  }
}
}  // namespace

std::vector<PracticeQuestion> practiceQuestions(const std::vector<ExplainedStep>& steps) {
  std::vector<PracticeQuestion> questions;
  if (steps.empty()) return questions;
  // The end comes after the steps; its row is the last.
  const int end = static_cast<int>(steps.size()) + (steps.back().step == 0 ? 0 : 1);
  PracticeQuestion validity;
  validity.askedBefore = 1;
  int fault = 0;
  for (const ExplainedStep& step : steps) {
    if (step.stage == "validation") validity.settledAt = step.step > 0 ? step.step : end;
    if (step.faultPosition > 0) fault = step.faultPosition;
  }
  // An equation the validator rejects as a whole (the empty one) has its fault at position 1.
  const bool converted = std::any_of(steps.begin(), steps.end(), [](const ExplainedStep& step) {
    return step.stage == "conversion";
  });
  if (fault == 0 && !converted) fault = 1;
  validity.answer = fault > 0 ? std::to_string(fault) : std::string("y");
  questions.push_back(validity);
  if (validity.answer != "y") return questions;
  addStageQuestions(questions, steps, end);
  const ExplainedStep& last = steps.back();
  if (last.finished && last.result) {
    PracticeQuestion result;
    result.kind = QuestionKind::Result;
    result.askedBefore = result.settledAt = end;
    result.answer = std::to_string(*last.result);
    questions.push_back(result);
  }
  return questions;
}

std::optional<bool> yesOrNo(const std::string& typed) {
  return saysYesOrNo(typed);
}

bool answers(const PracticeQuestion& question, const std::string& typed) {
  const std::string given = withoutBlanks(typed);
  // The full syntax parts its ONP symbols by blanks, which an answer may leave out.
  if (question.kind == QuestionKind::Conversion) return given == withoutBlanks(question.answer);
  if (question.kind == QuestionKind::Validity) {
    // "no" answers an invalid equation as rightly as the position of its fault does.
    if (const std::optional<bool> said = yesOrNo(given)) return *said == (question.answer == "y");
  }
  if (question.answer == "!") return given == "!";
  const std::optional<long long> value = numberIn(given);
  return value && std::to_string(*value) == question.answer;
}

namespace {
// What the right answer is, said as the verdict says it.
std::string rightAnswerText(const PracticeQuestion& q) {
  switch (q.kind) {
    case QuestionKind::Validity:
      // TRANSLATORS: the right answer, said after "right:", "not quite:" or "shown:"; {1} is
      // the position (from 1) of the equation's first fault.
      return q.answer == "y" ? tr("it is valid")
                             // TRANSLATORS: the right answer, after "right:", "not quite:" or
                             // "shown:"; {1} is the position (from 1) of the equation's first
                             // fault.
                             : fill(tr("its first fault is at {1}"), {q.answer});
    case QuestionKind::Conversion:
      // TRANSLATORS: the right answer; {1} is what the step appends to the ONP string.
      return q.answer.empty() ? tr("nothing goes to ONP")
                              : fill(/* TRANSLATORS: the right answer; {1} is what the step appends
                                        to the ONP string ("23+"). */
                                     tr("{1} goes to ONP"), {q.answer});
    case QuestionKind::Evaluation:
      // TRANSLATORS: the right answer; {1} is the value the operator pushes onto the stack.
      return q.answer == "!" ? tr("it cannot: !")
                             : fill(/* TRANSLATORS: the right answer; {1} is the value the operator
                                       pushes onto the stack. */
                                    tr("it pushes {1}"), {q.answer});
    case QuestionKind::Result:
      // TRANSLATORS: the right answer; {1} is the run's result.
      return fill(tr("the result is {1}"), {q.answer});
  }
  return {};
}

// The rule that applies at the character of a conversion question.
std::string conversionHint(char c) {
  // TRANSLATORS: the hints (h) of the conversion: each one row of the practice's note, at most 80
  // columns.
  if (isDigit(c)) return tr("a digit goes to the ONP string at once");
  // TRANSLATORS: a hint: one row, at most 80 columns.
  if (c == '(') return tr("a ( is pushed: nothing goes to ONP");
  // TRANSLATORS: a hint for ")": one row, at most 80 columns.
  if (c == ')') return tr("the operators above the ( go to ONP, top first; the ( is removed");
  // TRANSLATORS: a hint for "=": one row, at most 80 columns.
  if (c == '=') return tr("everything left on the stack goes to ONP, top first");
  // Whatever the tests above let through is taken for an operator.
  return tr(
      // TRANSLATORS: a hint for an operator: one row, at most 80 columns.
      "operators on top of the same or a higher priority go to ONP first, top first, down "
      "to a (; then this one is pushed");
}

std::string promptOf(const PracticeQuestion& q, const std::string& equation) {
  const std::string position = std::to_string(q.position);
  const std::string character(1, displayByte(q.character));
  switch (q.kind) {
    case QuestionKind::Validity:
      // TRANSLATORS: one row of at most 80 columns with an equation {1} of up to 24 characters.
      // "y" is the word for yes of your language; y, yes, t and tak are all taken (n, no and nie
      // are asked again: the question wants the position).
      return fill(tr("is {1} valid? y, or the position of its first fault"), {shownText(equation)});
    case QuestionKind::Conversion:
      // TRANSLATORS: one row of at most 80 columns; {1} is the character's position in the
      // equation (up to 999), {2} the character.
      return fill(tr("conversion {1}: {2}  what goes to ONP now? (nothing: Enter alone)"),
                  {position, character});
    case QuestionKind::Evaluation:
      // TRANSLATORS: one row of at most 80 columns; {1} is the operator's position in the ONP
      // string (up to 999), named as the ONP string's, {2} the operator; "it" is the operator.
      return fill(tr("ONP {1}: {2}  what value does it push? (! when it cannot)"),
                  {position, character});
    case QuestionKind::Result:
      // TRANSLATORS: the practice's last question, on one row of 80 columns with the answer typed
      // after it.
      return tr("the end  what is the result?");
  }
  return {};
}

AnswerForm formOf(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::Validity:
      return AnswerForm::YesOrPosition;
    case QuestionKind::Conversion:
      return AnswerForm::SymbolsOrNothing;
    case QuestionKind::Evaluation:
      return AnswerForm::NumberOrFail;
    case QuestionKind::Result:
      return AnswerForm::Number;
  }
  return AnswerForm::SymbolsOrNothing;
}

std::string hintOf(const PracticeQuestion& q) {
  switch (q.kind) {
    case QuestionKind::Validity:
      return tr(
          // TRANSLATORS: the hint of the validation: one row, at most 80 columns.
          "a digit may come anywhere; no operator after an operator; every ) needs an "
          "open (; the last character is =");
    case QuestionKind::Conversion:
      return conversionHint(q.character);
    case QuestionKind::Evaluation:
      return tr(
          // TRANSLATORS: the hint of the evaluation: one row, at most 80 columns.
          "pop two values: the one popped second is the left operand; sums, differences and "
          "products wrap around in 32 bits, / truncates toward zero; ! for a division by zero "
          "or fewer than two values");
    case QuestionKind::Result:
      // TRANSLATORS: the hint of the last question: one row, at most 80 columns.
      return tr("the result is the value on top of the stack at the end");
  }
  return {};
}

// "validation right", "conversion 8 of 9": one kind's part of the score.
std::string scoreOf(QuestionKind kind, int right, int asked) {
  const bool all = right == asked;
  const std::string counted = std::to_string(right), of = std::to_string(asked);
  switch (kind) {
    case QuestionKind::Validity:
      // TRANSLATORS: a part of the score line, as in "validation right, conversion 8 of 9".
      return all ? tr("validation right") : /* TRANSLATORS: a part of the score line, as in
                                               "validation wrong, conversion 8 of 9". */
                 tr("validation wrong");
    case QuestionKind::Conversion:
      // TRANSLATORS: {1} answers right of {2} asked in the conversion to ONP.
      return fill(tr("conversion {1} of {2}"), {counted, of});
    case QuestionKind::Evaluation:
      // TRANSLATORS: {1} answers right of {2} asked in the evaluation.
      return fill(tr("evaluation {1} of {2}"), {counted, of});
    case QuestionKind::Result:
      // TRANSLATORS: a part of the score line, the last: the result was answered right.
      return all ? tr("result right") : /* TRANSLATORS: a part of the score line, the last: the
                                           result was answered wrong. */
                 tr("result wrong");
  }
  return {};
}

// The question named as the review names it: "validation", "conversion 4: *".
std::string reviewName(const PracticeQuestion& q) {
  const std::string position = std::to_string(q.position);
  const std::string character(1, displayByte(q.character));
  switch (q.kind) {
    case QuestionKind::Validity:
      return tr("validation");
    case QuestionKind::Conversion:
      // TRANSLATORS: a question in a test's review; {1} is the character's position in the
      // equation, {2} the character.
      return fill(tr("conversion {1}: {2}"), {position, character});
    case QuestionKind::Evaluation:
      // TRANSLATORS: a question in a test's review, named as the question names it; {1} is the
      // operator's position in the ONP string, {2} the operator.
      return fill(tr("ONP {1}: {2}"), {position, character});
    case QuestionKind::Result:
      return tr("the end");
  }
  return {};
}

// What the review says of the answers typed: "answered 3+ / +", or "not answered".
std::string reviewAnswers(const PracticeQuestion& q) {
  std::string typed;
  for (const std::string& attempt : q.done.tries)
    typed += (typed.empty() ? "" : " / ") + shownText(attempt.empty() ? "-" : attempt);
  // TRANSLATORS: in a test's review: {1} is what was typed, each try apart ("3+ / +"); "-" an
  // empty answer.
  return q.settled && !q.done.tries.empty() ? fill(tr("answered {1}"), {typed})
                                            // TRANSLATORS: in a test's review.
                                            : tr("not answered");
}

const char* reviewVerdict(Verdict verdict) {
  switch (verdict) {
    case Verdict::Right:
      return toTranslate("right: {1}");
    case Verdict::RightOnRetry:
      // TRANSLATORS: in a test's review; {1} is the right answer ("23+ goes to ONP"): it was
      // answered right at the second try.
      return toTranslate("right on retry: {1}");
    case Verdict::Wrong:
      return toTranslate("not quite: {1}");
    case Verdict::Shown:
      return toTranslate("shown: {1}");
    case Verdict::NotReached:
      // TRANSLATORS: in a test's review; {1} is the right answer: the test ended before it.
      return toTranslate("not reached: {1}");
  }
  return "";
}

// False for a question still open and for one settled without an answer; answers() is reached only
// when there is text to check.
bool rightlySettled(const PracticeQuestion& q) {
  return q.settled && q.given && answers(q, *q.given);
}
}  // namespace

Verdict verdictOf(const PracticeQuestion& q) {
  if (!q.settled) return Verdict::NotReached;
  if (q.done.shown || !q.given) return Verdict::Shown;
  if (!answers(q, *q.given)) return Verdict::Wrong;
  return q.done.tries.size() > 1 ? Verdict::RightOnRetry : Verdict::Right;
}

PracticeQuiz::PracticeQuiz(PracticeSetting setting) : setting_(std::move(setting)) {
  if (!setting_.fromInput) takeEquation(setting_.equation);
}

void PracticeQuiz::takeEquation(const std::string& equation) {
  setting_.equation = equation;
  questions_ = practiceQuestions(explainRun(RunOptions{equation, 0, 0, 0, 0, setting_.syntax}));
}

std::string PracticeQuiz::title() const {
  // TRANSLATORS: the title of a practice run, first on the status line of the first key wait; the
  // level, the seed and the equation's number may follow it.
  std::string title = setting_.test > 0 ? /* TRANSLATORS: the title of a test (--test=N), as
                                             "practice" is of a practice. */
                          tr("test")
                                        : tr("practice");
  if (setting_.student) title += "  " + shownName(*setting_.student);
  // TRANSLATORS: {1} is the level of the equations made, 1 to 4.
  if (setting_.level) title += "  " + fill(tr("level {1}"), {std::to_string(*setting_.level)});
  // TRANSLATORS: {1} is the seed the equations are drawn from, up to 20 digits.
  if (setting_.seed) title += "  " + fill(tr("seed {1}"), {std::to_string(*setting_.seed)});
  if (setting_.test > 0)
    // TRANSLATORS: {1} is the place of the equation in the test, {2} the test's equations.
    title += "  " + fill(tr("equation {1} of {2}"),
                         {std::to_string(setting_.number), std::to_string(setting_.test)});
  else if (setting_.seed && setting_.number > 1)
    // TRANSLATORS: {1} is the place of the equation among those drawn from the seed.
    title += "  " + fill(tr("equation {1}"), {std::to_string(setting_.number)});
  return title;
}

bool PracticeQuiz::offersNext() const {
  return setting_.level.has_value() && (setting_.test == 0 || setting_.number < setting_.test);
}

bool PracticeQuiz::finished() const {
  return !left_ && std::all_of(questions_.begin(), questions_.end(),
                               [](const PracticeQuestion& q) { return q.settled; });
}

// The numbers are indexes into questions_, valid for the quiz's whole life since the list never
// changes size. Settled questions are left out, so asking again at the same step does not repeat
// them.
std::vector<int> PracticeQuiz::questionsBefore(int step) const {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < questions_.size(); ++i)
    if (questions_[i].askedBefore == step && !questions_[i].settled)
      numbers.push_back(static_cast<int>(i));
  return numbers;
}

QuizQuestion PracticeQuiz::question(int number) const {
  const PracticeQuestion& q = questions_.at(static_cast<std::size_t>(number));
  QuizQuestion shown;
  shown.prompt = promptOf(q, setting_.equation);
  shown.hint = hintOf(q);
  shown.form = formOf(q.kind);
  if (q.kind == QuestionKind::Validity) {
    shown.largest = std::max(static_cast<int>(setting_.equation.size()), 1);
    shown.ruled = setting_.equation;
  }
  return shown;
}

// Only checks: nothing is recorded until settle() is called, so a wrong try can be followed by
// another.
bool PracticeQuiz::isRight(int number, const std::string& typed) const {
  return answers(questions_.at(static_cast<std::size_t>(number)), typed);
}

void PracticeQuiz::settle(int number, const QuizAnswer& answer) {
  if (left_) return;  // the learner has gone: the question was not reached
  PracticeQuestion& q = questions_.at(static_cast<std::size_t>(number));
  q.given = answer.shown || answer.tries.empty() ? std::nullopt
                                                 : std::optional<std::string>(answer.tries.back());
  q.done = answer;
  q.settled = true;
  if (whenSettled_) whenSettled_(number);
}

std::string PracticeQuiz::verdictAt(int step) const {
  std::string verdict;
  if (holdsFeedback()) return verdict;
  for (const PracticeQuestion& q : questions_) {
    if (!q.settled || q.settledAt != step) continue;
    if (!verdict.empty()) verdict += "; ";
    // TRANSLATORS: a verdict; {1} is always the right answer ("it is valid", "23+ goes to ONP"):
    // shown because it was not answered, answered right, or answered wrong.
    const char* said = !q.given ? toTranslate("shown: {1}")
                       // TRANSLATORS: {1} is always the right answer ("it is valid", "23+ goes to
                       // ONP"): it was answered right.
                       : rightlySettled(q) ? toTranslate("right: {1}")
                                           // TRANSLATORS: {1} is always the right answer: it was
                                           // answered wrong, and this says what was right.
                                           : toTranslate("not quite: {1}");
    verdict += fill(tr(said), {rightAnswerText(q)});
  }
  return verdict;
}

bool PracticeQuiz::rightAt(int step) const {
  if (holdsFeedback()) return true;
  for (const PracticeQuestion& q : questions_) {
    if (q.settled && q.settledAt == step && !rightlySettled(q)) return false;
  }
  return true;
}

std::string PracticeQuiz::score() const {
  std::string line;
  for (QuestionKind kind : {QuestionKind::Validity, QuestionKind::Conversion,
                            QuestionKind::Evaluation, QuestionKind::Result}) {
    int asked = 0;
    int right = 0;
    for (const PracticeQuestion& q : questions_) {
      if (q.kind != kind) continue;
      // Open questions count as asked too, so a run left early scores against all its questions.
      ++asked;
      right += rightlySettled(q) ? 1 : 0;
    }
    // A kind without questions is left out: a faulty equation's score has the validity part alone.
    if (asked == 0) continue;
    if (!line.empty()) line += ", ";
    line += scoreOf(kind, right, asked);
  }
  return line;
}

std::string PracticeQuiz::review() const {
  // TRANSLATORS: a heading in a test's review; {1} is the equation's place in the test, {2} the
  // equation.
  std::string out = fill(tr("equation {1}: {2}"),
                         {std::to_string(setting_.number), shownText(setting_.equation)}) +
                    "\n";
  for (const PracticeQuestion& q : questions_)
    out += "  " + reviewName(q) + "  " + reviewAnswers(q) + "  " +
           fill(tr(reviewVerdict(verdictOf(q))), {rightAnswerText(q)}) + "\n";
  return out;
}
