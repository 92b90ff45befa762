import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createSolvedGeometry } from '../../src/solved-geometry.js';

/** A shared geometry whose fetches are answered by hand. */
function harness() {
  const fetches = [];
  const errors = [];
  const geometry = createSolvedGeometry(
    () => new Promise((resolve, reject) => fetches.push({ resolve, reject })),
    (...args) => errors.push(args),
  );
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  return { geometry, fetches, errors, settle };
}

test('one fetch per solution however many panels and events ask, one at a time, and a later solution after it', async () => {
  const { geometry, fetches, settle } = harness();
  geometry.ask(0);
  assert.equal(fetches.length, 0, 'no solution yet');
  // The event, the 3-D view and the Waves panel all ask for solution 1.
  geometry.ask(1);
  geometry.ask(1);
  geometry.ask(1);
  assert.equal(fetches.length, 1);
  geometry.ask(2);
  geometry.ask(3);
  assert.equal(fetches.length, 1, 'never two in flight');
  fetches[0].resolve({ generation: 1 });
  await settle();
  assert.deepEqual(geometry.held(), { generation: 1 });
  assert.equal(fetches.length, 2, 'the latest solution asked for meanwhile');
  fetches[1].resolve({ generation: 3 });
  await settle();
  geometry.ask(2);
  geometry.ask(3);
  assert.equal(fetches.length, 2);
  assert.deepEqual(geometry.held(), { generation: 3 });
});

test('a fetch that brought the solution announced meanwhile is not repeated; a failed one is logged and the next solution asks again', async () => {
  const { geometry, fetches, errors, settle } = harness();
  geometry.ask(1);
  geometry.ask(2);
  fetches[0].resolve({ generation: 2 });
  await settle();
  assert.equal(fetches.length, 1);
  geometry.ask(3);
  fetches[1].reject('gone');
  await settle();
  assert.deepEqual(errors, [['fe_geometry failed', 'gone']]);
  assert.deepEqual(geometry.held(), { generation: 2 });
  geometry.ask(4);
  assert.equal(fetches.length, 3);
});
