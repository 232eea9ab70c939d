#include "steps/explanation.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "language/messages.h"
#include "steps/characters.h"
#include "steps/full_syntax.h"
#include "text/shown_text.h"

namespace {
// A character as a sentence names it: printable ASCII as itself, a blank and a tab by name,
// another byte by its value ("byte 0x01"; the drawing shows each as '?').
std::string named(char c) {
  // TRANSLATORS: a blank character named in a sentence, as in "a blank may come nowhere".
  if (c == ' ') return tr("a blank");
  if (c == '\t') return tr("a tab");
  if (displayByte(c) == c) return std::string(1, c);
  const char digits[] = "0123456789ABCDEF";
  // Unsigned, so that a byte such as 0xC5 gives the indexes 12 and 5; a negative char would index
  // before the table.
  const auto byte = static_cast<unsigned char>(c);
  // TRANSLATORS: {1} is two hexadecimal digits, such as 01 or FF.
  return fill(tr("byte 0x{1}"), {std::string{digits[byte >> 4], digits[byte & 0xF]}});
}

std::string number(long long n) {
  return std::to_string(n);
}

// A step's clauses, each a whole sentence of the catalogs, joined by "; ", and the sources of
// the ONP string it may cite.
struct Sentence {
  // Borrowed, not copied: the sources must outlive the Sentence, which lasts for one explainStep
  // call.
  const OnpSources& onp;
  std::string text;

  void add(const std::string& clause) {
    if (!text.empty()) text += "; ";
    text += clause;
  }
};

// Why the full syntax lets `a.character` come where it does, by a rule of its own.
std::string fullSyntaxClause(const Accepted& a) {
  const std::string c = named(a.character);
  const std::string before = named(a.before);
  const bool first = a.before == 0;
  switch (a.rule) {
    case AcceptRule::Blank:
      // TRANSLATORS: {1} is "a blank": the full syntax skips blanks between numbers and operators.
      return fill(tr("{1} may come between symbols: it is skipped"), {c});
    case AcceptRule::NumberStarts:
      // TRANSLATORS: {1} a digit that starts a number; a number may stand anywhere but after
      // another number with only blanks between them.
      return first ? fill(tr("{1} may come first: a number may start anywhere but after a number"),
                          {c})
                   // TRANSLATORS: {1} a digit that starts a number, {2} the character before it.
                   : fill(tr("{1} may come after {2}: a number may start anywhere but after a "
                             "number"),
                          {c, before});
    case AcceptRule::NumberGoesOn:
      // TRANSLATORS: {1} a digit, {2} the digit before it: both belong to one number.
      return fill(tr("{1} may come after {2}: the number goes on"), {c, before});
    case AcceptRule::UnaryMinus:
      // TRANSLATORS: {1} is "-", the first character: there it is the unary minus, which ONP
      // writes as ~.
      return first ? fill(tr("{1} may come first: at the start it is the unary minus ~"), {c})
                   // TRANSLATORS: {1} is "-", {2} the "(" or the operator before it: there - is the
                   // unary minus, which ONP writes as ~.
                   : fill(tr("{1} may come after {2}: after ( or an operator it is the unary "
                             "minus ~"),
                          {c, before});
    case AcceptRule::Power:
    case AcceptRule::Digits:
      break;
  }
  // TRANSLATORS: {1} is "^" (the power), {2} the character before it, which ends its left operand.
  return fill(tr("{1} may come after {2}: {2} ends the operand of the power"), {c, before});
}

// Why `a.character` may come where it does: first, or after `a.before`.
std::string acceptedClause(const Accepted& a) {
  if (a.rule != AcceptRule::Digits) return fullSyntaxClause(a);
  const std::string c = named(a.character);
  const std::string before = named(a.before);
  const std::string open = number(a.open);
  const bool first = a.before == 0;
  if (isDigit(a.character)) {
    // TRANSLATORS: the validation's sentences: {1} names the character read (a digit, an operator,
    // "a blank"), {2} the one before it.
    return first ? fill(tr("{1} may come first: a digit may come anywhere"), {c})
                 // TRANSLATORS: {1} the digit read, {2} the character before it.
                 : fill(tr("{1} may come after {2}: a digit may come anywhere"), {c, before});
  }
  if (a.character == '(') {
    // TRANSLATORS: {1} is "(", {2} the character before it, {3} (or {2} when first) the number
    // of brackets open now. The writer may open a bracket anywhere.
    return first ? fill(tr("{1} may come first: a bracket may open anywhere, now {2} open"),
                        {c, open})
                 // TRANSLATORS: {1} is "(", {2} the character before it, {3} the number of brackets
                 // open now.
                 : fill(tr("{1} may come after {2}: a bracket may open anywhere, now {3} open"),
                        {c, before, open});
  }
  if (a.character == ')') {
    return first
               // TRANSLATORS: {1} is ")", {2} the number of brackets still open after it.
               ? fill(tr("{1} may come first: it closes an open bracket, now {2} open"), {c, open})
               // TRANSLATORS: {1} is ")", {2} the character before it, {3} the number of brackets
               // still open.
               : fill(tr("{1} may come after {2}: it closes an open bracket, now {3} open"),
                      {c, before, open});
  }
  if (isOperator(a.character)) {
    // TRANSLATORS: {1} an operator, first in the equation.
    return first ? fill(tr("{1} may come first: no operator before it"), {c})
                 // TRANSLATORS: {1} the operator read, {2} the character before it, which is no
                 // operator.
                 : fill(tr("{1} may come after {2}: {2} is no operator"), {c, before});
  }
  // TRANSLATORS: {1} another character the validation takes (=), first.
  return first ? fill(tr("{1} may come first: {1} may come anywhere"), {c})
               // TRANSLATORS: {1} another character the validation takes (=), {2} the character
               // before it.
               : fill(tr("{1} may come after {2}: {1} may come anywhere"), {c, before});
}

void explain(Sentence& s, const Accepted& a) {
  s.add(acceptedClause(a));
}

void explain(Sentence& s, const Valid&) {
  // TRANSLATORS: every character was allowed where it stands.
  s.add(tr("valid: every character passed and the last one is ="));
}

// What the drawing's message says (the drawing writes it in English), as a sentence of the
// catalogs: {1} the character as the drawing shows it, {2} its position.
std::string drawingMessage(const Rejected& r) {
  const std::string c(1, displayByte(r.character));
  const std::string at = number(r.position);
  // TRANSLATORS: the fault's message as the drawing writes it in English, said in the words of
  // your language; {1} is the character as the screen shows it, {2} its position (from 1).
  switch (r.fault) {
    case Fault::TooShort:
      return tr("Invalid formula (too short)");
    case Fault::NotInCharset:
      // TRANSLATORS: the drawing's message, said in your words: {1} the character, {2} its position
      // (from 1); the character is none the equation may hold.
      return fill(tr("Invalid character '{1}' at position {2} (not present in charset)"), {c, at});
    case Fault::OperatorAfterOperator:
      // TRANSLATORS: the drawing's message: an operator stands right after another one.
      return fill(tr("Invalid character '{1}' at position {2} (cannot use operator as element)"),
                  {c, at});
    case Fault::UnmatchedBracket:
      // TRANSLATORS: the drawing's message: a ) closes no open bracket.
      return fill(tr("Invalid character '{1}' at position {2} (brackets do not match)"), {c, at});
    case Fault::NumberTooLarge:
      // TRANSLATORS: the drawing's message: the number that starts here does not fit in 32 bits.
      return fill(tr("Invalid character '{1}' at position {2} (number too large)"), {c, at});
    case Fault::NothingAfterOperator:
      // TRANSLATORS: the drawing's message: an operator is followed by ) or = and has no right
      // operand.
      return fill(tr("Invalid character '{1}' at position {2} (operator with nothing after it)"),
                  {c, at});
    case Fault::NoLeftOperand:
      // TRANSLATORS: the drawing's message: ^ stands where no operand comes before it.
      return fill(tr("Invalid character '{1}' at position {2} (power with no left operand)"),
                  {c, at});
    case Fault::NumbersApart:
      // TRANSLATORS: the drawing's message: a number follows another one with only blanks between.
      return fill(tr("Invalid character '{1}' at position {2} (two numbers with only blanks "
                     "between them)"),
                  {c, at});
    case Fault::NoEqualsMark:
      break;
  }
  // TRANSLATORS: the drawing's message: the last character is not =.
  return fill(tr("Invalid character '{1}' at position {2} (missing equation mark '=')"), {c, at});
}

// The sentence of a fault of the full syntax; empty for the others.
std::string fullSyntaxFault(const Rejected& r) {
  const std::string c = named(r.character);
  const std::string before = named(r.before);
  switch (r.fault) {
    case Fault::NumberTooLarge:
      // TRANSLATORS: {1} the first digit of a number greater than 2147483647.
      return fill(tr("the number that starts with {1} does not fit in 32 bits: the largest is "
                     "2147483647"),
                  {c});
    case Fault::NothingAfterOperator:
      // TRANSLATORS: {1} is ")" or "=", {2} the operator before it, which needs a right operand.
      return fill(tr("{1} may not come after {2}: the operator {2} has nothing after it"),
                  {c, before});
    case Fault::NoLeftOperand:
      return r.before == 0
                 // TRANSLATORS: {1} is "^", the first character of the equation.
                 ? fill(tr("{1} may not come first: the power needs an operand before it"), {c})
                 // TRANSLATORS: {1} is "^", {2} the "(" or operator before it.
                 : fill(tr("{1} may not come after {2}: the power needs an operand before it"),
                        {c, before});
    case Fault::NumbersApart:
      // TRANSLATORS: {1} the first digit of a number that follows another number with only
      // blanks between them.
      return fill(tr("{1} starts a second number after blanks: two numbers need an operator "
                     "between them"),
                  {c});
    default:
      return {};
  }
}

void explain(Sentence& s, const Rejected& r) {
  const std::string c = named(r.character);
  if (const std::string full = fullSyntaxFault(r); !full.empty()) {
    s.add(full);
    s.add(drawingMessage(r));
    return;
  }
  switch (r.fault) {
    case Fault::TooShort:
      // TRANSLATORS: {1} the equation's length in characters, 0 or 1 (the plural's number).
      s.add(fill(trn("an equation needs at least 2 characters, this one has {1}",
                     "an equation needs at least 2 characters, this one has {1}",
                     static_cast<unsigned long>(r.position)),
                 {number(r.position)}));
      break;
    case Fault::NotInCharset:
      // TRANSLATORS: {1} names a character (a letter, "a blank", "byte 0x01"); the list is the
      // characters an equation may hold.
      s.add(fill(tr("{1} may come nowhere: it is none of 0-9 ( ) + - * / ="), {c}));
      break;
    case Fault::OperatorAfterOperator:
      // TRANSLATORS: {1} the operator read, {2} the operator right before it.
      s.add(fill(tr("{1} may not come after {2}: {2} is an operator"), {c, named(r.before)}));
      break;
    case Fault::UnmatchedBracket:
      // TRANSLATORS: {1} is ")".
      s.add(fill(tr("{1} closes no bracket: none is open"), {c}));
      break;
    default:
      // TRANSLATORS: {1} names the last character of the equation, which is not =.
      s.add(fill(tr("{1} may not come last: the last character must be ="), {c}));
      break;
  }
  s.add(drawingMessage(r));
}

void explain(Sentence& s, const WrittenToOnp& w) {
  // TRANSLATORS: the conversion: {1} a digit, appended to the ONP string at once.
  s.add(fill(tr("{1} to ONP"), {named(w.character)}));
}

void explain(Sentence& s, const Pushed& p) {
  const std::string c = named(p.character);
  if (p.character == '(') {
    // TRANSLATORS: {1} "(" or a value, put on top of the stack, "push" meaning just that.
    s.add(fill(tr("push {1}"), {c}));
  } else if (p.character == '~') {
    // TRANSLATORS: {1} is "~", the unary minus, put on the operator stack.
    s.add(fill(tr("push {1}: a unary minus pops nothing, since it has no left operand"), {c}));
  } else if (isRightAssociative(p.character) && p.below == p.character) {
    // TRANSLATORS: {1} is "^", pushed onto another "^" of the same priority.
    s.add(fill(tr("push {1}: {1} is right-associative, so the {1} below stays"), {c}));
  } else if (p.below == 0) {
    // TRANSLATORS: {1} the operator put on the operator stack, which was empty.
    s.add(fill(tr("push {1}: stack empty"), {c}));
  } else {
    // TRANSLATORS: {1} is the operator pushed, {2} its priority; {4} the operator on top of the
    // stack (or "("), {3} that one's priority. "push": onto the operator stack.
    s.add(fill(
        tr("push {1}: priority {2} of {1} > {3} of {4}"),
        {c, number(fullPriority(p.character)), number(fullPriority(p.below)), named(p.below)}));
  }
}

void explain(Sentence& s, const Popped& p) {
  const std::string c = named(p.character);
  switch (p.cause) {
    case PopCause::Priority:
      s.add(fill(
          // TRANSLATORS: {1} is the operator taken from the stack to the ONP string, {2} its
          // priority; {4} the operator just read, {3} that one's priority.
          tr("pop {1} to ONP: priority {2} of {1} >= {3} of {4}"),
          {c, number(fullPriority(p.character)), number(fullPriority(p.compared)),
           named(p.compared)}));
      break;
    case PopCause::Bracket:
      // ) sends out what stands above its ( top first, then removes the (.
      // TRANSLATORS: {1} an operator taken from the stack to the ONP string at a ")" with nothing
      // below it on the stack.
      s.add(fill(p.compared == 0 ? tr("pop {1} to ONP: nothing below it")
                                 // TRANSLATORS: {1} an operator taken from the stack to the ONP
                                 // string at a ")": it stood above the "(".
                                 : tr("pop {1} to ONP: above the ("),
                 {c}));
      break;
    case PopCause::End:
      // TRANSLATORS: {1} is "(", taken from the stack to the ONP string at the end of the
      // conversion, since no ")" closed it.
      s.add(fill(p.character == '(' ? tr("pop {1} to ONP: the bracket is still open")
                                    // TRANSLATORS: {1} an operator taken from the stack to the ONP
                                    // string at the end of the conversion.
                                    : tr("pop {1} to ONP"),
                 {c}));
      break;
  }
}

void explain(Sentence& s, const BracketRemoved&) {
  s.add(tr("remove ("));
}

void explain(Sentence& s, const Dropped& d) {
  // TRANSLATORS: {1} is an operator left above the cut of the stack at a ")": it is thrown
  // away and never reaches the ONP string.
  s.add(fill(tr("drop {1}: it is lost and never reaches ONP"), {named(d.character)}));
}

void explain(Sentence& s, const ConversionEnded& e) {
  if (e.rest <= 0) {
    s.add(tr("= ends the conversion"));
    return;
  }
  // TRANSLATORS: {1} the number of characters after = (the plural's number).
  s.add(fill(trn("= ends the conversion: the character after it is not converted",
                 "= ends the conversion: the {1} characters after it are not converted",
                 static_cast<unsigned long>(e.rest)),
             {number(e.rest)}));
}

void explain(Sentence& s, const OnpComplete&) {
  s.add(tr("ONP string complete"));
}

void explain(Sentence& s, const ValuePushed& v) {
  s.add(fill(tr("push {1}"), {number(v.value)}));
}

// "5 - 2 = 3", with why it is so: the order for - and / (the left operand is the deeper
// value), and a result that wrapped around or was truncated.
std::string operationClause(const Applied& a) {
  const bool ordered = a.op == '-' || a.op == '/';
  const bool wrapped = a.exact != a.result;
  const bool truncated = !wrapped && a.op == '/' && a.exact * a.right != a.left;
  const std::string left = number(a.left), op = named(a.op), right = number(a.right),
                    result = number(a.result), exact = number(a.exact);
  // TRANSLATORS: {1} and {3} are the left and right operands (numbers), {2} the operator, {4}
  // the result in 32 bits; {5} the exact value, which does not fit in 32 bits (overflow).
  // "{1} was pushed first": the number {1} reached the stack before {3}.
  if (wrapped) {
    // TRANSLATORS: {1} the left operand (the number that reached the stack first), {2} the
    // operator - or /, {3} the right operand, {4} the result in 32 bits; {5} the exact value,
    // which does not fit in 32 bits (overflow).
    return fill(ordered ? tr("{1} was pushed first, so {1} {2} {3} = {4} ({5} wrapped around in "
                             "32 bits)")
                        // TRANSLATORS: {1} and {3} the operands, {2} the operator, {4} the result
                        // in 32 bits; {5} the exact value, which does not fit in 32 bits
                        // (overflow).
                        : tr("{1} {2} {3} = {4} ({5} wrapped around in 32 bits)"),
                {left, op, right, result, exact});
  }
  if (truncated) {
    // TRANSLATORS: {1} the left operand (it reached the stack first), {2} the operator /, {3} the
    // right operand, {4} the quotient, rounded toward zero.
    return fill(tr("{1} was pushed first, so {1} {2} {3} = {4} (truncated toward zero)"),
                {left, op, right, result});
  }
  return fill(
      ordered
          // TRANSLATORS: {1} the left operand (the number that reached the stack first), {2} the
          // operator - or /, {3} the right operand, {4} the result.
          ? tr("{1} was pushed first, so {1} {2} {3} = {4}")
          : /* TRANSLATORS: {1} and {3} the operands, {2} the operator + or *, {4} the result. */
          tr("{1} {2} {3} = {4}"),
      {left, op, right, result});
}

void explain(Sentence& s, const Applied& a) {
  // TRANSLATORS: {1} the value on top, taken first (the right operand), {2} the one below it (the
  // left operand).
  s.add(fill(tr("pop {1} and {2}"), {number(a.right), number(a.left)}));
  s.add(operationClause(a));
  s.add(fill(tr("push {1}"), {number(a.result)}));
}

void explain(Sentence& s, const NumberWritten& w) {
  s.add(fill(tr("{1} to ONP"), {numberText(w)}));
}

void explain(Sentence& s, const Negated& n) {
  // TRANSLATORS: {1} a value taken from the stack for the unary minus.
  s.add(fill(tr("pop {1}"), {number(n.value)}));
  s.add(n.result == n.value && n.value != 0
            // TRANSLATORS: {1} is -2147483648, whose negation does not fit in 32 bits.
            ? fill(tr("~ {1} = {1} (the negation wrapped around in 32 bits)"), {number(n.value)})
            // TRANSLATORS: {1} a value, {2} its negation: ~ is the unary minus.
            : fill(tr("~ {1} = {2}"), {number(n.value), number(n.result)}));
  s.add(fill(tr("push {1}"), {number(n.result)}));
}

void explain(Sentence& s, const Raised& r) {
  const std::string base = number(r.base), exponent = number(r.exponent), result = number(r.result);
  s.add(fill(tr("pop {1} and {2}"), {exponent, base}));
  if (r.exponent == 0) {
    // TRANSLATORS: {1} the base, {2} the result 1: no multiplication at all, so 0 ^ 0 is 1 too.
    s.add(fill(tr("{1} ^ 0 = {2}: the exponent 0 multiplies nothing, so it gives 1"),
               {base, result}));
  } else if (r.wrapped) {
    // TRANSLATORS: {1} the base (it reached the stack first), {2} the exponent, {3} the power in
    // 32 bits, which wrapped around.
    s.add(fill(tr("{1} was pushed first, so {1} ^ {2} = {3} ({1} multiplied {2} times, wrapped "
                  "around in 32 bits)"),
               {base, exponent, result}));
  } else {
    s.add(fill(tr("{1} was pushed first, so {1} {2} {3} = {4}"), {base, "^", exponent, result}));
  }
  s.add(fill(tr("push {1}"), {result}));
}

void explain(Sentence& s, const Skipped& k) {
  // TRANSLATORS: {1} names a character the evaluation passes over.
  s.add(fill(tr("skip {1}: no digit and no operator"), {named(k.character)}));
}

void explain(Sentence& s, const OperationFailed& f) {
  const std::string op = named(f.op);
  if (f.failure == Failure::DivisionByZero) {
    // TRANSLATORS: {1} the left operand, a number.
    s.add(fill(tr("{1} / 0: division by zero"), {number(f.left)}));
  } else if (f.failure == Failure::NegativeExponent) {
    // TRANSLATORS: {1} the base, {2} the exponent, a negative number: no whole power exists.
    s.add(fill(tr("{1} ^ {2}: a negative exponent, which no multiplication gives"),
               {number(f.left), number(f.right)}));
  } else {
    // TRANSLATORS: {1} the operator, {2} the number of values on the stack, 0 or 1 (the plural's
    // number).
    s.add(fill(trn("{1} needs two values, the stack holds {2}: missing operand",
                   "{1} needs two values, the stack holds {2}: missing operand",
                   static_cast<unsigned long>(f.depth)),
               {op, number(f.depth)}));
  }
  const auto j = static_cast<std::size_t>(f.position - 1);
  if (f.position >= 1 && j < s.onp.characters.size() && s.onp.characters[j] == f.op) {
    // TRANSLATORS: {1} is an operator, {2} its position in the ONP string, {3} its position in
    // the equation (both from 1).
    s.add(fill(tr("the {1} at position {2} of the ONP string is character {3} of the equation"),
               {op, number(f.position), number(s.onp.positions[j])}));
  }
}

// The first digits of the equation that stand next to each other, all of that run ("123");
// empty when no two do.
std::string adjacentDigits(const OnpSources& onp) {
  std::string run;
  if (onp.numbers) return run;          // the full syntax: digits together are one number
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

// "1", "1 and 2", "1, 2 and 3": the items in the language's way of listing them.
std::string listed(const std::vector<std::string>& items) {
  std::string list = items.empty() ? std::string() : items.back();
  for (std::size_t i = items.size(); i-- > 1;) {
    // TRANSLATORS: the last two items of a list of values ("1, 2 and 3"): {1} the one before the
    // last, {2} the last.
    list = fill(i + 1 == items.size() ? tr("{1} and {2}")
                                      : /* TRANSLATORS: two items of a list of values, before its
                                           last two: {1} an item, {2} the rest of the list. */
                    tr("{1}, {2}"),
                {items[i - 1], list});
  }
  return list;
}

void explain(Sentence& s, const Finished& f) {
  // This asks whether there is a value, not whether it is nonzero: a result of 0 is reported like
  // any other.
  if (!f.result) {
    s.add(tr("the stack is empty: no result"));
    return;
  }
  if (f.beneath.empty()) {
    // TRANSLATORS: {1} the result, the only value left on the stack.
    s.add(fill(tr("result {1}: the one value on the stack"), {number(*f.result)}));
    return;
  }
  // TRANSLATORS: {1} the result, on top of other values; a sentence of what is left beneath
  // follows.
  s.add(fill(tr("result {1} on top"), {number(*f.result)}));
  // The values beneath in order; more than four by their count.
  const std::span<const int> values = f.beneath;
  // Also chooses between "it" and "them" in the last clause, even when the values are listed one
  // by one.
  const auto count = static_cast<unsigned long>(values.size());
  std::vector<std::string> items;
  for (const int value : values) items.push_back(number(value));
  // TRANSLATORS: {1} the number of values beneath the result, more than four (the plural's number).
  const std::string beneath = values.size() > 4 ? fill(trn("{1} values", "{1} values", count),
                                                       {number(static_cast<long long>(count))})
                                                : listed(items);
  // The run is sought in the whole ONP string, not among the values left. 12+3= becomes 123+,
  // which adds 2 and 3 and leaves 1 beneath the result 5; the run is "12", so the sentence
  // explains that 12 is the operands 1 and 2.
  const std::string digits = adjacentDigits(s.onp);
  if (digits.empty()) {
    // TRANSLATORS: {1} the values beneath the result, listed ("1 and 2") or counted ("5 values");
    // the plural's number is their count.
    s.add(fill(trn("{1} left on the stack beneath the result: no operator used it",
                   "{1} left on the stack beneath the result: no operator used them", count),
               {beneath}));
    return;
  }
  // The digits written together, as the learner may have meant one number.
  std::vector<std::string> operands;
  for (const char digit : digits) operands.push_back(named(digit));
  // TRANSLATORS: {1} the values beneath the result (listed or counted), {2} digits written together
  // ("12"), {3} them as single operands ("1 and 2"); the plural's number is the count of values.
  s.add(fill(trn("{1} left on the stack beneath the result: each digit is an operand of its "
                 "own, so {2} is the operands {3}, and no operator used it",
                 "{1} left on the stack beneath the result: each digit is an operand of its "
                 "own, so {2} is the operands {3}, and no operator used them",
                 count),
             {beneath, digits, listed(operands)}));
}
// The clauses of one action. A plain dispatch on the index, not std::visit: no call through a
// table, which the web edition's asynchronous calls would otherwise have to instrument.
template <std::size_t I = 0>
void explainAction(Sentence& s, const StepAction& action) {
  // Ends the recursion at compile time: std::get_if with an index past the last alternative would
  // not compile.
  if constexpr (I < std::variant_size_v<StepAction>) {
    if (action.index() == I) {
      // The overload is chosen by the alternative's type, so a type added to StepAction without a
      // matching explain overload stops the build here.
      explain(s, *std::get_if<I>(&action));
    } else {
      explainAction<I + 1>(s, action);
    }
  }
}
}  // namespace

std::string numberText(const NumberWritten& number) {
  const std::string digits = std::to_string(number.value);
  const auto length = static_cast<std::size_t>(number.length > 0 ? number.length : 0);
  return std::string(length > digits.size() ? length - digits.size() : 0, '0') + digits;
}

void noteAction(RunNotes& notes, const StepAction& action) {
  notes.actions.push_back(action);
  // A symbol written past the end comes after a blank, which comes from nowhere.
  const auto remember = [&](char character, int position, int index) {
    if (index < 0) return;
    notes.onp.characters.resize(static_cast<std::size_t>(index), ' ');
    notes.onp.positions.resize(static_cast<std::size_t>(index), 0);
    notes.onp.characters += character;
    notes.onp.positions.push_back(position);
  };
  if (const auto* number = std::get_if<NumberWritten>(&action)) {
    notes.onp.numbers = true;
    const std::string digits = numberText(*number);
    for (std::size_t i = 0; i < digits.size(); ++i) {
      const int offset = static_cast<int>(i);
      remember(digits[i], number->position + offset, number->index + offset);
    }
  }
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
