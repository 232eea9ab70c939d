// The learning platform that launched the page from a SCORM package (1.2 or 2004): its API,
// found in a window above the page or its opener's, takes the score, the status, one
// interaction a question and the session time. Without one nothing changes.
import { kPassing, questionId, answeredRight, response, isoDuration, scoreOf } from './xapi.js';

export function findScorm() {
  for (let w of [window, window.opener]) {
    for (let depth = 0; w && depth < 10; ++depth, w = w.parent === w ? null : w.parent) {
      try {
        if (w.API_1484_11) return { api: w.API_1484_11, v2004: true };
        if (w.API) return { api: w.API, v2004: false };
      } catch {
        // a window of another origin: the platform is not there
      }
    }
  }
  return null;
}

// Milliseconds as SCORM 1.2's time span, HH:MM:SS.SS (a session is shorter than a day).
const scormTimespan = (ms) => new Date(Math.max(0, ms)).toISOString().slice(11, 22);

// The session with the platform: initialized, the attempt incomplete until its end.
export function scormStart({ api, v2004 }) {
  const s = { api, v2004, started: performance.now(), ended: false };
  s.call = (name, ...rest) => String(api[v2004 ? name : 'LMS' + (name === 'Terminate' ? 'Finish' : name)](...rest));
  // Set by its 2004 name, which names the 1.2 one: cmi.score.raw is cmi.core.score.raw there.
  s.set = (key, value) => s.call('SetValue', v2004 ? key
    : key.replace(/^cmi\.(?!i)/, 'cmi.core.').replace('completion', 'lesson').replace('learner', 'student'), String(value));
  if (s.call('Initialize', '') !== 'true') return null;
  // The platform's pass mark (1.2's mastery score is a percentage), where it names one.
  const passing = parseFloat(s.call('GetValue', v2004 ? 'cmi.scaled_passing_score'
    : 'cmi.student_data.mastery_score')) / (v2004 ? 1 : 100);
  s.passing = passing >= 0 && passing <= 1 ? passing : kPassing;
  s.interactions = parseInt(s.call('GetValue', 'cmi.interactions._count'), 10) || 0;
  s.set('cmi.completion_status', 'incomplete');
  s.call('Commit', '');
  return s;
}

// Question `index` of `line`, answered, as the next interaction.
export function scormInteraction(s, line, index) {
  const question = line.questions[index];
  const key = 'cmi.interactions.' + s.interactions++ + '.';
  const right = answeredRight(question);
  // 1.2 takes only a short identifier: the equation's order in the session and the question's.
  s.set(key + 'id', s.v2004 ? questionId(line, index) : 'e' + (line.number || 1) + 'q' + (index + 1));
  s.set(key + 'type', 'fill-in');
  s.set(key + 'learner_response', response(question));
  s.set(key + 'correct_responses.0.pattern', question.expected);
  s.set(key + 'result', right ? 'correct' : s.v2004 ? 'incorrect' : 'wrong');
  if (question.ms !== null) {
    s.set(key + 'latency', s.v2004 ? isoDuration(question.ms) : scormTimespan(question.ms));
  }
}

// The score of the equations so far (1.2 as a percentage, its range); at the end the status,
// `finished` when the learner reached it.
export function scormScore(s, lines, done, finished) {
  const score = scoreOf(lines, s.passing);
  const percent = Math.round(score.scaled * 10000) / 100;
  s.set('cmi.score.raw', s.v2004 ? score.raw : percent);
  s.set('cmi.score.min', 0);
  s.set('cmi.score.max', s.v2004 ? score.max : 100);
  if (s.v2004) s.set('cmi.score.scaled', score.scaled);
  if (!done) return;
  const success = score.passed ? 'passed' : 'failed';
  s.set('cmi.completion_status', finished ? (s.v2004 ? 'completed' : success) : 'incomplete');
  if (s.v2004 && finished) s.set('cmi.success_status', success);
}

// The session's end: its time, a commit, and the platform told the page is done.
export function scormEnd(s) {
  if (s.ended) return;
  s.ended = true;
  const ms = performance.now() - s.started;
  s.set('cmi.session_time', s.v2004 ? isoDuration(ms) : scormTimespan(ms));
  s.call('Commit', '');
  s.call('Terminate', '');
}
