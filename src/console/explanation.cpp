/*
 * Puts the actions recorded for a step into one English sentence. explainStep hands each action to
 * the explain overload for its type, and the overloads add their clauses to one shared Sentence in
 * the order of the actions. noteAction gathers the actions and, beside them, which equation
 * character each place of the ONP string came from. Such a list, given to explainStep, lets a
 * failed operation or leftover operands be traced back to the equation. The clauses word what the
 * actions record; only the arithmetic is worked out again here.
 */
#include "console/explanation.h"

#include <cstdint>

#include "console/device.h"
#include "pipeline/characters.h"

namespace {
// A character as a sentence shows it: printable ASCII as itself, a blank by name, any other
// byte as '?'.
std::string named(char c) {
  if (c == ' ') return "a blank";
  return std::string(1, displayByte(c));
}

std::string number(long long n) {
  return std::to_string(n);
}

// "first", or "after +".
std::string place(char before) {
  // A character code of 0 stands for no character before this one.
  return before == 0 ? "first" : "after " + named(before);
}

// Values in order: "1", "1 and 2", "1, 2 and 3"; more than four as their count.
std::string listed(const std::vector<int>& values) {
  if (values.size() > 4) return number(static_cast<long long>(values.size())) + " values";
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += i + 1 == values.size() ? " and " : ", ";
    text += number(values[i]);
  }
  return text;
}

// A sentence's clauses, joined by "; ", and the sources of the ONP string it may cite.
struct Sentence {
  // A view only: the sources must outlive the sentence.
  std::span<const OnpSource> onp;
  std::string text;

  void add(const std::string& clause) {
    if (!text.empty()) text += "; ";
    text += clause;
  }
};

// Picks the reason by the kind of character. A + after ) gives "+ may come after ): ) is no
// operator"; a + with nothing before it gives "no operator before it".
void explain(Sentence& s, const Accepted& a) {
  const char c = a.character;
  std::string why;
  if (isDigit(c)) {
    why = "a digit may come anywhere";
  } else if (c == '(') {
    why = "a bracket may open anywhere, now " + number(a.open) + " open";
  } else if (c == ')') {
    why = "it closes an open bracket, now " + number(a.open) + " open";
  } else if (isOperator(c)) {
    why = a.before == 0 ? "no operator before it" : named(a.before) + " is no operator";
  } else {
    why = named(c) + " may come anywhere";
  }
  s.add(named(c) + " may come " + place(a.before) + ": " + why);
}

void explain(Sentence& s, const Valid&) {
  s.add("valid: every character passed and the last one is =");
}

void explain(Sentence& s, const Rejected& r) {
  const std::string c = named(r.character);
  switch (r.fault) {
    case Fault::TooShort:
      // For this fault the position is read as the equation's length.
      s.add("an equation needs at least 2 characters, this one has " + number(r.position));
      break;
    case Fault::NotInCharset:
      s.add(c + " may come nowhere: it is none of 0-9 ( ) + - * / =");
      break;
    case Fault::OperatorAfterOperator:
      s.add(c + " may not come " + place(r.before) + ": " + named(r.before) + " is an operator");
      break;
    case Fault::UnmatchedBracket:
      s.add(c + " may not come " + place(r.before) + ": no bracket is open");
      break;
    case Fault::NoEqualsMark:
      s.add(c + " may not come last: the last character must be =");
      break;
  }
  // The recorded message follows the reason as the last clause, whatever the fault.
  s.add(r.message);
}

void explain(Sentence& s, const WrittenToOnp& w) {
  s.add(named(w.character) + " to ONP");
}

// A bracket is pushed without a reason. For the others, below is the character under the new one,
// 0 when the stack was empty. The > is only worded here, not tested, so it relies on the action
// having been recorded for that case.
void explain(Sentence& s, const Pushed& p) {
  std::string clause = "push " + named(p.character);
  if (p.character != '(') {
    clause += ": ";
    clause += p.below == 0 ? "stack empty"
                           : "priority " + number(priority(p.character)) + " > " +
                                 number(priority(p.below)) + " of " + named(p.below);
  }
  s.add(clause);
}

// What the popped character is compared with depends on the cause, and so does the sign: >= for a
// pop by priority, > for one by a bracket, where 0 means nothing lies below. At the end of the
// equation only an open bracket gets a reason.
void explain(Sentence& s, const Popped& p) {
  std::string clause = "pop " + named(p.character) + " to ONP";
  const std::string popped = number(priority(p.character));
  switch (p.cause) {
    case PopCause::Priority:
      clause += ": priority " + popped + " >= " + number(priority(p.compared)) + " of " +
                named(p.compared);
      break;
    case PopCause::Bracket:
      clause += p.compared == 0 ? ": nothing below it"
                                : ": priority " + popped + " > " + number(priority(p.compared)) +
                                      " of " + named(p.compared);
      break;
    case PopCause::End:
      if (p.character == '(') clause += ": the bracket is still open";
      break;
  }
  s.add(clause);
}

void explain(Sentence& s, const BracketRemoved&) {
  s.add("remove (");
}

void explain(Sentence& s, const Dropped& d) {
  s.add("drop " + named(d.character));
}

void explain(Sentence& s, const ConversionEnded&) {
  s.add("= ends the conversion");
}

void explain(Sentence& s, const OnpComplete&) {
  s.add("ONP string complete");
}

void explain(Sentence& s, const ValuePushed& v) {
  s.add("push " + number(v.value));
}

void explain(Sentence& s, const Applied& a) {
  // Widened to 64 bits so that the exact result can be set against the recorded one. 2147483647 +
  // 1 is 2147483648 here but -2147483648 in 32 bits, and the sentence then names both.
  const std::int64_t l = a.left;
  const std::int64_t r = a.right;
  std::int64_t exact = 0;
  switch (a.op) {
    case '+':
      exact = l + r;
      break;
    case '-':
      exact = l - r;
      break;
    case '*':
      exact = l * r;
      break;
    default:
      // The right operand must not be 0 here; a division by zero has its own action,
      // OperationFailed.
      exact = l / r;
      break;
  }
  std::string operation =
      number(a.left) + " " + named(a.op) + " " + number(a.right) + " = " + number(a.result);
  if (exact != a.result) {
    operation += " (" + number(exact) + " wrapped around in 32 bits)";
  } else if (a.op == '/' && l % r != 0) {
    // -7 / 2 gives -3 with remainder -1, so the note is added; 6 / 2 leaves 0 and gets none.
    operation += " (truncated toward zero)";
  }
  // The right operand is named first because it lies on top of the stack.
  s.add("pop " + number(a.right) + " and " + number(a.left));
  s.add(operation);
  s.add("push " + number(a.result));
}

void explain(Sentence& s, const Skipped& k) {
  s.add("skip " + named(k.character) + ": no digit and no operator");
}

void explain(Sentence& s, const OperationFailed& f) {
  const std::string op = named(f.op);
  if (f.failure == Failure::DivisionByZero) {
    s.add(number(f.left) + " / 0: division by zero");
  } else {
    s.add(op + " needs two values, the stack holds " + number(f.depth) + ": missing operand");
  }
  // Positions count from 1, so position 3 is onp[2]. The test below rejects positions under 1
  // before j is used, and cites the equation only if the entry holds the same operator.
  const auto j = static_cast<std::size_t>(f.position - 1);
  if (f.position >= 1 && j < s.onp.size() && s.onp[j].character == f.op) {
    s.add("the " + op + " at position " + number(f.position) + " of the ONP string is character " +
          number(s.onp[j].position) + " of the equation");
  }
}

// "12": the first two digits of the equation that stand next to each other, if any.
std::string adjacentDigits(std::span<const OnpSource> onp) {
  const OnpSource* previous = nullptr;
  for (const OnpSource& source : onp) {
    // Other characters are passed over, and the positions in the equation decide. From 1+2 the
    // digits stand side by side in the ONP string but two apart in the equation, so they are no
    // pair; from 12 they are.
    if (!isDigit(source.character)) continue;
    if (previous && previous->position + 1 == source.position)
      return std::string{previous->character, source.character};
    previous = &source;
  }
  return {};
}

// No result means an empty stack, and values beneath the result mean operands no operator used.
// For 12= the result is 2 with 1 beneath, and the clause explains that 12 is the operands 1 and 2.
void explain(Sentence& s, const Finished& f) {
  if (!f.result) {
    s.add("the stack is empty: no result");
    return;
  }
  if (f.beneath.empty()) {
    s.add("result " + number(*f.result) + ": the one value on the stack");
    return;
  }
  s.add("result " + number(*f.result) + " on top");
  std::string clause = listed(f.beneath) + " left on the stack beneath the result: ";
  const std::string digits = adjacentDigits(s.onp);
  if (!digits.empty()) {
    clause += "each digit is an operand of its own (" + digits + " is the operands " +
              digits.substr(0, 1) + " and " + digits.substr(1) + ")";
  } else {
    clause += f.beneath.size() == 1 ? "no operator used it" : "no operator used them";
  }
  s.add(clause);
}
}  // namespace

void noteAction(RunNotes& notes, const StepAction& action) {
  notes.actions.push_back(action);
  const auto remember = [&](char character, int position, int index) {
    // A negative index leaves the sources untouched.
    if (index < 0) return;
    // Cuts the list back to the index before appending, so an action noted again replaces its
    // entry and all after it. With 5 entries and index 3, the last two go and the new one becomes
    // entry 3.
    notes.onp.resize(static_cast<std::size_t>(index));
    notes.onp.push_back({character, position});
  };
  if (const auto* written = std::get_if<WrittenToOnp>(&action))
    remember(written->character, written->position, written->index);
  if (const auto* popped = std::get_if<Popped>(&action))
    remember(popped->character, popped->position, popped->index);
}

std::string explainStep(std::span<const StepAction> actions, std::span<const OnpSource> onp) {
  Sentence sentence{onp, {}};
  // Without actions the text stays empty. An action type that no explain overload accepts does not
  // compile.
  for (const StepAction& action : actions)
    std::visit([&](const auto& a) { explain(sentence, a); }, action);
  return sentence.text;
}
