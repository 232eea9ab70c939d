// What an answer of practice may look like, by the form its question asks for: an answer of
// another form is a slip, asked again with what the form is, never graded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The longest answer there can be: a longer one is refused as it is typed.
inline constexpr std::size_t kLongestAnswer = 64;

enum class AnswerForm {
  YesOrPosition,     // y (yes, t, tak), or the position of a fault, from 1 to a largest
  SymbolsOrNothing,  // characters of an equation; Enter alone: nothing
  NumberOrFail,      // a whole number, or ! when the operation cannot be done
  Number,            // a whole number
};

// Whether `typed` says yes (y, yes, t, tak) or no (n, no, nie), in any case and blanks ignored,
// in English and Polish alike; none when it says neither.
std::optional<bool> saysYesOrNo(const std::string& typed);

// That an answer is at most kLongestAnswer characters long, as a whole sentence.
std::string longestAnswerSentence();

// What to say of `typed` when it is not of `form` (positions from 1 to `largest`): the form,
// as a whole sentence; none when it is of the form.
std::optional<std::string> slipReply(AnswerForm form, int largest, const std::string& typed);
