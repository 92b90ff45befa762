import { test } from 'node:test';
import assert from 'node:assert/strict';
import { minMaxPerPixel } from '../../src/plots/decimate.js';
import { spectrumColumns } from '../../src/plots/columns.js';

/** Per pixel column of the plot: its lowest and highest y, first and last x, by brute force. */
function columns(xs, ys, x0, x1, pixels) {
  const byColumn = new Map();
  xs.forEach((x, i) => {
    const c = Math.round(((x - x0) / (x1 - x0)) * pixels);
    const col = byColumn.get(c) ?? { low: Infinity, high: -Infinity, first: x, last: x };
    byColumn.set(c, { low: Math.min(col.low, ys[i]), high: Math.max(col.high, ys[i]), first: col.first, last: x });
  });
  return byColumn;
}

test('thinning keeps, in every pixel column, its lowest and highest point and where the line enters and leaves', () => {
  const n = 109000;
  const xs = Float64Array.from({ length: n }, (_, i) => (i * 20000) / n);
  // Noise with narrow peaks of a single sample, as a spectrum has.
  const ys = Float64Array.from(xs, (x, i) => (i % 997 === 0 ? 0 : -100 + 20 * Math.sin(x * 7.3) * Math.cos(i)));
  for (const pixels of [300, 1213, 2400]) {
    const [tx, ty] = minMaxPerPixel(xs, ys, 0, 20000, pixels);
    assert.ok(tx.length <= 4 * (pixels + 1), `${tx.length} points for ${pixels} pixels`);
    assert.ok(tx.every((x, i) => i === 0 || x > tx[i - 1]), 'x still ascending, no point twice');
    const index = new Map(Array.from(xs, (x, i) => [x, i]));
    assert.ok(tx.every((x, i) => ys[index.get(x)] === ty[i]), 'only points of the line');
    assert.deepEqual(columns(tx, ty, 0, 20000, pixels), columns(xs, ys, 0, 20000, pixels));
  }
});

test('thinning: short lines unchanged, points that are not finite kept, an empty range', () => {
  const xs = [0, 1, 2, 3];
  assert.deepEqual(minMaxPerPixel(xs, [4, 3, 2, 1], 0, 3, 100).map((c) => Array.from(c)), [xs, [4, 3, 2, 1]]);
  const [gx, gy] = minMaxPerPixel([0, 0.1, 0.2, 0.3, 0.4], [1, 2, NaN, 5, 3], 0, 0.4, 1);
  assert.deepEqual(Array.from(gx), [0, 0.1, 0.2, 0.3, 0.4]);
  assert.ok(Number.isNaN(gy[2]));
  assert.deepEqual(minMaxPerPixel([5, 5, 5], [1, 9, 2], 5, 5, 10).map((c) => Array.from(c)), [[5, 5, 5], [1, 9, 2]]);
});

test('spectrum columns: hertz and decibels as typed columns, a null level NaN', () => {
  const [hz, db] = spectrumColumns([[0, -120], [0.5, null], [1, -3.25]]);
  assert.ok(hz instanceof Float64Array && db instanceof Float64Array);
  assert.deepEqual(Array.from(hz), [0, 0.5, 1]);
  assert.deepEqual([db[0], Number.isNaN(db[1]), db[2]], [-120, true, -3.25]);
});
