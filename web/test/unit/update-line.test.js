import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createUpdateLine } from '../../src/update-line.js';

/** A line whose fetches are answered by hand; `sent` lists each body as it leaves. */
function harness() {
  const sent = [];
  const line = createUpdateLine(
    (body) =>
      new Promise((resolve, reject) => {
        sent.push({ body: JSON.parse(body), resolve, reject });
      }),
  );
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  return { line, sent, settle };
}

const call = (length) => ({ params: { length_mm: length } });

test('one update in flight; the latest settings handed over meanwhile leave as soon as its reply is parsed, with its keys', async () => {
  const { line, sent, settle } = harness();
  const outcomes = [];
  const first = line.submit(call(1)).then((r) => outcomes.push(['first', r, sent.length]));
  const second = line.submit(call(2)).then((r) => outcomes.push(['second', r]));
  const third = line.submit(call(3)).then((r) => outcomes.push(['third', r]));
  await settle();
  assert.equal(sent.length, 1);
  assert.deepEqual(sent[0].body, { params: { length_mm: 1 }, haveSound: '', haveBode: '' });
  assert.deepEqual(outcomes, [['second', null]], 'replaced before it left');

  sent[0].resolve({ sound: { key: 's1' }, bode: { key: 'b1' } });
  await first;
  // The third left before the first reply's receiver ran.
  assert.deepEqual(outcomes[1], ['first', { sound: { key: 's1' }, bode: { key: 'b1' } }, 2]);
  assert.deepEqual(sent[1].body, { params: { length_mm: 3 }, haveSound: 's1', haveBode: 'b1' });

  sent[1].resolve({ sound: null, bode: { key: 'b2' } });
  await Promise.all([second, third]);
  assert.deepEqual(outcomes[2], ['third', { sound: null, bode: { key: 'b2' } }]);
  line.submit(call(4));
  assert.equal(sent.length, 3, 'an idle line sends at once');
  assert.deepEqual([sent[2].body.haveSound, sent[2].body.haveBode], ['s1', 'b2']);
});

test('a failed update rejects, keeps the keys, and the settings waiting behind it still leave', async () => {
  const { line, sent, settle } = harness();
  line.submit(call(1));
  sent[0].resolve({ sound: { key: 's1' }, bode: null });
  await settle();
  const failed = line.submit(call(2));
  const waiting = line.submit(call(3));
  sent[1].reject('boom');
  await assert.rejects(failed, (e) => e === 'boom');
  assert.equal(sent.length, 3);
  assert.deepEqual(sent[2].body, { params: { length_mm: 3 }, haveSound: 's1', haveBode: '' });
  sent[2].resolve({ sound: null, bode: null });
  assert.deepEqual(await waiting, { sound: null, bode: null });
});
