/*
 * Reads one line of text into a ReportLine, or says why it cannot. readReportLine checks in turn
 * that the text is JSON, that it is an object with a numeric format and that the format is 1, and
 * then has reportOf read the fields. The helpers throw on a field they cannot accept, which
 * readReportLine turns into NotAReport.
 */
#include "summary/report_line.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <stdexcept>

using Json = nlohmann::json;

namespace {
// In the order of QuestionType, since an index here is cast to it; the names are also the keys of
// the totals.
constexpr std::array<const char*, kQuestionTypes> kTypeNames = {"validation", "conversion",
                                                                "evaluation", "result"};
// In the order of Verdict, for the same cast.
constexpr std::array<const char*, 5> kVerdictNames = {"right", "right on retry", "wrong", "shown",
                                                      "not reached"};

// The index of `name` among `names`; throws, as a missing key does, when it is none of them.
template <std::size_t N>
std::size_t indexOf(const std::array<const char*, N>& names, const std::string& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return i;
  throw std::invalid_argument(name);
}

ReportQuestion questionOf(const Json& item) {
  ReportQuestion q;
  q.type = static_cast<QuestionType>(indexOf(kTypeNames, item.at("kind").get<std::string>()));
  q.verdict = static_cast<Verdict>(indexOf(kVerdictNames, item.at("verdict").get<std::string>()));
  const Json& position = item.at("position");
  if (!position.is_null()) {
    // A whole number that fits: a float out of int's range would not convert.
    const long long value = position.is_number_integer() ? position.get<long long>() : -1;
    // What is not a whole number arrives here as -1, so 3.0 is refused just as -4 is.
    if (value < 0 || value > INT_MAX) throw std::invalid_argument("position");
    q.position = static_cast<int>(value);
  }
  const Json& character = item.at("character");
  if (!character.is_null()) {
    const auto text = character.get<std::string>();
    // Text of another length, such as a character of several UTF-8 bytes, leaves 0, as null does.
    if (text.size() == 1) q.character = text[0];
  }
  return q;
}

TypeTotals totalsOf(const Json& kind) {
  // Filled by place, so the order must be that of the fields of TypeTotals.
  return {kind.at("questions").get<double>(), kind.at("right").get<double>(),
          kind.at("rightOnRetry").get<double>(), kind.at("notReached").get<double>()};
}

// The report's fields; throws on a key missing, a value of another type or an unknown name.
ReportLine reportOf(const Json& line) {
  ReportLine report;
  const Json& student = line.at("student");
  if (!student.is_null()) report.student = student.get<std::string>();
  report.equation = line.at("equation").get<std::string>();
  report.syntax = line.at("syntax").get<std::string>();
  report.finished = line.at("finished").get<bool>();
  for (const Json& item : line.at("questions")) report.questions.push_back(questionOf(item));
  const Json& totals = line.at("totals");
  for (std::size_t i = 0; i < kQuestionTypes; ++i)
    report.totals[i] = totalsOf(totals.at(kTypeNames[i]));
  report.raw = totals.at("score").at("raw").get<double>();
  report.max = totals.at("score").at("max").get<double>();
  return report;
}
}  // namespace

ReadLine readReportLine(std::string_view text) {
  ReadLine read;
  // The false turns parse exceptions off: bad JSON comes back as a discarded value.
  const Json line = Json::parse(text.begin(), text.end(), nullptr, false);
  if (line.is_discarded()) {
    read.fault = LineFault::NotJson;
    return read;
  }
  const auto format = line.is_object() ? line.find("format") : line.end();
  if (format == line.end() || !format->is_number()) {
    read.fault = LineFault::NotAReport;
    return read;
  }
  // Tested before the fields, so a line of format 2 is not reported as a malformed one; 1.0 equals
  // 1 here and passes.
  if (*format != 1) {
    read.fault = LineFault::OtherFormat;
    read.format = format->dump();
    return read;
  }
  try {
    // Assigned once reportOf has returned, so after a throw read.report still has its defaults.
    read.report = reportOf(line);
  } catch (const std::exception&) {  // nlohmann's, or an unknown kind or verdict
    read.fault = LineFault::NotAReport;
  }
  return read;
}
