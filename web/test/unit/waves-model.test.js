import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bandScale, drawnModes, modalDisplacements, waveDirections } from '../../src/waves/model.js';
import { twoDigits } from '../../src/ui/format.js';

const close = (a, b) => a.forEach((v, i) => assert.ok(Math.abs(v - b[i]) < 1e-12, `${a} vs ${b}`));

test('drawn modes: a non-zero coefficient and at most 20 kHz', () => {
  const fe = [{ freq: 100 }, { freq: 200 }, { freq: 20000 }, { freq: 20001 }, { freq: 300 }];
  assert.deepEqual(drawnModes(fe, [0.1, 0, 0.2, 0.3, null]), [0, 2]);
  assert.deepEqual(drawnModes(fe, [0, 0, 0, 0, 0]), []);
});

test('band directions: in-plane normal and z when curved, principal axes when straight', () => {
  const frame = [[0, 1, 0], [-1, 0, 0], [0, 0, 1]];
  const [d0, d1] = waveDirections(frame, true, 0);
  close(d0, [1, 0, 0]);
  close(d1, [0, 0, 1]);
  const straight = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];
  const [a0, a1] = waveDirections(straight, false, Math.PI / 2);
  close(a0, [0, 0, 1]);
  close(a1, [0, -1, 0]);
});

test('modal displacements along the bands and the summed scale', () => {
  const geometry = {
    nodes: [[0, 0, 0], [1, 0, 0]],
    frames: [[[1, 0, 0], [0, 1, 0], [0, 0, 1]]],
    shapes: [
      [0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0],
      [0, 0, 0, 0, 0, 0, 0, -1, 3, 0, 0, 0],
    ],
  };
  const b = modalDisplacements(geometry, [0, 1], [0.5, 2], false, 0);
  assert.deepEqual(b, [
    [[0, 1], [0, -2]],
    [[0, 0.5], [0, 6]],
  ]);
  assert.equal(bandScale(b[0]), 3);
  assert.equal(bandScale([]), 0);
  assert.equal(twoDigits(0.0012345), '0.0012');
  assert.equal(twoDigits(3.576), '3.6');
  assert.equal(twoDigits(null), '—');
});
