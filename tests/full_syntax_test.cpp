// The full syntax (--syntax=full) end to end on the memory device: a table of equations with
// their ONP strings, values, faults and failures; the sentences of its rules; and a check of
// thousands of generated equations against a recursive-descent evaluator of this file's own.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "explain/explained_run.h"
#include "memory_screen.h"
#include "options/command_line.h"
#include "practice/equation_generator.h"
#include "practice/full_syntax_generator.h"
#include "practice/practice_quiz.h"
#include "stages/full_converter.h"
#include "stages/full_evaluator.h"
#include "stages/full_validator.h"

namespace {
// The syntax is set after the braces because a run that leaves it alone uses the digits syntax;
// the last test of the file relies on that by building its options without this helper.
RunOptions fullRun(const std::string& equation) {
  RunOptions options{equation, 0, 0, 0};
  options.syntax = Syntax::Full;
  return options;
}

// Row y of a screen from column x0 to its last non-blank cell.
std::string rowOf(const ScreenModel& screen, int y, int x0) {
  // Reads a fixed 200 cells and then cuts the blanks at the end. On a wholly blank row
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is "". That is how the
  // table below can expect an empty fifth row after a fault.
  std::string s;
  for (int x = x0; x < x0 + 200; ++x) s += screen.cell(x, y).ch;
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Both texts are compared whole with rows 3 and 5 from column 15 on, so anything left over from an
// earlier drawing further right on the row would fail the case too.
struct Outcome {
  const char* equation;
  const char* row3;  // the ONP line, or the validation's message
  const char* row5;  // the result, or the failure; empty after a fault
};

class FullSyntaxRun : public ::testing::TestWithParam<Outcome> {};

// The screen is read only after the run has returned, so it shows the final state: the ONP line
// with its failure label if there is one, and the result or failure below it.
TEST_P(FullSyntaxRun, ShowsItsOnpAndValueOrItsFault) {
  const Outcome& o = GetParam();
  MemoryDevice device;
  UseDevice use(device);
  runEquation(fullRun(o.equation));
  EXPECT_EQ(rowOf(device.screen(), 3, 15), o.row3) << o.equation;
  EXPECT_EQ(rowOf(device.screen(), 5, 15), o.row5) << o.equation;
}

// Positions in the validation faults count characters of the equation, blanks included; those in
// the evaluation failures count characters of the ONP string, its separating spaces included. In
// "12 3 3 - /" the / is therefore at position 10, although it is the fifth symbol. A number that
// is too large is reported at its first digit, a second number after blanks at the start of that
// second number.
INSTANTIATE_TEST_SUITE_P(
    Table, FullSyntaxRun,
    ::testing::Values(
        Outcome{"12*(3+45)=", "EQUATION CONVERTED TO ONP: 12 3 45 + *", "RESULT: 576"},
        Outcome{"-2^2=", "EQUATION CONVERTED TO ONP: 2 2 ^ ~", "RESULT: -4"},
        Outcome{"2^3^2=", "EQUATION CONVERTED TO ONP: 2 3 2 ^ ^", "RESULT: 512"},
        Outcome{"(2^3)^2=", "EQUATION CONVERTED TO ONP: 2 3 ^ 2 ^", "RESULT: 64"},
        Outcome{"3 + 4 * 2 / ( 1 - 5 ) =", "EQUATION CONVERTED TO ONP: 3 4 2 * 1 5 - / +",
                "RESULT: 1"},
        Outcome{"-2^2+3*(10-4)^2=", "EQUATION CONVERTED TO ONP: 2 2 ^ ~ 3 10 4 - 2 ^ * +",
                "RESULT: 104"},
        Outcome{"2*-3=", "EQUATION CONVERTED TO ONP: 2 3 ~ *", "RESULT: -6"},
        Outcome{"2--3=", "EQUATION CONVERTED TO ONP: 2 3 ~ -", "RESULT: 5"},
        Outcome{"--7=", "EQUATION CONVERTED TO ONP: 7 ~ ~", "RESULT: 7"},
        Outcome{"-2*3=", "EQUATION CONVERTED TO ONP: 2 ~ 3 *", "RESULT: -6"},
        Outcome{"2*-3^2=", "EQUATION CONVERTED TO ONP: 2 3 2 ^ ~ *", "RESULT: -18"},
        Outcome{"1-2-3=", "EQUATION CONVERTED TO ONP: 1 2 - 3 -", "RESULT: -4"},
        Outcome{"100/7/2=", "EQUATION CONVERTED TO ONP: 100 7 / 2 /", "RESULT: 7"},
        Outcome{"007+1=", "EQUATION CONVERTED TO ONP: 007 1 +", "RESULT: 8"},
        Outcome{"0^0=", "EQUATION CONVERTED TO ONP: 0 0 ^", "RESULT: 1"},
        Outcome{"(-3)^3=", "EQUATION CONVERTED TO ONP: 3 ~ 3 ^", "RESULT: -27"},
        Outcome{"2^31=", "EQUATION CONVERTED TO ONP: 2 31 ^", "RESULT: -2147483648"},
        Outcome{"3^40=", "EQUATION CONVERTED TO ONP: 3 40 ^", "RESULT: 689956897"},
        Outcome{"2147483647+1=", "EQUATION CONVERTED TO ONP: 2147483647 1 +",
                "RESULT: -2147483648"},
        Outcome{"-(-2147483647-1)=", "EQUATION CONVERTED TO ONP: 2147483647 ~ 1 - ~",
                "RESULT: -2147483648"},
        Outcome{"  5 =", "EQUATION CONVERTED TO ONP: 5", "RESULT: 5"},
        Outcome{"(2+3=", "EQUATION CONVERTED TO ONP: 2 3 + (", "RESULT: 5"},
        Outcome{"(1)(2)=", "EQUATION CONVERTED TO ONP: 1 2", "RESULT: 2"},
        // The failures of the evaluation.
        Outcome{"2^-2=", "EQUATION CONVERTED TO ONP: 2 2 ~ ^ (failure)",
                "Invalid operation at position 7 (negative exponent)"},
        Outcome{"0^-1+5=", "EQUATION CONVERTED TO ONP: 0 1 ~ ^ 5 + (failure)",
                "Invalid operation at position 7 (negative exponent)"},
        Outcome{"12/(3-3)=", "EQUATION CONVERTED TO ONP: 12 3 3 - / (failure)",
                "Invalid operation at position 10 (division by zero)"},
        Outcome{"+2=", "EQUATION CONVERTED TO ONP: 2 + (failure)",
                "Invalid operation at position 3 (missing operand)"},
        // The faults of the validation, the new ones first.
        Outcome{"2147483648=", "Invalid character '2' at position 1 (number too large)", ""},
        Outcome{"1+ 99999999999=", "Invalid character '9' at position 4 (number too large)", ""},
        Outcome{"2+=", "Invalid character '=' at position 3 (operator with nothing after it)", ""},
        Outcome{"(2* )=", "Invalid character ')' at position 5 (operator with nothing after it)",
                ""},
        Outcome{"^2=", "Invalid character '^' at position 1 (power with no left operand)", ""},
        Outcome{"2*^3=", "Invalid character '^' at position 3 (power with no left operand)", ""},
        Outcome{"(^2)=", "Invalid character '^' at position 2 (power with no left operand)", ""},
        Outcome{"-^2=", "Invalid character '^' at position 2 (power with no left operand)", ""},
        Outcome{"12 3=",
                "Invalid character '3' at position 4 (two numbers with only blanks between them)",
                ""},
        Outcome{"1  2+3=",
                "Invalid character '2' at position 4 (two numbers with only blanks between them)",
                ""},
        Outcome{"2+*3=", "Invalid character '*' at position 3 (cannot use operator as element)",
                ""},
        Outcome{"2 + * 3=", "Invalid character '*' at position 5 (cannot use operator as element)",
                ""},
        Outcome{"2a=", "Invalid character 'a' at position 2 (not present in charset)", ""},
        Outcome{"2\t+3=", "Invalid character '\t' at position 2 (not present in charset)", ""},
        Outcome{"2)=", "Invalid character ')' at position 2 (brackets do not match)", ""},
        Outcome{"2+3", "Invalid character '3' at position 3 (missing equation mark '=')", ""},
        Outcome{"2+3= ", "Invalid character ' ' at position 5 (missing equation mark '=')", ""},
        Outcome{"=", "Invalid formula (too short)", ""}));

// The caret stands under a symbol's first character, and nothing else is left on its row.
TEST(FullSyntaxCaret, StandsUnderTheFirstCharacterOfEachSymbol) {
  // Unlike the plain memory device, this one keeps a screen for each step, which the test needs
  // because the caret has moved on or gone by the end of the run.
  StepScreens device;
  UseDevice use(device);
  runEquation(fullRun("12+345="));
  std::vector<std::string> conversion, evaluation;
  for (const StepScreens::Step& step : device.steps) {
    // Column 51 on row 2 and column 42 on row 4 are where the first symbol's caret falls, so the
    // blanks before each ^ are the symbol's offset. In the equation 12, +, 345 and = start at
    // offsets 0, 2, 3 and 6; in the ONP string "12 345 +" the symbols start at 0, 3 and 7. The
    // last conversion entry is the one whose caret row has been blanked.
    if (step.name.rfind("conversion", 0) == 0) conversion.push_back(rowOf(step.screen, 2, 51));
    if (step.name.rfind("evaluation ", 0) == 0) evaluation.push_back(rowOf(step.screen, 4, 42));
  }
  EXPECT_EQ(conversion, (std::vector<std::string>{"^", "  ^", "   ^", "      ^", ""}));
  EXPECT_EQ(evaluation, (std::vector<std::string>{"^", "   ^", "       ^"}));
}

// The panel shows ~ and ^ as it shows the other operators, and blanks what it pops whole.
TEST(FullSyntaxPanel, ShowsTheUnaryMinusAndThePowerAndBlanksLongValues) {
  // Row 4 is the lowest stack slot and row 5 the one above it. At position 3 the ~ is already
  // waiting, so ^ lands on top of it. In the evaluation -4 + 100000 = 99996 and 99996 - 99999 =
  // -3, so a two-character value replaces a five-character one and the slot above must lose all of
  // 99999.
  StepScreens device;
  UseDevice use(device);
  runEquation(fullRun("-2^2+100000-99999="));  // 99996 on the stack, then 3 over it
  std::string pushed;
  for (const StepScreens::Step& step : device.steps)
    if (step.name == "conversion 3: ^")
      pushed = rowOf(step.screen, 4, 2) + "|" + rowOf(step.screen, 5, 2);
  EXPECT_EQ(pushed, "~|^");
  // Eleven cells are compared, blanks and all, so a digit that survived behind the shorter value
  // would show up. The cut is needed because the row goes on beyond the slot.
  EXPECT_EQ(rowOf(device.screen(), 4, 2).substr(0, 11), "-3         ");
  EXPECT_EQ(rowOf(device.screen(), 5, 2).substr(0, 11), "           ");
}

// The sentence of each new rule, on the step it explains.
struct Rule {
  // The position counts in the equation for validation and conversion rows, and in the ONP string
  // for evaluation rows: for "-5=" the ~ is evaluation 3, since the string is "5 ~".
  const char* equation;
  const char* stage;
  int position;  // 0: the end row
  const char* explanation;
};

// A case printed by its equation and step: gtest would print its bytes, padding and all.
void PrintTo(const Rule& r, std::ostream* out) {
  *out << r.equation << " " << r.stage << " " << r.position;
}

class FullSyntaxSentence : public ::testing::TestWithParam<Rule> {};

TEST_P(FullSyntaxSentence, SaysTheRule) {
  const Rule& r = GetParam();
  // More than one row can share a stage and a position, as the waits at the '=' do, so one row
  // with the sentence is enough. Position 0 is matched only together with step 0, which marks the
  // last row of a run.
  bool found = false;
  for (const ExplainedStep& step : explainRun(fullRun(r.equation)))
    if (step.stage == r.stage && step.position == r.position && (r.position > 0 || step.step == 0))
      found = found || step.explanation == r.explanation;
  EXPECT_TRUE(found) << r.equation << ": " << r.explanation;
}

// The sentences fix the order of the priorities: ^ has 4, ~ has 3 and * has 2. So ~ waits until a
// ^ after it has gone out, but leaves before a *. An equal ^ is the exception to the rule that
// equal priorities pop, which makes 2^3^2 group from the right.
INSTANTIATE_TEST_SUITE_P(
    Rules, FullSyntaxSentence,
    ::testing::Values(
        Rule{"1 +2=", "validation", 2, "a blank may come between symbols: it is skipped"},
        Rule{"12=", "validation", 2, "2 may come after 1: the number goes on"},
        Rule{"1+2=", "validation", 3,
             "2 may come after +: a number may start anywhere but after "
             "a number"},
        Rule{"-2=", "validation", 1, "- may come first: at the start it is the unary minus ~"},
        Rule{"(-2)=", "validation", 2,
             "- may come after (: after ( or an operator it is the unary minus ~"},
        Rule{"2^2=", "validation", 2, "^ may come after 2: 2 ends the operand of the power"},
        Rule{"2147483648=", "validation", 1,
             "the number that starts with 2 does not fit in 32 bits: the largest is 2147483647; "
             "Invalid character '2' at position 1 (number too large)"},
        Rule{"2+=", "validation", 3,
             "= may not come after +: the operator + has nothing after it; Invalid character '=' "
             "at position 3 (operator with nothing after it)"},
        Rule{"^2=", "validation", 1,
             "^ may not come first: the power needs an operand before it; Invalid character '^' "
             "at position 1 (power with no left operand)"},
        Rule{"1 2=", "validation", 3,
             "2 starts a second number after blanks: two numbers need an operator between them; "
             "Invalid character '2' at position 3 (two numbers with only blanks between them)"},
        Rule{"2*-3=", "conversion", 3,
             "push ~: a unary minus pops nothing, since it has no left operand"},
        Rule{"2^3^2=", "conversion", 4, "push ^: ^ is right-associative, so the ^ below stays"},
        Rule{"2^3*2=", "conversion", 4,
             "pop ^ to ONP: priority 4 of ^ >= 2 of *; push *: stack empty"},
        Rule{"-2*3=", "conversion", 3,
             "pop ~ to ONP: priority 3 of ~ >= 2 of *; push *: stack empty"},
        Rule{"12+3=", "conversion", 1, "12 to ONP"},
        Rule{"-5=", "evaluation", 3, "pop 5; ~ 5 = -5; push -5"},
        Rule{"-(-2147483647-1)=", "evaluation", 18,
             "pop -2147483648; ~ -2147483648 = -2147483648 (the negation wrapped around in 32 "
             "bits); push -2147483648"},
        Rule{"2^10=", "evaluation", 6,
             "pop 10 and 2; 2 was pushed first, so 2 ^ 10 = 1024; push "
             "1024"},
        Rule{"0^0=", "evaluation", 5,
             "pop 0 and 0; 0 ^ 0 = 1: the exponent 0 multiplies nothing, so it gives 1; push 1"},
        Rule{"2^32=", "evaluation", 6,
             "pop 32 and 2; 2 was pushed first, so 2 ^ 32 = 0 (2 multiplied 32 times, wrapped "
             "around in 32 bits); push 0"},
        Rule{"2^-2=", "evaluation", 7,
             "2 ^ -2: a negative exponent, which no multiplication gives; the ^ at position 7 of "
             "the ONP string is character 2 of the equation"},
        Rule{"(1)(23)=", "evaluation", 0,
             "result 23 on top; 1 left on the stack beneath the result: no operator used it"}));

// An evaluator of the full syntax written here, apart from the stages: recursive descent over
// the grammar, with the priorities and the 32-bit wrap of the guide. It gives the ONP string
// and the value, none where an operation fails.
class Descent {
 public:
  explicit Descent(const std::string& text) : text_(text) {}

  // The equation up to its '='; false when it does not parse.
  bool parse() {
    // An arithmetic failure does not make the parse fail: 1/0= parses, and only its value is
    // empty. Reading stops at the '=' without looking at what follows it, so a caller that cares
    // about text after it must check that itself.
    value_ = expression();
    skipBlanks();
    return ok_ && at_ < text_.size() && text_[at_] == '=';
  }
  const std::string& onp() const { return onp_; }
  std::optional<std::int32_t> value() const { return value_; }

 private:
  using Value = std::optional<std::int32_t>;

  // Going through the unsigned type keeps the low 32 bits, so 2147483648 becomes -2147483648. The
  // sum, difference or product of two 32-bit values fits in 64 bits, so nothing is lost before
  // this point.
  static std::int32_t wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  // Squares the result for half the exponent, so the recursion is about as deep as the exponent
  // has bits. For 3 to the 5: the half is 3 to the 2 = 9, and 9 * 9 * 3 = 243. The unsigned type
  // matters: its overflow is defined as modulo 2^32, while a signed one would be undefined
  // behaviour.
  static std::uint32_t raise(std::uint32_t base, std::uint32_t exponent) {
    if (exponent == 0) return 1;
    const std::uint32_t half = raise(base, exponent / 2);
    return exponent % 2 ? half * half * base : half * half;
  }
  // A failed operand makes the whole operation fail, but the parser still reads on, so the ONP
  // string is complete even when the value is none.
  static Value combine(char op, Value l, Value r) {
    if (!l || !r) return std::nullopt;
    // Widened before any operation: -2147483648 / -1 would overflow in 32 bits, and here it gives
    // 2147483648, which wraps back to -2147483648.
    const std::int64_t a = *l, b = *r;
    switch (op) {
      case '+':
        return wrap(a + b);
      case '-':
        return wrap(a - b);
      case '*':
        return wrap(a * b);
      case '/':
        if (b == 0) return std::nullopt;
        return wrap(a / b);
      // What is left is '^'. A negative exponent fails for every base, 0 and 1 included. A
      // negative base may go through the unsigned cast, because multiplication modulo 2^32 gives
      // the same low bits: -3 to the 3 comes out as -27.
      default:
        if (b < 0) return std::nullopt;
        return static_cast<std::int32_t>(
            raise(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)));
    }
  }
  // The space goes before each symbol but the first, so the string has no blank at either end and
  // can be compared directly with the one the converter returns.
  void emit(const std::string& symbol) {
    if (!onp_.empty()) onp_ += ' ';
    onp_ += symbol;
  }
  void skipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  // Blanks are consumed even when the character does not match. That does no harm, since whatever
  // is tried next skips blanks as well.
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // The loop folds to the left: 1-2-3 becomes (1 - 2) - 3 = -4. The right operand is parsed, and
  // so emits its own symbols, before the operator is emitted, which is what puts the operator
  // after both operands.
  Value expression() {
    Value v = term();
    for (;;) {
      if (take('+')) {
        v = combine('+', v, term());
        emit("+");
      } else if (take('-')) {
        v = combine('-', v, term());
        emit("-");
      } else {
        return v;
      }
    }
  }
  // Operands come from unary() and not from power(), so a minus may follow * or / without
  // brackets, as in 2*-3.
  Value term() {
    Value v = unary();
    for (;;) {
      if (take('*')) {
        v = combine('*', v, unary());
        emit("*");
      } else if (take('/')) {
        v = combine('/', v, unary());
        emit("/");
      } else {
        return v;
      }
    }
  }
  // Recursion handles a chain: --7 emits 7 and then one ~ for each minus as the calls return.
  // Since the operand is a whole power, -2^2 is the negation of 4 and not the square of -2. The
  // negation is done in 64 bits because that of -2147483648 does not fit in 32.
  Value unary() {
    if (take('-')) {
      const Value v = unary();
      emit("~");
      return v ? Value(wrap(-static_cast<std::int64_t>(*v))) : std::nullopt;
    }
    return power();
  }
  // The exponent is read by unary(), which comes back here for a further ^. That gives grouping
  // from the right, 2^3^2 = 2^9 = 512, and also allows a negative exponent such as 2^-2. The base
  // is only a primary, so a negative base needs brackets.
  Value power() {
    const Value base = primary();
    if (!take('^')) return base;
    const Value exponent = unary();
    emit("^");
    return combine('^', base, exponent);
  }
  Value primary() {
    if (take('(')) {
      const Value v = expression();
      // A missing ')' is a parse failure here, while the stages accept (2+3= and give 5. Such
      // equations are therefore left out of the comparison instead of counting as disagreements.
      ok_ = ok_ && take(')');
      return v;
    }
    skipBlanks();
    std::string digits;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') digits += text_[at_++];
    // The order of the tests matters: stoll throws on an empty string and on a number beyond long
    // long, and the first two conditions rule both out. Ten digits are at most 9999999999, which
    // fits. The length counts leading zeros, too.
    if (digits.empty() || digits.size() > 10 || std::stoll(digits) > INT32_MAX) ok_ = false;
    // The 0 is only a placeholder, since parse() reports false once ok_ is false. Past this line
    // the digits are known to fit, and they are emitted as written, so 007 keeps its zeros.
    if (!ok_) return 0;
    emit(digits);
    return static_cast<std::int32_t>(std::stoll(digits));
  }

  // Only a reference is kept, so the string given to the constructor must outlive this object; a
  // temporary would leave it dangling.
  const std::string& text_;
  std::size_t at_ = 0;
  // Concerns the syntax alone and never goes back to true. An operation that fails is recorded in
  // the value instead, by its being empty.
  bool ok_ = true;
  std::string onp_;
  Value value_;
};

// Equations of the full syntax drawn at random: numbers of up to ten digits, unary minus
// chains, ^ chains with small or negative exponents, brackets, blanks between symbols.
class EquationDraw {
 public:
  // With a fixed seed the draws repeat from run to run. The engine's sequence is set by the C++
  // standard but the distributions' results are not, so another standard library may draw other
  // equations from the same seed.
  explicit EquationDraw(unsigned seed) : random_(seed) {}

  // The 3 limits how deep brackets may nest. The generator's state carries over between calls, so
  // each call continues the sequence.
  std::string next() {
    text_.clear();
    expression(3);
    blanks();
    text_ += '=';
    return text_;
  }

 private:
  bool oneIn(int n) { return std::uniform_int_distribution<int>(1, n)(random_) == 1; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  void blanks() {
    if (oneIn(5)) text_.append(1 + below(2), ' ');
  }
  void number() {
    // Blanks go before a number and never inside it, since blanks between digits would make two
    // numbers and a fault. One number in eight may have up to ten digits, to reach the 32-bit
    // limit and wrapping; the others have one to three.
    blanks();
    const int digits = oneIn(8) ? 1 + below(10) : 1 + below(3);
    std::string n;
    for (int i = 0; i < digits; ++i) n += static_cast<char>('0' + below(10));
    // Ten digits can exceed the largest int, which the validation refuses, so such a number is
    // replaced by that largest value and the equation stays valid.
    if (std::stoll(n) > INT32_MAX) n = "2147483647";
    text_ += n;
  }
  // Joins one to three operands without brackets, so the result depends on priorities and on
  // grouping from the left.
  void expression(int depth) {
    const int terms = 1 + below(3);
    for (int i = 0; i < terms; ++i) {
      if (i > 0) {
        blanks();
        text_ += "+-*/"[below(4)];
      }
      unary(depth);
    }
  }
  void unary(int depth) {
    while (oneIn(6)) {
      blanks();
      text_ += '-';
    }
    primary(depth);
    while (oneIn(4)) {  // a chain of powers, each exponent small, some negative
      blanks();
      text_ += '^';
      if (oneIn(8)) {
        blanks();
        text_ += '-';
      }
      // Depth 0 inside the exponent's brackets means no further brackets there, which bounds the
      // nesting. The bracketed exponent may still be a large number, since its operands come from
      // number().
      if (depth > 0 && oneIn(6)) {
        parenthesised(0);
      } else {
        blanks();
        text_ += static_cast<char>('0' + below(10));
      }
    }
  }
  void primary(int depth) {
    if (depth > 0 && oneIn(3)) {
      // Each bracket uses up one level, and at depth 0 only numbers are drawn, so the recursion
      // ends.
      parenthesised(depth - 1);
    } else {
      number();
    }
  }
  void parenthesised(int depth) {
    blanks();
    text_ += '(';
    expression(depth);
    blanks();
    text_ += ')';
  }

  std::mt19937 random_;
  std::string text_;
};

// The stages alone on a memory device: the ONP string and the value, none when it fails.
struct StagesOutcome {
  bool valid = false;
  std::string onp;
  std::optional<int> value;
};

// Follows the order the stages need: a text that fails validation is never converted or evaluated.
// Each call has a device of its own, so the screen read below cannot hold the result of an earlier
// equation.
StagesOutcome runStages(const std::string& equation) {
  MemoryDevice device;
  UseDevice use(device);
  StagesOutcome outcome;
  outcome.valid = validateFull(equation, 0);
  if (!outcome.valid) return outcome;
  outcome.onp = stringToFullOnp(equation, 0);
  const int value = calculateFullOnp(outcome.onp, 0);
  // The evaluator returns an int in either case, so the number alone does not tell a failure from
  // a result. The screen does: row 5 starts with "RESULT: " only when there is a value.
  if (rowOf(device.screen(), 5, 15).rfind("RESULT: ", 0) == 0) outcome.value = value;
  return outcome;
}

TEST(FullSyntaxDifferential, AgreesWithRecursiveDescentOnGeneratedEquations) {
  EquationDraw draw(47);
  int failures = 0, powers = 0, disagreements = 0;
  // Stops after five disagreements, so that one broken rule does not print thousands of equations.
  for (int i = 0; i < 6000 && disagreements < 5; ++i) {
    const std::string equation = draw.next();
    Descent reference(equation);
    ASSERT_TRUE(reference.parse()) << equation;
    const StagesOutcome got = runStages(equation);
    // Two empty optionals compare equal, so where the reference fails the stages must fail too,
    // and a value on one side only is a disagreement.
    const bool agree = got.valid && got.onp == reference.onp() && got.value == reference.value();
    if (!agree) ++disagreements;
    EXPECT_TRUE(agree) << equation << "\n  stages: " << got.onp << " = "
                       << (got.value ? std::to_string(*got.value) : "failure")
                       << "\n  descent: " << reference.onp() << " = "
                       << (reference.value() ? std::to_string(*reference.value()) : "failure");
    failures += reference.value() ? 0 : 1;
    powers += equation.find('^') != std::string::npos ? 1 : 0;
  }
  // The draw reaches what it is meant to: powers, and failing operations among them.
  EXPECT_GT(powers, 1000);
  EXPECT_GT(failures, 100);
}

// Random strings of the syntax's characters, most of them faulty: no input traps the stages
// (the sanitizer builds run this too), and every one the reference parses whole is valid and
// agrees with it.
TEST(FullSyntaxDifferential, RandomTextNeverTrapsAndAgreesWhereItParses) {
  std::mt19937 random(7);
  // The blank stands twice, which doubles its share of the draw, and x is a character outside the
  // syntax, so the charset fault is reached as well.
  const std::string alphabet = "0123456789+-*/^()  =x";
  int parsed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text(1 + random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    if (i % 2 == 0) text += '=';
    // The stages run before the filter below, so the faulty strings go through them too; only the
    // comparison is limited to strings the reference accepts.
    const StagesOutcome got = runStages(text);
    Descent reference(text);
    // The validation walks on past the first '=', as in the digits syntax: one '=', last.
    if (!reference.parse() || text.find('=') + 1 != text.size()) continue;
    ++parsed;
    EXPECT_TRUE(got.valid && got.onp == reference.onp() && got.value == reference.value()) << text;
  }
  // Without this the test could pass with no string compared at all.
  EXPECT_GT(parsed, 100);
}

TEST(FullSyntaxPower, RepeatedMultiplicationWrapsAsMultiplicationDoes) {
  // Starts as true so that the first check shows power() clearing the flag, not just leaving it
  // alone.
  bool wrapped = true;
  EXPECT_EQ(power(0, 0, &wrapped), 1);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(power(-1, 2147483647, &wrapped), -1);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(power(2, 30, &wrapped), 1073741824);
  EXPECT_FALSE(wrapped);
  // Written as a subtraction because 2147483648 does not fit in an int, so the smallest int has no
  // literal of its own. (-2)^31 is exactly that value and does not wrap, while 2^31 is one more
  // than the largest int and does.
  EXPECT_EQ(power(-2, 31, &wrapped), -2147483647 - 1);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(power(2, 31, &wrapped), -2147483647 - 1);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(power(7, 2000000000), 1301864449);  // 7^2000000000 modulo 2^32, in a moment
}

TEST(FullSyntaxOption, ChoosesTheSyntaxAndRefusesAnUnknownOne) {
  EXPECT_EQ(parseCommandLine({"2+3="}).options.syntax, Syntax::Digits);
  EXPECT_EQ(parseCommandLine({"--syntax=full", "2+3="}).options.syntax, Syntax::Full);
  EXPECT_EQ(parseCommandLine({"--syntax=digits", "2+3="}).options.syntax, Syntax::Digits);
  const CommandLine wrong = parseCommandLine({"--syntax=c", "2+3="});
  EXPECT_EQ(wrong.command, Command::Error);
  EXPECT_EQ(wrong.error, "unknown syntax in '--syntax=c': digits or full");
}

// Level 5's equations are the full syntax's, each with its marks, and the same from one seed.
TEST(FullSyntaxLevel, DrawsSoundEquationsWithPowersUnaryMinusAndNumbers) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    RandomStream stream{seed};
    const std::string equation = generateEquation(kFullSyntaxLevel, stream);
    // A second stream from the same seed, because the first has already been drawn from.
    RandomStream again{seed};
    EXPECT_EQ(generateEquation(kFullSyntaxLevel, again), equation);
    Descent reference(equation);
    ASSERT_TRUE(reference.parse()) << equation;
    // Checked with ASSERT because the next line dereferences the value.
    ASSERT_TRUE(reference.value()) << equation;
    // The cast comes before abs, since the absolute value of the smallest int does not fit in an
    // int.
    EXPECT_LE(std::abs(static_cast<long long>(*reference.value())), 1000000) << equation;
    // The unary minus is looked for in the ONP string, because in the equation it is the same
    // character as a subtraction.
    EXPECT_NE(reference.onp().find('~'), std::string::npos) << equation;
    EXPECT_NE(equation.find('^'), std::string::npos) << equation;
    const StagesOutcome got = runStages(equation);
    EXPECT_EQ(got.value, reference.value()) << equation;
  }
}

TEST(FullSyntaxLevel, GoesWithTheFullSyntaxOnly) {
  // Level 5 is refused under the default digits syntax and accepted once the full one is chosen;
  // level 6 is refused even then.
  EXPECT_EQ(parseCommandLine({"--worksheet=2", "--level=5"}).command, Command::Error);
  const CommandLine line = parseCommandLine({"--worksheet=2", "--level=5", "--syntax=full"});
  EXPECT_EQ(line.command, Command::Worksheet);
  EXPECT_EQ(line.level, 5);
  EXPECT_EQ(parseCommandLine({"--syntax=full", "--level=6", "--practice"}).command, Command::Error);
}

// Practice asks of the full syntax's own steps: whole numbers to ONP, and what ~ and ^ push.
TEST(FullSyntaxPractice, AsksTheStepsOfTheFullSyntax) {
  std::vector<std::string> expected;
  for (const PracticeQuestion& q : practiceQuestions(explainRun(fullRun("12+-3^2="))))
    expected.push_back(q.answer);
  // The answers in order: y for the validation; 12, 3 and 2 going out, with an empty answer where
  // +, ~ and ^ are pushed and nothing goes out; all three operators at the '='; then 3 ^ 2 = 9,
  // its negation -9, and 12 + -9 = 3, which is also the final result.
  EXPECT_EQ(expected, (std::vector<std::string>{"y", "12", "", "", "3", "", "2", "^ ~ +", "9", "-9",
                                                "3", "3"}));
  const std::vector<PracticeQuestion> questions = practiceQuestions(explainRun(fullRun("12+3=")));
  // Question 0 is the validation's, so 1 is the step of the number 12 and 4 is the '=', where the
  // waiting + goes out.
  EXPECT_TRUE(answers(questions[1], "12"));
  EXPECT_TRUE(answers(questions[4], "+"));
}

// Without the option, the full syntax's equation is a fault at its first new symbol.
TEST(FullSyntaxOption, DigitsSyntaxStaysTheDescribedOne) {
  MemoryDevice device;
  UseDevice use(device);
  // The leading minus passes, since the digits syntax lets an operator come first, and so does the
  // 2; the ^ at position 3 is the first character it does not know.
  runEquation(RunOptions{"-2^2=", 0, 0, 0});
  EXPECT_EQ(rowOf(device.screen(), 3, 15),
            "Invalid character '^' at position 3 (not present in charset)");
}
}  // namespace
