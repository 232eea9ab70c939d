#include "practice/report_line.h"

#include <cstdio>
#include <ctime>

#include "text/json_string.h"

namespace {
constexpr QuestionKind kKinds[] = {QuestionKind::Validity, QuestionKind::Conversion,
                                   QuestionKind::Evaluation, QuestionKind::Result};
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

void appendStringOrNull(std::string& out, const std::optional<std::string>& text) {
  if (text)
    appendJsonString(out, *text);
  else
    out += "null";
}

std::string twoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The local zone's distance from UTC at `t`, in minutes, from the two broken-down times.
long zoneMinutes(std::time_t t, const std::tm& local) {
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  long days = local.tm_yday - utc.tm_yday;
  if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
  return ((days * 24 + local.tm_hour - utc.tm_hour) * 60) + local.tm_min - utc.tm_min;
}

void appendQuestion(std::string& out, const PracticeQuestion& q) {
  const Verdict verdict = verdictOf(q);
  out += "{\"kind\": \"" + std::string(kKindNames[static_cast<int>(q.kind)]) + "\"";
  out += ", \"position\": " + (q.position ? std::to_string(q.position) : "null");
  out += ", \"character\": ";
  appendStringOrNull(
      out, q.character ? std::optional<std::string>(std::string(1, q.character)) : std::nullopt);
  out += ", \"given\": [";
  for (std::size_t i = 0; q.settled && i < q.done.tries.size(); ++i) {
    out += i ? ", " : "";
    appendJsonString(out, q.done.tries[i]);
  }
  out += "], \"expected\": ";
  appendJsonString(out, q.answer);
  out += ", \"hints\": " + std::to_string(q.settled ? q.done.hints : 0);
  out += ", \"ms\": " + (q.settled ? std::to_string(q.done.milliseconds) : "null");
  out += ", \"verdict\": \"" + std::string(verdictName(verdict)) + "\"}";
}

void appendTotals(std::string& out, const PracticeQuiz& quiz) {
  out += "{";
  for (QuestionKind kind : kKinds) {
    const KindTotals t = kindTotals(quiz, kind);
    out += "\"" + std::string(kKindNames[static_cast<int>(kind)]) + "\": {";
    out += "\"questions\": " + std::to_string(t.questions);
    out += ", \"right\": " + std::to_string(t.right);
    out += ", \"rightOnRetry\": " + std::to_string(t.rightOnRetry);
    out += ", \"wrong\": " + std::to_string(t.wrong);
    out += ", \"shown\": " + std::to_string(t.shown);
    out += ", \"notReached\": " + std::to_string(t.notReached);
    out += ", \"hints\": " + std::to_string(t.hints) + "}, ";
  }
  const ReportScore score = reportScore(quiz);
  out += "\"score\": {\"raw\": " + jsonNumber(score.raw) +
         ", \"min\": 0, \"max\": " + std::to_string(score.max) +
         ", \"scaled\": " + jsonNumber(score.max > 0 ? score.raw / score.max : 0) + "}}";
}
}  // namespace

std::string jsonNumber(double value) {
  char text[32];
  // LC_NUMERIC stays "C": the point is a point.
  std::snprintf(text, sizeof text, "%.15g", value);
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
    score.raw += t.right + 0.5 * t.rightOnRetry;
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
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  const long zone = zoneMinutes(t, local);
  const long away = zone < 0 ? -zone : zone;
  return std::string(text) + (zone < 0 ? "-" : "+") + twoDigits(static_cast<int>(away / 60)) + ":" +
         twoDigits(static_cast<int>(away % 60));
}

std::string reportLine(const ReportHeader& header, const PracticeQuiz& quiz, bool finished,
                       std::chrono::system_clock::time_point ended) {
  const PracticeSetting& setting = quiz.setting();
  std::string out = "{\"format\": 1, \"version\": ";
  appendJsonString(out, header.version);
  out += ", \"student\": ";
  appendStringOrNull(out, header.student);
  out += std::string(", \"mode\": \"") + (setting.test > 0 ? "test" : "practice") + "\"";
  out += ", \"started\": \"" + isoTime(quiz.started()) + "\", \"ended\": \"" + isoTime(ended);
  out += "\", \"language\": ";
  appendJsonString(out, header.language);
  out += ", \"syntax\": ";
  appendJsonString(out, header.syntax);
  out += ", \"level\": " + (setting.level ? std::to_string(*setting.level) : "null");
  out += ", \"seed\": " + (setting.seed ? std::to_string(*setting.seed) : "null");
  out += ", \"number\": " + (setting.seed ? std::to_string(setting.number) : "null");
  out += ", \"equation\": ";
  appendJsonString(out, setting.equation);
  out += ", \"retry\": " + std::string(setting.retry ? "true" : "false");
  out += ", \"finished\": " + std::string(finished ? "true" : "false");
  out += ", \"questions\": [";
  for (std::size_t i = 0; i < quiz.questions().size(); ++i) {
    out += i ? ", " : "";
    appendQuestion(out, quiz.questions()[i]);
  }
  out += "], \"totals\": ";
  appendTotals(out, quiz);
  return out + "}";
}
