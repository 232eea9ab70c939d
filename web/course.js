  // The page in a course: each report line the program hands over (Module.onpPage.result)
  // becomes xAPI statements posted to the host page, {type: "onp:xapi", statement}, and the
  // SCORM platform's data when a platform launched the page.
  // A part of the page's one script function (shell.html), joined into it at build.
  let courseLines = [];  // the test's equations ended so far
  let courseCount = 0;  // test= of the link: the test's equations; 0 for a practice
  let scorm = null;

  function wireCourse(query, text) {
    courseCount = query.has('test') ? Math.max(0, parseInt(text('test'), 10) || 0) : 0;
    const found = findScorm();
    scorm = found && scormStart(found);
    addEventListener('pagehide', () => scorm && scormEnd(scorm));
  }

  function reported(event, json, index) {
    const line = parseLine(json);
    const count = line.mode === 'test' ? courseCount : 0;
    if (event === 'completed' && line.number === 1) courseLines = [];  // a test begins
    const options = { lines: courseLines, count, home: location.href.split(/[?#]/)[0], passing: scorm ? scorm.passing : kPassing };
    if (parent !== window) {
      for (const statement of statements(event, line, index, options)) parent.postMessage({ type: 'onp:xapi', statement }, '*');
    }
    if (event !== 'completed') {
      if (scorm && !scorm.ended) scormInteraction(scorm, line, index);
      return;
    }
    if (count) courseLines.push(line);
    const done = !count || courseLines.length >= count || !line.finished;
    if (scorm && !scorm.ended) {
      scormScore(scorm, count ? courseLines : [line], done);
      if (done) scormEnd(scorm);
      else scorm.call('Commit', '');
    }
  }
