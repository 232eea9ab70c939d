// The page in a course: each report line the program hands over (Module.onpPage.result)
// becomes xAPI statements posted to the host page, {type: "onp:xapi", statement}, and the
// SCORM platform's data when a platform launched the page.
import { kPassing, parseLine, statements, testStatement } from './xapi.js';
import { findScorm, scormStart, scormInteraction, scormScore, scormEnd } from './scorm.js';

let courseLines = [];  // the equations of the test under way
let scorm = null;
let testLength = () => 0;  // the equations of a test (test= of the link), from the page

// `tested`: a function that gives the number of equations of the link's test.
export function wireCourse(tested) {
  testLength = tested;
  const found = findScorm();
  scorm = found && scormStart(found);
  addEventListener('pagehide', () => scorm && scormEnd(scorm));
}

// What the statements take of the page: the test's equations (test= of the link), the
// learner's home page (the page's address) and the pass mark.
const courseOptions = (line) => ({ lines: courseLines, count: line.mode === 'test' ? testLength() : 0,
  home: location.href.split(/[?#]/)[0], passing: scorm ? scorm.passing : kPassing });

function postStatements(made) {
  if (parent !== window) for (const statement of made) parent.postMessage({ type: 'onp:xapi', statement }, '*');
}

export function reported(event, json, index) {
  const line = parseLine(json);
  const options = courseOptions(line);
  postStatements(statements(event, line, index, options));
  const live = scorm && !scorm.ended;
  if (event !== 'completed') {
    if (live) scormInteraction(scorm, line, index);
    return;
  }
  const lines = options.count ? [...courseLines, line] : [line];
  const done = lines.length >= options.count || !line.finished;
  courseLines = done ? [] : lines;
  if (live) {
    scormScore(scorm, lines, done, line.finished);
    if (done) scormEnd(scorm);
    else scorm.call('Commit', '');
  }
}

// The run's end: a test that the learner ended between two equations (a key other than n)
// ends there, left.
export function courseRunEnded() {
  if (!courseLines.length) return;
  const { count, home, passing } = courseOptions(courseLines[0]);
  postStatements([testStatement(courseLines, count, false, home, passing)]);
  if (scorm && !scorm.ended) {
    scormScore(scorm, courseLines, true, false);
    scormEnd(scorm);
  }
  courseLines = [];
}
