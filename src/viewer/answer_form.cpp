#include "viewer/answer_form.h"

#include <algorithm>
#include <cctype>

#include "language/messages.h"
#include "steps/characters.h"

namespace {
std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); });
}

bool isWholeNumber(const std::string& text) {
  return allDigits(text.starts_with('-') ? text.substr(1) : text);
}

bool isPosition(const std::string& text, int largest) {
  if (!allDigits(text) || text.size() > 9) return false;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value >= 1 && value <= largest;
}

bool isEquationSymbol(char c) {
  return isDigit(c) || isOperator(c) || c == '(' || c == ')' || c == '=' || c == '~' || c == '^' ||
         c == ' ';  // the full syntax's symbols, and the blank between them
}

bool fitsForm(AnswerForm form, int largest, const std::string& word) {
  switch (form) {
    case AnswerForm::YesOrPosition:
      return saysYesOrNo(word) == true || isPosition(word, largest);
    case AnswerForm::SymbolsOrNothing:
      return std::all_of(word.begin(), word.end(), isEquationSymbol);
    case AnswerForm::NumberOrFail:
      return word == "!" || isWholeNumber(word);
    case AnswerForm::Number:
      return isWholeNumber(word);
  }
  return false;
}

std::string formSentence(AnswerForm form, int largest) {
  switch (form) {
    case AnswerForm::YesOrPosition:
      // TRANSLATORS: said below the validity question when the answer is not of its form: one
      // row, at most 80 columns; {1} is the equation's last position. "y" is your language's word
      // for yes that the question names.
      return fill(tr("type y when it is valid, or the position of its first fault: 1 to {1}"),
                  {std::to_string(largest)});
    case AnswerForm::SymbolsOrNothing:
      // TRANSLATORS: said below a conversion question when the answer is not of its form: one
      // row, at most 80 columns.
      return tr("type the digits and operators that go to ONP now, or Enter alone for nothing");
    case AnswerForm::NumberOrFail:
      // TRANSLATORS: said below an evaluation question when the answer is not of its form: one
      // row, at most 80 columns.
      return tr("type a whole number, such as 12 or -3, or ! when it cannot be done");
    case AnswerForm::Number:
      // TRANSLATORS: said below the result question when the answer is not of its form: one row,
      // at most 80 columns.
      return tr("type a whole number, such as 12 or -3");
  }
  return {};
}
}  // namespace

std::optional<bool> saysYesOrNo(const std::string& typed) {
  std::string word = withoutBlanks(typed);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // English and Polish alike, whatever the language of the run.
  for (const char* yes : {"y", "yes", "t", "tak"})
    if (word == yes) return true;
  for (const char* no : {"n", "no", "nie"})
    if (word == no) return false;
  return std::nullopt;
}

std::string longestAnswerSentence() {
  static_assert(kLongestAnswer == 64, "the sentence names the longest answer");
  // TRANSLATORS: said below a practice question when the answer typed is too long: one row, at
  // most 80 columns.
  return tr("an answer has at most 64 characters");
}

std::optional<std::string> slipReply(AnswerForm form, int largest, const std::string& typed) {
  if (typed.size() > kLongestAnswer) return longestAnswerSentence();
  if (fitsForm(form, largest, withoutBlanks(typed))) return std::nullopt;
  return formSentence(form, largest);
}
