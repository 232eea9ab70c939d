// The page's xAPI statements (web/xapi.js), made of report lines without a browser, each one
// checked by the xAPI validator of xapi-validation.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import xapiValidation from 'xapi-validation';
import * as xapi from '../../web/xapi.js';
import { reportLine } from './xapi-fixture.mjs';

const validate = xapiValidation.default;
const kHome = 'https://school.example/onp.html';
const kEquation = 'urn:onp:level:2:seed:7:equation:(2%2B3)*4%3D';

function made(event, line, index, options = {}) {
  const statements = xapi.statements(event, xapi.parseLine(JSON.stringify(line)), index, { home: kHome, ...options });
  for (const statement of statements) {
    assert.deepEqual(validate(statement), [], JSON.stringify(statement));
  }
  return statements;
}

describe('xAPI statements', () => {
  test('each settled question is answered, its score, response and time from the line', () => {
    const line = { ...reportLine(), finished: false };
    const cases = [
      // index, score, success, response, duration
      [0, 1, true, 'y', 'PT5.12S'],
      [1, 0.5, true, '+', 'PT9S'],
      [2, 0, false, '', 'PT0.8S'],
    ];
    for (const [index, score, success, response, duration] of cases) {
      const [statement] = made('answered', line, index);
      assert.equal(statement.verb.id, 'http://adlnet.gov/expapi/verbs/answered');
      assert.equal(statement.object.id, `${kEquation}:question:${index + 1}`);
      assert.equal(statement.object.definition.interactionType, 'fill-in');
      assert.deepEqual(statement.object.definition.correctResponsesPattern, [line.questions[index].expected]);
      assert.deepEqual(statement.result, { score: { scaled: score, raw: score, min: 0, max: 1 }, success, response, duration });
      assert.deepEqual(statement.context.contextActivities.parent, [{ id: kEquation }]);
      assert.deepEqual(statement.actor, { account: { homePage: kHome, name: 'Ann Kowalska' } });
    }
  });

  test('an equation ended is completed with the totals of the line, and left is exited', () => {
    const [completed] = made('completed', reportLine(), -1);
    assert.equal(completed.verb.id, 'http://adlnet.gov/expapi/verbs/completed');
    assert.equal(completed.object.id, kEquation);
    assert.deepEqual(completed.result, {
      score: { raw: 1.5, min: 0, max: 4, scaled: 0.375 }, success: false, completion: true, duration: 'PT98S',
    });
    assert.equal(made('completed', reportLine(), -1, { passing: 0.3 })[0].result.success, true);
    const [exited] = made('completed', { ...reportLine(), finished: false }, -1);
    assert.equal(exited.verb.id, 'http://adlnet.gov/expapi/verbs/exited');
    assert.equal(exited.result.completion, false);
  });

  test('a test: each equation in it, and the test completed after its last one', () => {
    const first = { ...reportLine(), mode: 'test', number: 1 };
    const second = {
      ...reportLine(), mode: 'test', number: 2, seed: 8, equation: '2+3=',
      started: '2027-01-03T10:16:40+01:00', ended: '2027-01-03T10:17:10+01:00',
      totals: { ...reportLine().totals, score: { raw: 3, min: 0, max: 3, scaled: 1 } },
    };
    const kTest = 'urn:onp:test:level:2:seed:7:equations:2';
    const [alone] = made('completed', first, -1, { count: 2 });
    assert.deepEqual(alone.context.contextActivities.parent, [{ id: kTest }]);
    assert.equal(made('completed', first, -1, { count: 2 }).length, 1, 'the test goes on');
    const [equation, testEnd] = made('completed', second, -1, { count: 2, lines: [first] });
    assert.equal(equation.object.id, 'urn:onp:level:2:seed:8:equation:2%2B3%3D');
    assert.equal(testEnd.object.id, kTest);
    assert.equal(testEnd.verb.id, 'http://adlnet.gov/expapi/verbs/completed');
    assert.deepEqual(testEnd.result, {
      score: { raw: 4.5, min: 0, max: 7, scaled: 4.5 / 7 }, success: true, completion: true, duration: 'PT128S',
    });
    // Left in its first equation, the test ends there.
    const left = made('completed', { ...first, finished: false }, -1, { count: 2 });
    assert.deepEqual(left.map((s) => [s.verb.display['en-US'], s.object.id]), [['exited', kEquation], ['exited', kTest]]);
  });

  test('activity ids of any equation, a seed of 64 bits and no student', () => {
    const cases = [
      // level, seed, equation, id
      [2, 18446744073709551615n, '1+2=', 'urn:onp:level:2:seed:18446744073709551615:equation:1%2B2%3D'],
      [null, null, '(2+3)*4=', 'urn:onp:equation:(2%2B3)*4%3D'],
      [null, null, 'a b?#:=\u0007\u017c', 'urn:onp:equation:a%20b%3F%23%3A%3D%07%C5%BC'],
    ];
    for (const [level, seed, equation, id] of cases) {
      const line = { ...reportLine(), student: null, level, seed: null, equation };
      // The seed as the report writes it, in digits beyond a double's precision.
      const json = JSON.stringify(line).replace('"seed":null', `"seed":${seed ?? 'null'}`);
      const [statement] = xapi.statements('completed', xapi.parseLine(json), -1, { home: kHome });
      assert.deepEqual(validate(statement), []);
      assert.equal(statement.object.id, id);
      assert.deepEqual(statement.actor.account, { homePage: kHome, name: 'anonymous' });
    }
  });
});
