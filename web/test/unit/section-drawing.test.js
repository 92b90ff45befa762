import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gridLabel, niceStep, sectionDrawing, sectionFrame } from '../../src/section/drawing.js';

const square = [[-1, -1], [1, -1], [1, 1], [-1, 1]];
const reply = (overrides = {}) => ({
  valid: true,
  polygon: square,
  props: { centroid: [0, 0], theta1: 0, extent_max: 2 },
  rose: Array(181).fill(1),
  doublet: [],
  ...overrides,
});
const params = { strike_deg: 90, section_angle_deg: 30, t: 0 };

test('grid steps are 1, 2, 5 or 10 times a power of ten; labels drop what rounding leaves of zero', () => {
  const cases = [[0.012, 0.01], [0.03, 0.02], [0.4, 0.5], [0.9, 1], [14, 10], [2.4, 2]];
  for (const [v, step] of cases) assert.ok(Math.abs(niceStep(v) - step) < 1e-12, `${v}`);
  assert.equal(gridLabel(1e-17, 0.2), '0.0');
  assert.equal(gridLabel(-0.4, 0.2), '-0.4');
  assert.equal(gridLabel(20, 10), '20');
});

test('items: outline, both axes, the rose, the strike arrow; the plane only when curved', () => {
  const straight = sectionDrawing(reply(), params, false);
  assert.deepEqual(straight.map((i) => i.kind), ['polygon', 'line', 'line', 'line', 'arrow']);
  const curved = sectionDrawing(reply(), params, true);
  assert.deepEqual(curved.map((i) => i.kind), ['polygon', 'line', 'line', 'line', 'line', 'arrow']);
  // The plane runs along −section_angle_deg, 1.2 R each side of the centroid.
  const [a, b] = curved[3].pts;
  assert.ok(Math.abs(Math.atan2(b[1] - a[1], b[0] - a[0]) + Math.PI / 6) < 1e-12);
  assert.ok(Math.abs(Math.hypot(b[0], b[1]) - 1.2 * 1.2) < 1e-12);
  // Equal principal moments: the rose is a circle of radius R.
  for (const [x, y] of straight[3].pts) assert.ok(Math.abs(Math.hypot(x, y) - 1.2) < 1e-12);
  // The arrow points at the centroid from the strike's side.
  assert.deepEqual(straight[4].pts.map((p) => p.map((v) => Number(v.toFixed(9)))), [[0, 1.56], [0, 0.18]]);
  assert.deepEqual(sectionDrawing(reply({ valid: false }), params, false), []);
  assert.deepEqual(sectionDrawing(null, params, false), []);
});

test('the struck point follows two periods of the doublet and stays within R', () => {
  const doublet = [
    { freq: 100, amp: 3, tau: null, dir: [1, 0] },
    { freq: 101, amp: 3, tau: 0.5, dir: [0, 1] },
  ];
  const items = sectionDrawing(reply({ props: { centroid: [1, 2], theta1: 0, extent_max: 2 }, doublet }), params, false);
  const path = items.at(-1);
  assert.equal(path.kind, 'points');
  assert.equal(path.pts.length, 400);
  const R = 1.2;
  const distances = path.pts.map(([x, y]) => Math.hypot(x - 1, y - 2));
  assert.ok(Math.max(...distances) <= R + 1e-12);
  assert.ok(Math.abs(Math.max(...distances) - R) < 1e-9, 'pulled in so the farthest point lies on R');
});

test('the frame centres the bounds with equal scales and y up', () => {
  const frame = sectionFrame([{ pts: [[0, 0], [4, 2]] }], 254, 234);
  // g = 0.92 · min(200 / 4, 200 / 2) = 46 px per mm.
  assert.equal(frame.g, 46);
  const [x, y] = frame.toPx([2, 1]);
  assert.deepEqual([x, y], [44 + 200 / 2, 10 + 200 / 2]);
  const [, yHigh] = frame.toPx([2, 2]);
  assert.ok(yHigh < y);
  assert.equal(sectionFrame([{ pts: [] }], 254, 234), null);
});
