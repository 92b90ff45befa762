import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseBoxValue, positionToValue, valueToPosition } from '../../src/ui/slider-map.js';

test('value to track position, linear and logarithmic, clamped to the track', () => {
  const cases = [
    [1.414, { min: 0.2, max: 10, log: true }, 500],
    [0.2, { min: 0.2, max: 10, log: true }, 0],
    [10, { min: 0.2, max: 10, log: true }, 1000],
    [2500, { min: 1, max: 1000, log: true }, 1000],
    [0.05, { min: 1, max: 1000, log: true }, 0],
    [0, { min: -90, max: 90 }, 500],
    [0.5, { min: 0, max: 1 }, 500],
    [-5, { min: 0, max: 1 }, 0],
  ];
  for (const [value, opts, position] of cases) assert.equal(valueToPosition(value, opts), position, `${value}`);
});

test('track position to value', () => {
  assert.ok(Math.abs(positionToValue(500, { min: 0.2, max: 10, log: true }) - Math.sqrt(2)) < 1e-12);
  assert.equal(positionToValue(0, { min: 1, max: 1000, log: true }), 1);
  assert.ok(Math.abs(positionToValue(1000, { min: 1, max: 1000, log: true }) - 1000) < 1e-9);
  assert.equal(positionToValue(250, { min: 16, max: 480 }), 132);
  assert.equal(positionToValue(501, { min: 3, max: 12, integer: true }), 8);
});

test('every track position survives a round trip through its value', () => {
  const opts = [{ min: 1e-6, max: 0.1, log: true }, { min: -10, max: 10 }, { min: 20, max: 20000, log: true }];
  for (const o of opts) {
    for (let p = 0; p <= 1000; p += 37) assert.equal(valueToPosition(positionToValue(p, o), o), p);
  }
});

test('number-box texts: comma, empty box, garbage, clamping and whole numbers', () => {
  const lin = { min: 0.2, max: 10 };
  const cases = [
    ['0,25', { min: 0, max: 1 }, 0.25],
    ['', lin, 0.2],
    ['abc', lin, null],
    ['1e400', lin, null],
    ['0.05', { min: 1, max: 1000, unclamped: true }, 0.05],
    ['2500', { min: 1, max: 1000, unclamped: true }, 2500],
    ['2500', { min: 1, max: 1000 }, 1000],
    ['7.6', { min: 3, max: 12, integer: true }, 8],
    [' 3,5 ', { min: 0, max: 10 }, 3.5],
  ];
  for (const [text, opts, value] of cases) assert.equal(parseBoxValue(text, opts), value, JSON.stringify(text));
});
