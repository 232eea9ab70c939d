// The questions of a practice run, made from the run's own steps (explained_run.h): before the
// validation whether the equation is valid, at each character of the conversion what goes to
// the ONP string, at each operator of the evaluation the value it pushes (or ! when it fails),
// and the result. Each answer is checked against the run itself and counted for the score.
#pragma once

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
  int number = 1;                  // of a made equation: its place among those drawn from the seed
};

class PracticeQuiz : public Quiz {
 public:
  explicit PracticeQuiz(PracticeSetting setting);

  std::vector<int> questionsBefore(int step) const override;
  QuizQuestion question(int number) const override;
  bool isRight(int number, const std::string& typed) const override;
  void settle(int number, const QuizAnswer& answer) override;
  bool retries() const override { return setting_.retry; }
  std::string title() const override;
  bool offersNext() const override { return setting_.level.has_value(); }
  void takeNext() override { nextTaken_ = true; }
  bool nextTaken() const { return nextTaken_; }
  std::string verdictAt(int step) const override;
  bool rightAt(int step) const override;
  // "validation right, conversion 8 of 9, evaluation 4 of 5, result right".
  std::string score() const override;
  // The run as JSON: the equation, level, seed, every question with the answer given, the right
  // one and whether it was right, and the totals.
  std::string report() const;

  const std::vector<PracticeQuestion>& questions() const { return questions_; }
  const std::string& equation() const { return setting_.equation; }

 private:
  PracticeSetting setting_;
  std::vector<PracticeQuestion> questions_;
  bool nextTaken_ = false;
};
