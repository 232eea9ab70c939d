#include "steps/explanation.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "steps/characters.h"
#include "text/shown_text.h"

namespace {
// A character as a sentence shows it: printable ASCII as itself, any other byte by name.
struct Named {
  char c;
};

// One piece of a clause: text, a character by name, or a number.
struct Piece {
  enum class Kind { Text, Character, Number };
  Kind kind;
  std::string_view text;
  char c = 0;
  long long number = 0;

  Piece(std::string_view t) : kind(Kind::Text), text(t) {}
  Piece(const char* t) : Piece(std::string_view(t)) {}
  Piece(Named named) : kind(Kind::Character), c(named.c) {}
  Piece(int n) : kind(Kind::Number), number(n) {}
  Piece(long long n) : kind(Kind::Number), number(n) {}
};

// A blank and a tab by name, another byte that is not printable ASCII by its value: "byte
// 0x01" (the drawing shows each as '?').
void appendNamed(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ') {
    out += "a blank";
  } else if (c == '\t') {
    out += "a tab";
  } else if (displayByte(c) != c) {
    const char digits[] = "0123456789ABCDEF";
    out += "byte 0x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  } else {
    out += c;
  }
}

void append(std::string& out, const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::Text:
      out += piece.text;
      break;
    case Piece::Kind::Character:
      appendNamed(out, piece.c);
      break;
    case Piece::Kind::Number: {
      char digits[24];
      out.append(digits, std::to_chars(digits, digits + sizeof digits, piece.number).ptr);
      break;
    }
  }
}

// A sentence's clauses, joined by "; ", and the sources of the ONP string it may cite.
struct Sentence {
  const OnpSources& onp;
  std::string text;

  void add(std::initializer_list<Piece> pieces) {
    if (!text.empty()) text += "; ";
    extend(pieces);
  }
  // Adds to the clause added last.
  void extend(std::initializer_list<Piece> pieces) {
    for (const Piece& piece : pieces) append(text, piece);
  }
};

// "first", or "after +".
void addPlace(Sentence& s, char before) {
  if (before == 0) {
    s.extend({"first"});
  } else {
    s.extend({"after ", Named{before}});
  }
}

void explain(Sentence& s, const Accepted& a) {
  const char c = a.character;
  s.add({Named{c}, " may come "});
  addPlace(s, a.before);
  s.extend({": "});
  if (isDigit(c)) {
    s.extend({"a digit may come anywhere"});
  } else if (c == '(') {
    s.extend({"a bracket may open anywhere, now ", a.open, " open"});
  } else if (c == ')') {
    s.extend({"it closes an open bracket, now ", a.open, " open"});
  } else if (isOperator(c)) {
    if (a.before == 0) {
      s.extend({"no operator before it"});
    } else {
      s.extend({Named{a.before}, " is no operator"});
    }
  } else {
    s.extend({Named{c}, " may come anywhere"});
  }
}

void explain(Sentence& s, const Valid&) {
  s.add({"valid: every character passed and the last one is ="});
}

void explain(Sentence& s, const Rejected& r) {
  const Named c{r.character};
  switch (r.fault) {
    case Fault::TooShort:
      s.add({"an equation needs at least 2 characters, this one has ", r.position});
      break;
    case Fault::NotInCharset:
      s.add({c, " may come nowhere: it is none of 0-9 ( ) + - * / ="});
      break;
    case Fault::OperatorAfterOperator:
      s.add({c, " may not come "});
      addPlace(s, r.before);
      s.extend({": ", Named{r.before}, " is an operator"});
      break;
    case Fault::UnmatchedBracket:
      s.add({c, " closes no bracket: none is open"});
      break;
    case Fault::NoEqualsMark:
      s.add({c, " may not come last: the last character must be ="});
      break;
  }
  s.add({r.message});
}

void explain(Sentence& s, const WrittenToOnp& w) {
  s.add({Named{w.character}, " to ONP"});
}

void explain(Sentence& s, const Pushed& p) {
  s.add({"push ", Named{p.character}});
  if (p.character == '(') return;
  if (p.below == 0) {
    s.extend({": stack empty"});
  } else {
    s.extend(
        {": priority ", priority(p.character), " > ", priority(p.below), " of ", Named{p.below}});
  }
}

void explain(Sentence& s, const Popped& p) {
  s.add({"pop ", Named{p.character}, " to ONP"});
  switch (p.cause) {
    case PopCause::Priority:
      s.extend({": priority ", priority(p.character), " >= ", priority(p.compared), " of ",
                Named{p.compared}});
      break;
    case PopCause::Bracket:
      // ) sends out what stands above its ( top first, then removes the (.
      s.extend({p.compared == 0 ? ": nothing below it" : ": above the ("});
      break;
    case PopCause::End:
      if (p.character == '(') s.extend({": the bracket is still open"});
      break;
  }
}

void explain(Sentence& s, const BracketRemoved&) {
  s.add({"remove ("});
}

void explain(Sentence& s, const Dropped& d) {
  s.add({"drop ", Named{d.character}});
}

void explain(Sentence& s, const ConversionEnded& e) {
  s.add({"= ends the conversion"});
  if (e.rest == 1) s.extend({": the character after it is not converted"});
  if (e.rest > 1) s.extend({": the ", e.rest, " characters after it are not converted"});
}

void explain(Sentence& s, const OnpComplete&) {
  s.add({"ONP string complete"});
}

void explain(Sentence& s, const ValuePushed& v) {
  s.add({"push ", v.value});
}

void explain(Sentence& s, const Applied& a) {
  s.add({"pop ", a.right, " and ", a.left});
  // The order matters for - and /: the left operand is the deeper value.
  s.add({});
  if (a.op == '-' || a.op == '/') s.extend({a.left, " was pushed first, so "});
  s.extend({a.left, " ", Named{a.op}, " ", a.right, " = ", a.result});
  if (a.exact != a.result) {
    s.extend({" (", a.exact, " wrapped around in 32 bits)"});
  } else if (a.op == '/' && a.exact * a.right != a.left) {
    s.extend({" (truncated toward zero)"});
  }
  s.add({"push ", a.result});
}

void explain(Sentence& s, const Skipped& k) {
  s.add({"skip ", Named{k.character}, ": no digit and no operator"});
}

void explain(Sentence& s, const OperationFailed& f) {
  const Named op{f.op};
  if (f.failure == Failure::DivisionByZero) {
    s.add({f.left, " / 0: division by zero"});
  } else {
    s.add({op, " needs two values, the stack holds ", f.depth, ": missing operand"});
  }
  const auto j = static_cast<std::size_t>(f.position - 1);
  if (f.position >= 1 && j < s.onp.characters.size() && s.onp.characters[j] == f.op) {
    s.add({"the ", op, " at position ", f.position, " of the ONP string is character ",
           s.onp.positions[j], " of the equation"});
  }
}

// The first digits of the equation that stand next to each other, all of that run ("123");
// empty when no two do.
std::string adjacentDigits(const OnpSources& onp) {
  std::string run;
  std::optional<std::size_t> previous;  // the ONP string's last digit so far
  for (std::size_t i = 0; i < onp.characters.size(); ++i) {
    if (!isDigit(onp.characters[i])) continue;
    const bool next = previous && onp.positions[*previous] + 1 == onp.positions[i];
    if (next) {
      if (run.empty()) run += onp.characters[*previous];
      run += onp.characters[i];
    } else if (!run.empty()) {
      return run;
    }
    previous = i;
  }
  return run;
}

void explain(Sentence& s, const Finished& f) {
  if (!f.result) {
    s.add({"the stack is empty: no result"});
    return;
  }
  if (f.beneath.empty()) {
    s.add({"result ", *f.result, ": the one value on the stack"});
    return;
  }
  s.add({"result ", *f.result, " on top"});
  // The values beneath in order, "1", "1 and 2", "1, 2 and 3"; more than four by their count.
  const std::span<const int> values = f.beneath;
  s.add({""});
  if (values.size() > 4) {
    s.extend({static_cast<long long>(values.size()), " values"});
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) s.extend({i + 1 == values.size() ? " and " : ", "});
      s.extend({values[i]});
    }
  }
  s.extend({" left on the stack beneath the result: "});
  if (const std::string digits = adjacentDigits(s.onp); !digits.empty()) {
    // The digits written together, as the learner may have meant one number.
    s.extend({"each digit is an operand of its own, so ", std::string_view(digits),
              " is the operands "});
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0) s.extend({i + 1 == digits.size() ? " and " : ", "});
      s.extend({Named{digits[i]}});
    }
    s.extend({", and no operator used "});
  } else {
    s.extend({"no operator used "});
  }
  s.extend({values.size() == 1 ? "it" : "them"});
}
// The clauses of one action. A plain dispatch on the index, not std::visit: no call through a
// table, which the web edition's asynchronous calls would otherwise have to instrument.
template <std::size_t I = 0>
void explainAction(Sentence& s, const StepAction& action) {
  if constexpr (I < std::variant_size_v<StepAction>) {
    if (action.index() == I) {
      explain(s, *std::get_if<I>(&action));
    } else {
      explainAction<I + 1>(s, action);
    }
  }
}
}  // namespace

void noteAction(RunNotes& notes, const StepAction& action) {
  notes.actions.push_back(action);
  const auto remember = [&](char character, int position, int index) {
    if (index < 0) return;
    notes.onp.characters.resize(static_cast<std::size_t>(index));
    notes.onp.positions.resize(static_cast<std::size_t>(index));
    notes.onp.characters += character;
    notes.onp.positions.push_back(position);
  };
  if (const auto* written = std::get_if<WrittenToOnp>(&action))
    remember(written->character, written->position, written->index);
  if (const auto* popped = std::get_if<Popped>(&action))
    remember(popped->character, popped->position, popped->index);
}

std::string explainStep(std::span<const StepAction> actions, const OnpSources& onp) {
  Sentence sentence{onp, {}};
  for (const StepAction& action : actions) explainAction(sentence, action);
  return sentence.text;
}
