/*
 * Adds report lines up, one at a time, into results by student, results of the class and counts of
 * wrong answers by rule; mostWrong then ranks the rules. Students and rules sit in vectors, and
 * the maps beside them hold indexes into those vectors, so entries may be appended but not
 * reordered or erased.
 */
#include "summary/class_summary.h"

#include <algorithm>

#include "explain/explained_run.h"
#include "summary/step_rule.h"

namespace {
void addResults(Results& results, const ReportLine& report) {
  ++(report.finished ? results.equations : results.unfinished);
  results.raw += report.raw;
  results.max += report.max;
  for (std::size_t i = 0; i < kQuestionTypes; ++i) {
    const TypeTotals& totals = report.totals[i];
    // With 5 questions, 2 right, 1 right on retry and 1 not reached, this adds 3 right of 4
    // reached.
    results.types[i].right += totals.right + totals.rightOnRetry;
    results.types[i].reached += totals.questions - totals.notReached;
  }
}

Results& studentOf(ClassSummary& summary, const std::optional<std::string>& name) {
  // The size before the insertion is the index a new name gets. Reports without a name share one
  // entry. The reference returned holds until another student is appended.
  const auto [at, added] = summary.studentIndex.try_emplace(name, summary.students.size());
  if (added) summary.students.push_back({name, {}});
  return summary.students[at->second].results;
}

// Counts the rule of each question answered wrong; the equation is explained only when there
// is one, and only in the syntax explainRun knows.
void addWrongAnswers(ClassSummary& summary, const ReportLine& report) {
  const auto wrong = [](const ReportQuestion& q) { return q.verdict == Verdict::Wrong; };
  if (std::none_of(report.questions.begin(), report.questions.end(), wrong)) return;
  std::vector<ExplainedStep> steps;
  if (report.syntax == "digits") steps = explainRun(RunOptions{report.equation, 0, 0, 0});
  for (const ReportQuestion& q : report.questions) {
    if (!wrong(q)) continue;
    std::string rule = stepRule(steps, q);
    const auto [at, added] = summary.ruleIndex.try_emplace(rule, summary.rules.size());
    // try_emplace copied the text for its key, so it can be moved here. The kind kept is that of
    // the first question met with this rule.
    if (added) summary.rules.push_back({std::move(rule), q.type, 0});
    ++summary.rules[at->second].wrong;
  }
}
}  // namespace

void addReport(ClassSummary& summary, const ReportLine& report) {
  addResults(studentOf(summary, report.student), report);
  addResults(summary.wholeClass, report);
  addWrongAnswers(summary, report);
}

std::vector<RuleCount> mostWrong(const ClassSummary& summary, std::size_t count) {
  // A copy is sorted, since ruleIndex holds positions in summary.rules.
  std::vector<RuleCount> rules = summary.rules;
  std::stable_sort(rules.begin(), rules.end(), [](const RuleCount& a, const RuleCount& b) {
    if (a.wrong != b.wrong) return a.wrong > b.wrong;
    return a.type < b.type;
  });
  if (rules.size() > count) rules.resize(count);
  return rules;
}
