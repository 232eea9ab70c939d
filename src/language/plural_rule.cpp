/*
 * Computes which plural form a number takes by evaluating the catalog's C expression while parsing
 * it. Each precedence level is a function that calls the next tighter one for its operands, from
 * conditional() down to primary(), which returns to conditional() for brackets. They share one
 * Reader, which holds the position and a failure flag. A failure does not stop the descent;
 * pluralIndex() checks the flag at the end.
 */
#include "language/plural_rule.h"

#include <cctype>

namespace {
// A recursive descent over the expression, by C's precedence; `failed` once anything is wrong.
struct Reader {
  std::string_view text;
  unsigned long n = 0;
  std::size_t at = 0;
  bool failed = false;

  void blanks() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  // Skips blanks, then moves past `token` only if it is next; on a refusal just the blanks are
  // consumed, so callers can try one operator after another.
  bool take(std::string_view token) {
    blanks();
    if (text.substr(at, token.size()) != token) return false;
    // "<" is not "<=", "!" is not "!=", "=" alone is none of ours.
    if (token.size() == 1 && at + 1 < text.size() && text[at + 1] == '=' &&
        (token == "<" || token == ">" || token == "!"))
      return false;
    at += token.size();
    return true;
  }
};

unsigned long conditional(Reader& r);

unsigned long primary(Reader& r) {
  r.blanks();
  if (r.take("(")) {
    const unsigned long value = conditional(r);
    if (!r.take(")")) r.failed = true;
    return value;
  }
  if (r.take("!")) return primary(r) == 0 ? 1 : 0;
  if (r.at < r.text.size() && r.text[r.at] == 'n') {
    ++r.at;
    return r.n;
  }
  if (r.at < r.text.size() && std::isdigit(static_cast<unsigned char>(r.text[r.at]))) {
    unsigned long value = 0;
    while (r.at < r.text.size() && std::isdigit(static_cast<unsigned char>(r.text[r.at])))
      value = value * 10 + static_cast<unsigned long>(r.text[r.at++] - '0');
    return value;
  }
  r.failed = true;
  return 0;
}

unsigned long product(Reader& r) {
  unsigned long value = primary(r);
  for (;;) {
    if (r.take("*")) {
      value *= primary(r);
    } else if (r.take("/") || r.take("%")) {
      // take() has just moved past the operator, so the character before `at` tells which of the
      // two it was.
      const bool divide = r.text[r.at - 1] == '/';
      const unsigned long by = primary(r);
      // Reported as a failure, since dividing by zero would be undefined here.
      if (by == 0) {
        r.failed = true;
        return 0;
      }
      value = divide ? value / by : value % by;
    } else {
      return value;
    }
  }
}

unsigned long sum(Reader& r) {
  unsigned long value = product(r);
  for (;;) {
    if (r.take("+")) {
      value += product(r);
    } else if (r.take("-")) {
      // Arithmetic is unsigned: n - 2 for n = 1 wraps to a huge value, not -1.
      value -= product(r);
    } else {
      return value;
    }
  }
}

unsigned long comparison(Reader& r) {
  unsigned long value = sum(r);
  for (;;) {
    if (r.take("<=")) {
      value = value <= sum(r);
    } else if (r.take(">=")) {
      value = value >= sum(r);
    } else if (r.take("<")) {
      value = value < sum(r);
    } else if (r.take(">")) {
      value = value > sum(r);
    } else {
      return value;
    }
  }
}

unsigned long equality(Reader& r) {
  unsigned long value = comparison(r);
  for (;;) {
    if (r.take("==")) {
      value = value == comparison(r);
    } else if (r.take("!=")) {
      value = value != comparison(r);
    } else {
      return value;
    }
  }
}

unsigned long conjunction(Reader& r) {
  // The right operand is called first in the loop below so that it is always parsed; testing
  // `value` first would short-circuit and leave its text unread.
  unsigned long value = equality(r);
  while (r.take("&&")) value = (equality(r) != 0 && value != 0) ? 1 : 0;
  return value;
}

unsigned long disjunction(Reader& r) {
  unsigned long value = conjunction(r);
  while (r.take("||")) value = (conjunction(r) != 0 || value != 0) ? 1 : 0;
  return value;
}

unsigned long conditional(Reader& r) {
  const unsigned long test = disjunction(r);
  if (!r.take("?")) return test;
  // Both branches are parsed and evaluated whichever is chosen, so a division by zero in the other
  // one still fails the rule.
  const unsigned long yes = conditional(r);
  if (!r.take(":")) r.failed = true;
  const unsigned long no = conditional(r);
  return test != 0 ? yes : no;
}
}  // namespace

std::optional<unsigned long> pluralIndex(std::string_view rule, unsigned long n) {
  Reader reader{rule, n};
  const unsigned long value = conditional(reader);
  reader.blanks();
  // Text left over rejects the rule: "n 1" stops after n, at 2 of 3 characters.
  if (reader.failed || reader.at != rule.size()) return std::nullopt;
  return value;
}
