// The questions of a practice run, made from the run's own steps (explained_run.h): before the
// validation whether the equation is valid, at each character of the conversion what goes to
// the ONP string, at each operator of the evaluation the value it pushes (or ! when it fails),
// and the result. Each answer is checked against the run itself and counted for the score.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explain/explained_run.h"
#include "viewer/quiz.h"

enum class QuestionKind { Validity, Conversion, Evaluation, Result };

struct PracticeQuestion {
  QuestionKind kind = QuestionKind::Validity;
  int askedBefore = 0;  // the step it is asked before; the steps' count + 1: the end
  int settledAt = 0;    // the step whose pause shows its verdict, counted the same way
  int position = 0;     // of its character in the stage's input; 0: none
  char character = 0;
  std::string answer;                // the right answer, as it is typed
  std::optional<std::string> given;  // the answer that counts; none: not answered
  bool settled = false;
  QuizAnswer done;  // the tries, hints and time of the learner at it
};

// How a question went, as the report says it.
enum class Verdict { Right, RightOnRetry, Wrong, Shown, NotReached };

// The verdict of `question`: right at the first try, right at a later one, wrong, shown (s, or
// the step shown unanswered), or not reached (the practice ended before it).
Verdict verdictOf(const PracticeQuestion& question);

// The questions of the run whose steps are `steps` (the end last), in the order they are asked.
std::vector<PracticeQuestion> practiceQuestions(const std::vector<ExplainedStep>& steps);

// Whether `typed` says yes (y, yes, t, tak) or no (n, no, nie), in any case and blanks ignored,
// in English and Polish alike; none when it says neither.
std::optional<bool> yesOrNo(const std::string& typed);

// True when `typed` answers `question` (blanks ignored; yes to a valid equation, no or the
// position of its first fault to an invalid one; numbers by their value).
bool answers(const PracticeQuestion& question, const std::string& typed);

// What a practice run is about, for its report.
struct PracticeSetting {
  std::string equation;
  std::optional<int> level;  // none: the equation was given
  std::optional<unsigned long long> seed;
  bool retry = false;
  Syntax syntax = Syntax::Digits;  // --syntax: the language the equation is read in
  int number = 1;  // of a made equation: its place among those drawn from the seed
  int test = 0;    // --test=N: the equations of the test, feedback held to its end; 0: practice
  std::optional<std::string> student = std::nullopt;  // --student=NAME, shown in the title
  bool fromInput = false;  // `-`: the equation is the one the run reads
};

class PracticeQuiz : public Quiz {
 public:
  explicit PracticeQuiz(PracticeSetting setting);

  std::vector<int> questionsBefore(int step) const override;
  QuizQuestion question(int number) const override;
  void takeEquation(const std::string& equation) override;
  bool readsEquation() const { return setting_.fromInput; }
  bool isRight(int number, const std::string& typed) const override;
  void settle(int number, const QuizAnswer& answer) override;
  bool retries() const override { return setting_.retry; }
  std::string title() const override;
  bool offersNext() const override;
  bool holdsFeedback() const override { return setting_.test > 0; }
  void takeNext() override { nextTaken_ = true; }
  bool nextTaken() const { return nextTaken_; }
  std::string verdictAt(int step) const override;
  bool rightAt(int step) const override;
  // "validation right, conversion 8 of 9, evaluation 4 of 5, result right".
  std::string score() const override;
  // The review of a test's equation, for people: the equation on a line, then a line a
  // question with what was typed and the verdict ("  conversion 4: *  answered +  not quite:
  // nothing goes to ONP").
  std::string review() const;
  // `settled` hears of each question settled, by its number, after the quiz has taken it.
  void whenSettled(std::function<void(int)> settled) { whenSettled_ = std::move(settled); }
  // The learner leaves the equation before its end (q, Esc, a new run): what is not yet settled
  // stays not reached.
  void leave() { left_ = true; }
  // True when every question was settled and the equation was not left.
  bool finished() const;

  const std::vector<PracticeQuestion>& questions() const { return questions_; }
  const std::string& equation() const { return setting_.equation; }
  const PracticeSetting& setting() const { return setting_; }
  // When the quiz was made: the equation's start.
  std::chrono::system_clock::time_point started() const { return started_; }

 private:
  PracticeSetting setting_;
  std::vector<PracticeQuestion> questions_;
  bool nextTaken_ = false;
  bool left_ = false;
  std::function<void(int)> whenSettled_;
  std::chrono::system_clock::time_point started_ = std::chrono::system_clock::now();
};
