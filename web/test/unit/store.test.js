import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createStore } from '../../src/store.js';

/**
 * A store whose commands are answered by hand: each call parks a deferred
 * promise; frames run when the test says so.
 */
function harness() {
  const calls = [];
  const frames = [];
  const errors = [];
  const feHandlers = [];
  const park = (name) => (params, ...keys) =>
    new Promise((resolve, reject) => calls.push({ name, params: structuredClone(params), keys, resolve, reject }));
  const store = createStore({
    update: park('update'),
    motion: park('motion'),
    requestFrame: (callback) => frames.push(callback),
    logError: (...args) => errors.push(args),
    listenFeSolved: async (handler) => feHandlers.push(handler),
  });
  store.initStore({ initial: { form: 'Straight', length_mm: 90, tune_mode: 0, target_hz: 1788, nested: [1, 2] } });
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  const runFrame = async () => {
    const pending = frames.splice(0);
    for (const callback of pending) callback();
    await settle();
  };
  const pending = (name) => calls.filter((c) => c.name === name && !c.done);
  const answer = async (name, reply) => {
    const call = pending(name)[0];
    call.done = true;
    call.resolve(reply);
    await settle();
  };
  const fail = async (name, error) => {
    const call = pending(name)[0];
    call.done = true;
    call.reject(error);
    await settle();
  };
  return { store, calls, frames, errors, feHandlers, runFrame, answer, fail, pending };
}

// A reply with a finite-element solution held, whose cycle asks for its motion.
const reply = (extra = {}) => ({ sound: null, bode: null, tune_mode: 0, fe_generation: 1, ...extra });

test('the working settings are a deep copy of the defaults', () => {
  const { store } = harness();
  store.workingParams.nested.push(3);
  assert.deepEqual(store.startupData.initial.nested, [1, 2]);
  assert.equal(store.isCurved(), false);
  store.workingParams.form = 'Arc';
  assert.equal(store.isCurved(), true);
});

test('ten changes within one frame send one update with the last values', async () => {
  const h = harness();
  for (let i = 1; i <= 10; i++) h.store.setParam('length_mm', i);
  assert.equal(h.frames.length, 1);
  await h.runFrame();
  assert.equal(h.calls.length, 1);
  assert.equal(h.calls[0].params.length_mm, 10);
});

test('changes while a cycle is in flight hand the latest values over once per frame; a hand-over that later values replaced draws nothing', async () => {
  const h = harness();
  const seen = [];
  h.store.onResults(() => seen.push(h.store.workingParams.length_mm));
  h.store.scheduleUpdate();
  await h.runFrame();
  for (const length of [50, 60, 70]) {
    h.store.setParam('length_mm', length);
    h.store.setParam('length_mm', length + 1);
    await h.runFrame();
  }
  assert.deepEqual(h.calls.map((c) => c.params.length_mm), [90, 51, 61, 71]);
  await h.answer('update', reply());
  await h.answer('motion', null);
  // The transport sent the last settings in place of the two before them.
  await h.answer('update', null);
  await h.answer('update', null);
  assert.equal(h.pending('motion').length, 0);
  await h.answer('update', reply());
  assert.equal(h.pending('motion')[0].params.length_mm, 71);
  await h.answer('motion', null);
  assert.equal(seen.length, 2);
  assert.deepEqual(h.errors, []);
  assert.equal(h.frames.length, 0, 'idle afterwards');
});

test('the next settings leave while a reply and its motion are awaited; an older motion never overwrites a newer one', async () => {
  const h = harness();
  const seen = [];
  h.store.onResults((r) => seen.push(r.fe_generation));
  h.store.scheduleUpdate();
  await h.runFrame();
  h.store.setParam('length_mm', 80);
  await h.runFrame();
  assert.equal(h.pending('update')[1].params.length_mm, 80, 'handed over before the reply');
  await h.answer('update', reply({ fe_generation: 1 }));
  assert.equal(h.pending('motion').length, 1);
  await h.answer('update', reply({ fe_generation: 2 }));
  assert.equal(h.pending('motion').length, 2);
  // The second cycle's motion comes first: the first's is dropped when it comes.
  const [first, second] = h.pending('motion');
  second.done = true;
  second.resolve({ key: 'm2' });
  await new Promise((resolve) => setImmediate(resolve));
  await h.answer('motion', { key: 'm1' });
  assert.deepEqual(h.store.lastMotion, { key: 'm2' });
  assert.equal(h.store.motionKey, 'm2');
  assert.equal(h.store.lastResult.fe_generation, 2);
  assert.deepEqual(seen, [2]);
  assert.equal(first.done, true);
});

test('a cycle keeps sound and Bode data the reply leaves out, and sends back the motion key it holds', async () => {
  const h = harness();
  const seen = [];
  h.store.onResults((r) => seen.push(r));
  const sound = { key: 's1' };
  const bode = { key: 'b1' };
  h.store.scheduleUpdate();
  await h.runFrame();
  await h.answer('update', reply({ sound, bode }));
  assert.deepEqual(h.pending('motion')[0].keys, ['']);
  await h.answer('motion', { key: 'm1' });
  assert.equal(h.store.motionKey, 'm1');

  h.store.scheduleUpdate();
  await h.runFrame();
  await h.answer('update', reply());
  assert.deepEqual(h.pending('motion')[0].keys, ['m1']);
  await h.answer('motion', null);
  assert.equal(h.store.lastResult.sound, sound);
  assert.equal(h.store.lastResult.bode, bode);
  assert.deepEqual(h.store.lastMotion, { key: 'm1' });
  assert.equal(seen.length, 2, 'a null motion still runs the listeners');
});

test('a reply without a solution yet draws at once without asking for a motion; the cycle of its announcement asks', async () => {
  const h = harness();
  const seen = [];
  h.store.onResults((r) => seen.push(r.fe_generation));
  await h.store.onFeSolved(() => {});
  h.store.scheduleUpdate();
  await h.runFrame();
  await h.answer('update', reply({ fe_generation: 0, solving: true }));
  assert.equal(h.calls.filter((c) => c.name === 'motion').length, 0);
  assert.deepEqual(seen, [0]);
  assert.equal(h.store.lastMotion, null);
  h.feHandlers[0]('1');
  await h.runFrame();
  await h.answer('update', reply({ fe_generation: 1 }));
  assert.deepEqual(h.pending('motion')[0].keys, ['']);
  await h.answer('motion', { key: 'm1' });
  assert.deepEqual(seen, [0, 1]);
  assert.deepEqual(h.store.lastMotion, { key: 'm1' });
});

test('motion carries the reply\'s tuning mode, a target of at least 1 Hz and edits made meanwhile', async () => {
  const h = harness();
  h.store.workingParams.target_hz = 0;
  h.store.scheduleUpdate();
  await h.runFrame();
  h.store.workingParams.length_mm = 42;
  await h.answer('update', reply({ tune_mode: 3 }));
  const motion = h.pending('motion')[0];
  assert.equal(motion.params.tune_mode, 3);
  assert.equal(motion.params.target_hz, 1);
  assert.equal(motion.params.length_mm, 42);
});

test('a tuning mode picked or opened while the cycle was in flight is kept, even one equal to the mode sent', async () => {
  // The cycle sends mode 4; the reply clamps it to 2.
  const cases = [
    ['nothing written meanwhile', () => {}, 2],
    ['a pick of another mode', (store) => store.setParam('tune_mode', 5), 5],
    ['a pick of the mode sent', (store) => store.setParam('tune_mode', 4), 4],
    ['a file opened with the mode sent', (store) => store.loadParams({ tune_mode: 4, modes: 20 }), 4],
  ];
  for (const [name, write, kept] of cases) {
    const h = harness();
    h.store.workingParams.tune_mode = 4;
    h.store.scheduleUpdate();
    await h.runFrame();
    write(h.store);
    await h.answer('update', reply({ tune_mode: 2 }));
    assert.equal(h.store.workingParams.tune_mode, kept, name);
    assert.equal(h.pending('motion')[0].params.tune_mode, kept, name);
  }
});

test('opened settings replace every field but show_3d, restart the animations and schedule one cycle', async () => {
  const h = harness();
  Object.assign(h.store.workingParams, { show_3d: false, t: 12.5 });
  h.store.loadParams({ form: 'Helix', length_mm: 61, nested: [7], show_3d: true, t: 3, tune_mode: 1, target_hz: 1700 });
  assert.deepEqual(h.store.workingParams, { form: 'Helix', length_mm: 61, tune_mode: 1, target_hz: 1700, nested: [7], show_3d: false, t: 0 });
  assert.equal(h.frames.length, 1);
  await h.runFrame();
  assert.equal(h.pending('update')[0].params.length_mm, 61);
});

test('a rejected update logs "update failed", sends no motion and leaves the last result', async () => {
  const h = harness();
  const seen = [];
  h.store.onResults((r) => seen.push(r));
  h.store.scheduleUpdate();
  await h.runFrame();
  await h.fail('update', 'boom');
  assert.equal(h.pending('motion').length, 0);
  assert.equal(h.calls.filter((c) => c.name === 'motion').length, 0);
  assert.deepEqual(h.errors, [['update failed', 'boom']]);
  assert.equal(h.store.lastResult, null);
  assert.equal(seen.length, 0);
  h.store.scheduleUpdate();
  assert.equal(h.frames.length, 1, 'the next change starts a new cycle');
});

test('a rejected motion keeps the stored reply but runs no listener', async () => {
  const h = harness();
  const seen = [];
  h.store.onResults((r) => seen.push(r));
  h.store.scheduleUpdate();
  await h.runFrame();
  const r = reply({ sound: { key: 's' } });
  await h.answer('update', r);
  await h.fail('motion', 'no');
  assert.equal(h.store.lastResult, r);
  assert.equal(seen.length, 0);
  assert.equal(h.errors.length, 1);
});

test('"fe-solved" schedules a cycle and calls back, also during a cycle', async () => {
  const h = harness();
  const fetched = [];
  await h.store.onFeSolved((generation) => fetched.push(generation));
  h.store.scheduleUpdate();
  await h.runFrame();
  h.feHandlers[0]('1');
  assert.deepEqual(fetched, ['1'], 'called back with the event\'s generation');
  await h.runFrame();
  assert.equal(h.pending('update').length, 2, 'the event hands the settings over again');
  await h.answer('update', reply());
  await h.answer('motion', null);
  assert.equal(h.frames.length, 0);
});

test('results are current only when solved for the form on screen', async () => {
  const h = harness();
  assert.equal(h.store.resultsCurrent(), false);
  const cycle = async (solving) => {
    h.store.scheduleUpdate();
    await h.runFrame();
    await h.answer('update', reply({ solving }));
    await h.answer('motion', null);
  };
  await cycle(false);
  assert.equal(h.store.resultsCurrent(), true);
  // A form switch: the reply in hand answered the former form.
  h.store.workingParams.form = 'Arc';
  assert.equal(h.store.resultsCurrent(), false);
  await cycle(true);
  assert.equal(h.store.resultsCurrent(), false);
  // An edit while the update is in flight: the reply answers the form it was sent with.
  h.store.scheduleUpdate();
  await h.runFrame();
  h.store.workingParams.form = 'Helix';
  await h.answer('update', reply({ solving: false }));
  await h.answer('motion', null);
  assert.equal(h.store.resultsCurrent(), false);
  await cycle(false);
  assert.equal(h.store.resultsCurrent(), true);
});
