// A line of the practice report as xAPI statements, and the description of a result that the
// statements and the SCORM platform's data share: activity ids, scores, verdicts, durations.
// Pure functions.
export const kVerbs = 'http://adlnet.gov/expapi/verbs/';
export const kPassing = 0.5;  // the share of the score that passes, where the platform names none

// A report line, its seed (up to 2^64-1, more than a double holds) kept as its digits.
export function parseLine(json) {
  const line = JSON.parse(json);
  const seed = /"seed": ?(\d+)/.exec(json);
  if (seed) line.seed = seed[1];
  return line;
}

// The equation's activity: urn:onp:level:2:seed:7:equation:(2%2B3)*4%3D, or without the level
// and seed for an equation given.
export function equationId(line) {
  const made = line.level === null ? '' : 'level:' + line.level + ':seed:' + line.seed + ':';
  return 'urn:onp:' + made + 'equation:' + encodeURIComponent(line.equation);
}

export function questionId(line, index) {
  return equationId(line) + ':question:' + (index + 1);
}

// A test: its level, its first seed and its number of equations.
export function testId(line, count) {
  return 'urn:onp:test:level:' + line.level + ':seed:' + line.seed + ':equations:' + count;
}

// A question's score: 1 right at the first try, 0.5 right on a retry, 0 otherwise.
export const questionRaw = (question) => ({ right: 1, 'right on retry': 0.5 })[question.verdict] || 0;
export const answeredRight = (question) => questionRaw(question) > 0;
export const response = (question) => (question.given.length ? question.given[question.given.length - 1] : '');

// Milliseconds as an ISO 8601 duration in seconds, PT9.12S.
export const isoDuration = (ms) => 'PT' + Math.max(0, Math.round(ms / 10)) / 100 + 'S';

export const elapsed = (first, last) => Date.parse(last.ended) - Date.parse(first.started);

// The score of report lines together: raw points of max, scaled, and whether it passes.
export function scoreOf(lines, passing = kPassing) {
  let raw = 0;
  let max = 0;
  for (const line of lines) {
    raw += line.totals.score.raw;
    max += line.totals.score.max;
  }
  const scaled = max ? raw / max : 0;
  return { raw, min: 0, max, scaled, passed: scaled >= passing };
}

export function statementOf(line, verb, object, result, parents, home) {
  return {
    actor: { account: { homePage: home, name: line.student ?? 'anonymous' } },
    verb: { id: kVerbs + verb, display: { 'en-US': verb } },
    object,
    result,
    context: { language: line.language, contextActivities: { parent: parents.map((id) => ({ id })) } },
  };
}

// The statement of question `index` of `line`, answered.
export function answeredStatement(line, index, home) {
  const question = line.questions[index];
  const raw = questionRaw(question);
  const definition = {
    type: 'http://adlnet.gov/expapi/activities/cmi.interaction', interactionType: 'fill-in',
    correctResponsesPattern: [question.expected],
  };
  const result = { score: { scaled: raw, raw, min: 0, max: 1 }, success: raw > 0, response: response(question) };
  if (question.ms !== null) result.duration = isoDuration(question.ms);
  return statementOf(line, 'answered', { id: questionId(line, index), definition }, result,
      [equationId(line)], home);
}

// The result of equations ended (one, or a test's so far); `finished`: to their end.
export function endResult(lines, finished, passing) {
  const { passed, ...score } = scoreOf(lines, passing);
  if (!score.max) delete score.scaled;
  const duration = isoDuration(elapsed(lines[0], lines[lines.length - 1]));
  return { score, success: passed, completion: finished, duration };
}

// completed, or exited when the learner left before the end.
export const endVerb = (finished) => (finished ? 'completed' : 'exited');

// The statement of a test of `count` equations, `lines` those done.
export function testStatement(lines, count, finished, home, passing = kPassing) {
  return statementOf(lines[lines.length - 1], endVerb(finished), { id: testId(lines[0], count) },
      endResult(lines, finished, passing), [], home);
}

// The statements a report event makes: "answered" for question `index` of the line so far;
// "completed" for the final line (index -1): the equation's, then the test's once its last
// equation, or one left, ends it. A test has `count` equations, `lines` the earlier ones.
// `home` is the page's address, the learner's account's home page.
export function statements(event, line, index, { lines = [], count = 0, home, passing = kPassing }) {
  if (event === 'answered') return [answeredStatement(line, index, home)];
  const all = [...lines, line];
  const parents = count ? [testId(all[0], count)] : [];
  const made = [statementOf(line, endVerb(line.finished), { id: equationId(line) },
      endResult([line], line.finished, passing), parents, home)];
  if (count && (all.length >= count || !line.finished)) {
    made.push(testStatement(all, count, line.finished, home, passing));
  }
  return made;
}
