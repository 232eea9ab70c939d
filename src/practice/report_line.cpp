/*
 * Turns a quiz into one line of JSON and works out the counts and the score that go into it.
 * reportLine writes the keys in a fixed order and hands the end of the line to two helpers: one
 * writes an object for each question, the other the totals. The totals come from kindTotals, which
 * groups the verdicts of verdictOf by kind, and reportScore adds those counts up in half points.
 * Nothing is kept between calls, so a line can be made at any moment, even with questions still
 * unsettled.
 */
#include "practice/report_line.h"

#include <ctime>
#include <utility>

#include "text/json_string.h"

namespace {
constexpr QuestionKind kKinds[] = {QuestionKind::Validity, QuestionKind::Conversion,
                                   QuestionKind::Evaluation, QuestionKind::Result};
// Indexed by the value of QuestionKind, so the names must stay in the order of the enumerators.
constexpr const char* kKindNames[] = {"validation", "conversion", "evaluation", "result"};

const char* verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Right:
      return "right";
    case Verdict::RightOnRetry:
      return "right on retry";
    case Verdict::Wrong:
      return "wrong";
    case Verdict::Shown:
      return "shown";
    case Verdict::NotReached:
      return "not reached";
  }
  return "";
}

// The line is written by appends alone, with no temporary strings: it is small on the page.
void appendStringOrNull(std::string& out, const std::optional<std::string>& text) {
  if (text)
    appendJsonString(out, *text);
  else
    out += "null";
}

// `, "name": ` (no comma for the first key of an object, `first`).
void appendKey(std::string& out, const char* name, bool first = false) {
  out.append(first ? "\"" : ", \"").append(name).append("\": ");
}

void appendNumber(std::string& out, long long number) {
  out += std::to_string(number);
}

void appendNumberOrNull(std::string& out, bool present, long long number) {
  if (present)
    appendNumber(out, number);
  else
    out += "null";
}

// Quotes `name` without escaping it, so it is only for fixed words and isoTime's text; text that
// comes from outside goes through appendJsonString.
void appendName(std::string& out, const char* name) {
  out.append("\"").append(name).append("\"");
}

// `n` as two digits, at `at` of `text`.
void putTwoDigits(char* at, long n) {
  at[0] = static_cast<char>('0' + n / 10 % 10);
  at[1] = static_cast<char>('0' + n % 10);
}

// The local zone's distance from UTC at `t`, in minutes, from the two broken-down times.
long zoneMinutes(std::time_t t, const std::tm& local) {
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  // The two times can fall on different days. When the years differ too, the day numbers can't be
  // subtracted, and the later year is simply one day ahead: 00:30 on 1 January against 23:30 UTC
  // on 31 December gives days = 1, then (24 + 0 - 23) * 60 + 30 - 30 = 60 minutes.
  long days = local.tm_yday - utc.tm_yday;
  if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
  return ((days * 24 + local.tm_hour - utc.tm_hour) * 60) + local.tm_min - utc.tm_min;
}

void appendQuestion(std::string& out, const PracticeQuestion& q) {
  appendKey(out.append("{"), "kind", true);
  appendName(out, kKindNames[static_cast<int>(q.kind)]);
  appendKey(out, "position");
  appendNumberOrNull(out, q.position != 0, q.position);
  appendKey(out, "character");
  appendStringOrNull(
      out, q.character ? std::optional<std::string>(std::string(1, q.character)) : std::nullopt);
  appendKey(out, "given");
  out += "[";
  // The loop's condition includes `settled`, so an unsettled question gets an empty list, just as
  // its hints are 0 and its time is null.
  for (std::size_t i = 0; q.settled && i < q.done.tries.size(); ++i) {
    if (i) out += ", ";
    appendJsonString(out, q.done.tries[i]);
  }
  out += "]";
  appendKey(out, "expected");
  appendJsonString(out, q.answer);
  appendKey(out, "hints");
  appendNumber(out, q.settled ? q.done.hints : 0);
  appendKey(out, "ms");
  appendNumberOrNull(out, q.settled, q.done.milliseconds);
  appendKey(out, "verdict");
  appendName(out, verdictName(verdictOf(q)));
  out += "}";
}

void appendTotals(std::string& out, const PracticeQuiz& quiz) {
  out += "{";
  for (QuestionKind kind : kKinds) {
    const KindTotals t = kindTotals(quiz, kind);
    const std::pair<const char*, int> counts[] = {
        {"questions", t.questions}, {"right", t.right}, {"rightOnRetry", t.rightOnRetry},
        {"wrong", t.wrong},         {"shown", t.shown}, {"notReached", t.notReached},
        {"hints", t.hints}};
    appendKey(out, kKindNames[static_cast<int>(kind)], kind == kKinds[0]);
    out += "{";
    for (const auto& [name, count] : counts) {
      // Compares pointers, not text: `name` is a copy of the pointer held in `counts`, so it
      // equals the first one only in the first round, which leaves out the comma.
      appendKey(out, name, name == counts[0].first);
      appendNumber(out, count);
    }
    out += "}";
  }
  const ReportScore score = reportScore(quiz);
  appendKey(out, "score");
  appendKey(out.append("{"), "raw", true);
  out += rawPoints(score);
  appendKey(out, "min");
  out += "0";
  appendKey(out, "max");
  appendNumber(out, score.max);
  appendKey(out, "scaled");
  out += scaledPoints(score);
  // Closes the score, then the totals object that holds it.
  out += "}}";
}
}  // namespace

// Written with integers alone: printf's and strftime's code would weigh on the page.
std::string rawPoints(const ReportScore& score) {
  return std::to_string(score.halves / 2) + (score.halves % 2 ? ".5" : "");
}

std::string scaledPoints(const ReportScore& score) {
  // The maximum in halves, the unit of `halves`. The two checks below keep a zero out of the
  // division and make `rest` smaller than `whole`, so each digit is 0 to 9.
  const long whole = 2 * score.max;
  if (whole <= 0 || score.halves <= 0) return "0";
  if (score.halves >= whole) return "1";
  std::string text = "0.";
  long rest = score.halves;
  // Long division, a decimal at a time: 3 halves of 4 points is 3/8, giving 30/8 = 3 rest 6, 60/8
  // = 7 rest 4, 40/8 = 5 rest 0, so "0.375". Stopping at rest 0 leaves no trailing zeros.
  for (int digit = 0; digit < 15 && rest != 0; ++digit) {
    rest *= 10;
    text += static_cast<char>('0' + rest / whole);
    rest %= whole;
  }
  return text;
}

KindTotals kindTotals(const PracticeQuiz& quiz, QuestionKind kind) {
  KindTotals t;
  for (const PracticeQuestion& q : quiz.questions()) {
    if (q.kind != kind) continue;
    ++t.questions;
    t.hints += q.settled ? q.done.hints : 0;
    switch (verdictOf(q)) {
      case Verdict::Right:
        ++t.right;
        break;
      case Verdict::RightOnRetry:
        ++t.rightOnRetry;
        break;
      case Verdict::Wrong:
        ++t.wrong;
        break;
      case Verdict::Shown:
        ++t.shown;
        break;
      case Verdict::NotReached:
        ++t.notReached;
        break;
    }
  }
  return t;
}

ReportScore reportScore(const PracticeQuiz& quiz) {
  ReportScore score;
  for (QuestionKind kind : kKinds) {
    const KindTotals t = kindTotals(quiz, kind);
    // A right answer counts two halves and one on retry a single half, which keeps the sum a whole
    // number.
    score.halves += 2L * t.right + t.rightOnRetry;
    score.max += t.questions;
  }
  return score;
}

std::string isoTime(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  const long zone = zoneMinutes(t, local);
  // The sign is written apart from the digits, so the hours and minutes are taken from the
  // absolute value: -210 becomes "-03:30".
  const long away = zone < 0 ? -zone : zone;
  char text[] = "0000-00-00T00:00:00+00:00";
  const long year = local.tm_year + 1900L;
  putTwoDigits(text, year / 100);
  putTwoDigits(text + 2, year % 100);
  const long fields[] = {local.tm_mon + 1L, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec,      away / 60,     away % 60};
  // After the year, each two-digit field starts three characters after the one before: month at 5,
  // day at 8, up to the zone's minutes at 23. The separators already in `text` stay, apart from
  // the sign at 19.
  for (int i = 0; i < 7; ++i) putTwoDigits(text + 5 + 3 * i, fields[i]);
  text[19] = zone < 0 ? '-' : '+';
  return text;
}

std::string reportLine(const ReportHeader& header, const PracticeQuiz& quiz, bool finished,
                       std::chrono::system_clock::time_point ended) {
  const PracticeSetting& setting = quiz.setting();
  std::string out = "{";
  appendKey(out, "format", true);
  out += "1";
  appendKey(out, "version");
  appendJsonString(out, header.version);
  appendKey(out, "student");
  appendStringOrNull(out, header.student);
  appendKey(out, "mode");
  appendName(out, setting.test > 0 ? "test" : "practice");
  appendKey(out, "started");
  appendName(out, isoTime(quiz.started()).c_str());
  appendKey(out, "ended");
  appendName(out, isoTime(ended).c_str());
  appendKey(out, "language");
  appendJsonString(out, header.language);
  appendKey(out, "syntax");
  appendName(out, setting.syntax == Syntax::Full ? "full" : "digits");
  appendKey(out, "level");
  appendNumberOrNull(out, setting.level.has_value(), setting.level.value_or(0));
  appendKey(out, "seed");
  // Written directly because appendNumber takes a signed number, which can't hold the upper half
  // of the seed's range.
  if (setting.seed)
    out += std::to_string(*setting.seed);
  else
    out += "null";
  appendKey(out, "number");
  // The place among drawn equations means something only with a seed; without one the field is
  // null, whatever `number` holds.
  appendNumberOrNull(out, setting.seed.has_value(), setting.number);
  appendKey(out, "equation");
  appendJsonString(out, setting.equation);
  appendKey(out, "retry");
  out += setting.retry ? "true" : "false";
  appendKey(out, "finished");
  out += finished ? "true" : "false";
  appendKey(out, "questions");
  out += "[";
  for (std::size_t i = 0; i < quiz.questions().size(); ++i) {
    if (i) out += ", ";
    appendQuestion(out, quiz.questions()[i]);
  }
  out += "]";
  appendKey(out, "totals");
  appendTotals(out, quiz);
  // Closes the outer object and leaves out the line feed, which ReportFile::append adds.
  return out + "}";
}
