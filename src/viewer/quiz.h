// Practice: the questions the viewer asks before steps of the live run, answered by the
// learner, and the verdicts it shows at the steps that answer them. The viewer knows only
// this interface; the questions themselves are made above it (practice/).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "language/messages.h"
#include "text/shown_text.h"
#include "text/wrap_words.h"
#include "viewer/answer_form.h"
#include "viewer/status_area.h"

// A question as the learner sees it.
struct QuizQuestion {
  std::string prompt;                              // what is asked, with the step it is about
  std::string hint;                                // the rule that applies, not the answer
  AnswerForm form = AnswerForm::SymbolsOrNothing;  // what an answer may look like
  int largest = 0;                                 // the last position a position answer names
  std::string ruled;  // shown with its positions beneath it (the validity question's equation)
};

// What the learner did at one question, handed to the quiz when it settles.
struct QuizAnswer {
  std::vector<std::string> tries;  // every answer graded, in the order typed
  int hints = 0;                   // how often the hint was asked for
  long long milliseconds = 0;      // from the question shown to the answer that counts
  bool shown = false;              // the step was shown unanswered
};

// The area of a question being answered on a device that types the answer on its status area:
// the question, what is said of the last try (or that the key typed was refused: the answer
// is as long as one can be), and the field with the line typed so far, an underscore at its
// cursor.
inline StatusArea answerArea(const StatusArea& question, const std::string& typed,
                             std::size_t cursor, bool refused = false) {
  // TRANSLATORS: the label of the practice's answer field, on its own row before the answer.
  const std::string label = tr("answer (h: hint, s: show, Esc: end): ");
  StatusArea area = question;
  if (refused) area.text = longestAnswerSentence();
  const std::string shown = shownText(typed);
  area.field = label + shown.substr(0, cursor) + "_" + shown.substr(cursor);
  area.fieldCursor = textColumns(label) + cursor;
  return area;
}

class Quiz {
 public:
  virtual ~Quiz() = default;
  // The questions to ask before step k of the run is drawn (the run's steps plus one: its
  // end), in order, by number.
  virtual std::vector<int> questionsBefore(int step) const = 0;
  virtual QuizQuestion question(int number) const = 0;
  // The equation the run has read, for a quiz made before it was known (none asked until then).
  virtual void takeEquation(const std::string&) {}
  // True when `typed` is a right answer to the question.
  virtual bool isRight(int number, const std::string& typed) const = 0;
  // What was done at the question: its tries (the last one counts), hints and time.
  virtual void settle(int number, const QuizAnswer& answer) = 0;
  // A wrong answer may be tried once more before it counts.
  virtual bool retries() const = 0;
  // What the pause of step k says of the answers it settles ("right: ...", "not quite: ...",
  // "shown: ..."); empty when it settles none.
  virtual std::string verdictAt(int step) const = 0;
  // True when every answer that step k settles was right, or it settles none: its pause need
  // not stop the run.
  virtual bool rightAt(int step) const = 0;
  // What is practised, shown before the run: "practice  level 2  seed 7" (the seed a class
  // shares), or "practice" for a given equation.
  virtual std::string title() const = 0;
  // At the end: whether `n` starts the next equation (made ones only), and that it was asked.
  virtual bool offersNext() const = 0;
  virtual void takeNext() = 0;
  // The score so far, in one line.
  virtual std::string score() const = 0;
  // A test: the verdicts and the score are held to its end (verdictAt says nothing, rightAt
  // stops no step), so the end of an equation shows no score either.
  virtual bool holdsFeedback() const { return false; }
};
