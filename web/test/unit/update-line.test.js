import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createUpdateLine } from '../../src/update-line.js';
import { replyKeys } from '../../src/reply-keys.js';

/** A line whose fetches are answered by hand with reply texts; `sent` lists each body as it leaves. */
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
/** A reply's text laid out as the back end writes it. */
const replyText = ({ sound = null, bode = null, marks = [] } = {}) =>
  JSON.stringify({ valid: true, fe: [], solving: false, fe_generation: 1, sound, bode, bode_marks: marks });

test('one update in flight; the latest settings handed over meanwhile leave as soon as its reply has come, with its keys', async () => {
  const { line, sent, settle } = harness();
  const outcomes = [];
  const first = line.submit(call(1)).then((r) => outcomes.push(['first', r.sound.key, sent.length]));
  const second = line.submit(call(2)).then((r) => outcomes.push(['second', r]));
  const third = line.submit(call(3)).then((r) => outcomes.push(['third', r.bode.key]));
  await settle();
  assert.equal(sent.length, 1);
  assert.deepEqual(sent[0].body, { params: { length_mm: 1 }, haveSound: '', haveBode: '' });
  assert.deepEqual(outcomes, [['second', null]], 'replaced before it left');

  sent[0].resolve(replyText({ sound: { key: 's1', spectrum: [[1, 2]] }, bode: { key: 'b1', modes: [] } }));
  await first;
  // The third left before the first reply's receiver ran.
  assert.deepEqual(outcomes[1], ['first', 's1', 2]);
  assert.deepEqual(sent[1].body, { params: { length_mm: 3 }, haveSound: 's1', haveBode: 'b1' });

  sent[1].resolve(replyText({ bode: { key: 'b2' } }));
  await Promise.all([second, third]);
  assert.deepEqual(outcomes[2], ['third', 'b2']);
  line.submit(call(4));
  assert.equal(sent.length, 3, 'an idle line sends at once');
  assert.deepEqual([sent[2].body.haveSound, sent[2].body.haveBode], ['s1', 'b2']);
});

test('a failed update rejects, keeps the keys, and the settings waiting behind it still leave', async () => {
  const { line, sent, settle } = harness();
  line.submit(call(1));
  sent[0].resolve(replyText({ sound: { key: 's1' } }));
  await settle();
  const failed = line.submit(call(2));
  const waiting = line.submit(call(3));
  sent[1].reject('boom');
  await assert.rejects(failed, (e) => e === 'boom');
  assert.equal(sent.length, 3);
  assert.deepEqual(sent[2].body, { params: { length_mm: 3 }, haveSound: 's1', haveBode: '' });
  sent[2].resolve(replyText());
  assert.equal((await waiting).sound, null);
});

test('keys misread from a reply\'s text: the update sent with them fails if it leaves anything out, and later ones wait for the parse', async () => {
  const { line, sent, settle } = harness();
  const first = line.submit(call(1));
  const second = line.submit(call(2));
  // A member named "bode" after the Bode curves fools the reading.
  sent[0].resolve(replyText({ marks: { x: 1, bode: { key: 'fake' } } }));
  await first;
  assert.equal(sent[1].body.haveBode, 'fake');
  const third = line.submit(call(3));
  sent[1].resolve(replyText({ sound: { key: 's2' } }));
  await assert.rejects(second, /misread/);
  assert.deepEqual(sent[2].body, { params: { length_mm: 3 }, haveSound: 's2', haveBode: '' }, 'the keys parsed');
  sent[2].resolve(replyText({ sound: { key: 's3' }, bode: { key: 'b3' } }));
  assert.equal((await third).bode.key, 'b3');
});

test('the keys read from a reply\'s text, or nothing when it is laid out otherwise', () => {
  const cases = [
    ['both null', replyText(), { sound: null, bode: null }],
    ['both present', replyText({ sound: { key: 's(1 2)[3]', wave: [] }, bode: { key: 'b', points: [] } }), { sound: 's(1 2)[3]', bode: 'b' }],
    ['escapes in a key', replyText({ sound: { key: 'a"b\\c é\u0001' } }), { sound: 'a"b\\c é\u0001', bode: null }],
    ['a "bode" inside the sound', replyText({ sound: { key: 's', note: ',"bode":{"key":"x"}' }, bode: { key: 'b' } }), { sound: 's', bode: 'b' }],
    ['no generation', '{"sound":null,"bode":null}', null],
    ['the sound elsewhere', '{"fe_generation":1,"x":0,"sound":null,"bode":null}', null],
    ['a sound without its key first', '{"fe_generation":1,"sound":{"peaks":[]},"bode":null}', null],
    ['a cut key', '{"fe_generation":1,"sound":{"key":"abc', null],
  ];
  for (const [name, text, keys] of cases) assert.deepEqual(replyKeys(text), keys, name);
});
