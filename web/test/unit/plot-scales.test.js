import { test } from 'node:test';
import assert from 'node:assert/strict';
import { formatMm, logTickText, logTicks, modeColour, motionRanges, nearestMode, xRange, yRange } from '../../src/plots/scales.js';
import { bodeAsColumns, bodeColumns, bodeHover, waveColumns } from '../../src/plots/columns.js';
import { fix1 } from '../../src/ui/format.js';

test('logarithmic ticks: the 1, 2, 5 of each decade inside the range, written with k from 1000', () => {
  const cases = [
    [12, 18000, [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000]],
    [20, 10000, [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000]],
    [0.15, 3, [0.2, 0.5, 1, 2]],
    [100, 100, [100]],
    [0, 100, []],
    [300, 400, []],
  ];
  for (const [min, max, ticks] of cases) assert.deepEqual(logTicks(min, max), ticks, `${min}..${max}`);
  assert.deepEqual(logTicks(12, 18000).map(logTickText), ['20', '50', '100', '200', '500', '1k', '2k', '5k', '10k']);
});

test('y range: included span, floor, 4 % margin and the fall-backs for empty data', () => {
  const close = (a, b) => a.forEach((v, i) => assert.ok(Math.abs(v - b[i]) < 1e-9, `${a} vs ${b}`));
  close(yRange(-300, -10, { yInclude: [-80, 0], yFloor: -120 }), [-124.8, 4.8]);
  close(yRange(-0.5, 2, { yInclude: [-1, 1] }), [-1.12, 2.12]);
  close(yRange(null, null, { yInclude: [-80, 5] }), [-83.4, 8.4]);
  close(yRange(Infinity, -Infinity, {}), [-0.04, 1.04]);
  close(yRange(3, 3, {}), [2.96, 3.04]);
  close(yRange(2, 6, {}), [1.84, 6.16]);
});

test('x range: log axes span the data, time axes start at zero', () => {
  assert.deepEqual(xRange(12, 18000, { xLog: true }), [12, 18000]);
  assert.deepEqual(xRange(null, null, { xLog: true }), [1, 10]);
  assert.deepEqual(xRange(0.2, 2.5, { xFromZero: true }), [0, 2.5]);
  assert.deepEqual(xRange(null, null, { xFromZero: true }), [0, 1]);
});

test('mode colours follow the family and fade with the index down to 0.35', () => {
  assert.equal(modeColour('EL1 · axe 1', 0), 'rgba(14, 255, 212, 0.95)');
  assert.equal(modeColour('EL2 · plan xy', 1), 'rgba(14, 255, 212, 0.87)');
  assert.equal(modeColour('EL1 · selon z', 2), 'rgba(255, 182, 72, 0.79)');
  assert.equal(modeColour('EL1 · torsion', 20), 'rgba(180, 155, 255, 0.35)');
});

test('motion values: three decimals from 0.01 mm, exponent form below, 0 as "0"', () => {
  const cases = [[0, '0'], [0.0123, '0.012'], [-1.5, '-1.500'], [0.001234, '1.23e-3'], [-0.00999, '-9.99e-3']];
  for (const [v, text] of cases) assert.equal(formatMm(v), text);
});

test('Bode readout names the mode nearest in ratio, the first of equals', () => {
  const modes = [{ label: 'a', freq: 100 }, { label: 'b', freq: 400 }];
  assert.equal(nearestMode(modes, 200), 0);
  assert.equal(nearestMode(modes, 250), 1);
  assert.equal(nearestMode([], 250), -1);
  assert.equal(bodeHover(modes, 250, [-3.25, -10, -4.04], 'dB', fix1), '250.0 Hz · total -3.3 dB · b -4.0 dB');
  assert.equal(bodeHover([], 250, [null], '°', fix1), '250.0 Hz · total — °');
});

test('Bode columns carry hertz from the logarithms; the waveform splits into lows and highs', () => {
  const c = bodeColumns({ points: [[1, -3, -10], [3, -40, -170]], modes: [{ level: [-5, -50], phase: [0, -180] }] });
  assert.deepEqual(c.amplitude, [[10, 1000], [-3, -40], [-5, -50]]);
  assert.deepEqual(c.phase, [[10, 1000], [-10, -170], [0, -180]]);
  assert.deepEqual(waveColumns([[0, -1], [0, 1], [0.5, -0.2], [0.5, 0.3]]), [[0, 0.5], [-1, -0.2], [1, 0.3]]);
});

test('the Bode record as columns: typed where gapless, the x column moved once, the modes without their curves', () => {
  const { bode, buffers } = bodeAsColumns({
    key: 'k',
    points: [[1, -3, -10], [3, -40, -170]],
    modes: [{ label: 'a', freq: 50, level: [-5, null], phase: [0, -180] }],
  });
  assert.equal(bode.key, 'k');
  assert.equal(bode.pointCount, 2);
  assert.deepEqual(bode.modes, [{ label: 'a', freq: 50 }]);
  const [x, total, gapped] = bode.columns.amplitude;
  assert.ok(x instanceof Float64Array && total instanceof Float64Array);
  assert.deepEqual([Array.from(x), Array.from(total)], [[10, 1000], [-3, -40]]);
  assert.deepEqual(gapped, [-5, null], 'a gap stays a gap');
  assert.equal(bode.columns.phase[0], x);
  assert.deepEqual(bode.columns.phase.slice(1).map((c) => Array.from(c)), [[-10, -170], [0, -180]]);
  assert.equal(new Set(buffers).size, buffers.length);
  assert.equal(buffers.length, 4);
});

test('a band of numerical noise is flagged and drawn on the range of the bands that move', () => {
  const band = (peak) => [[-peak, -peak / 2], [peak / 2, peak]];
  const cases = [
    // [peaks, negligible flags, range]
    [[1e-16, 0.02, 0.01], [true, false, false], [-0.02, 0.02]],
    [[0.02, 0.01, 0.005], [false, false, false], [-0.02, 0.02]],
    [[0, 3e-9, 0.004], [true, true, false], [-0.004, 0.004]],
  ];
  for (const [peaks, negligible, range] of cases) {
    const found = motionRanges(peaks.map(band));
    assert.deepEqual(found.negligible, negligible, `${peaks}`);
    assert.deepEqual(found.range, range, `${peaks}`);
  }
});
