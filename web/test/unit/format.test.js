import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exp0, fix0, fix1, fix2, fix3, fmtNumber, signed, tickText, twoDigits } from '../../src/ui/format.js';

test('fmtNumber follows the number-box rule', () => {
  const cases = [
    [0.6, false, '0.6'],
    [0, false, '0'],
    [100000, false, '1.00e+5'],
    [250000, false, '2.50e+5'],
    [99999.4, false, '99999'],
    [0.000999, false, '9.99e-4'],
    [0.0002, false, '2.00e-4'],
    [0.001, false, '0.001'],
    [0.00123, false, '0.00123'],
    [3.14159, false, '3.142'],
    [1788, false, '1788'],
    [-0.6, false, '-0.6'],
    [-250000, false, '-2.50e+5'],
    [2.5, false, '2.5'],
    [12.5, true, '13'],
    [-12.5, true, '-12'],
    [7.6, true, '8'],
    [-0.4, true, '0'],
  ];
  for (const [x, integer, text] of cases) assert.equal(fmtNumber(x, integer), text, `${x} integer=${integer}`);
});

test('fixed formats round halves away from zero on the exact value', () => {
  const cases = [
    [fix0, 1788.4, '1788'],
    [fix0, 2.5, '3'],
    [fix0, -2.5, '-3'],
    [fix1, 2.25, '2.3'],
    [fix1, -2.25, '-2.3'],
    [fix2, 0.5, '0.50'],
    [fix3, 1.5, '1.500'],
  ];
  for (const [format, x, text] of cases) assert.equal(format(x), text, `${format.name}(${x})`);
});

test('from a million on, readouts take the number box\'s exponent form, never JavaScript\'s own', () => {
  const cases = [
    [fix1, 999999.94, '999999.9'],
    [fix2, 1e6, '1.00e+6'],
    [fix0, -2.5e7, '-2.50e+7'],
    [fix1, 1e308, '1.00e+308'],
    [fix3, 1.7976931348623157e308, '1.80e+308'],
    [(x) => signed(x, 1), 1e308, '+1.00e+308'],
    [(x) => signed(x, 1), -3e21, '-3.00e+21'],
    [(x) => fmtNumber(x, true), 1e308, '1.00e+308'],
    [(x) => fmtNumber(x, true), 480, '480'],
  ];
  for (const [format, x, text] of cases) assert.equal(format(x), text, `${format}(${x})`);
});

test('twoDigits keeps two significant digits, its zeros included', () => {
  const cases = [
    [1.02, '1.0'],
    [0.1046, '0.10'],
    [0.0999, '0.10'],
    [9.96, '10'],
    [3.576, '3.6'],
    [-3.576, '-3.6'],
    [123, '120'],
    [98949, '99000'],
    [99949, '1.0e+5'],
    [0.0012345, '0.0012'],
    [0.001, '0.0010'],
    [0, '0.0'],
    [99999, '1.0e+5'],
    [123456, '1.2e+5'],
    [0.00099, '9.9e-4'],
    [1e308, '1.0e+308'],
    [NaN, '—'],
  ];
  for (const [x, text] of cases) assert.equal(twoDigits(x), text, `twoDigits(${x})`);
});

test('signed puts "+" before zero and positives, keeps the minus of negatives', () => {
  assert.equal(signed(0, 1), '+0.0');
  assert.equal(signed(3.21, 1), '+3.2');
  assert.equal(signed(-0.04, 1), '-0.0');
  assert.equal(signed(-12.345, 2), '-12.35');
});

test('exp0 writes one mantissa digit and the bare exponent', () => {
  assert.equal(exp0(0.0003), '3e-4');
  assert.equal(exp0(1e-4), '1e-4');
  assert.equal(exp0(25000), '3e+4');
});

test('no format prints a number that is not finite, nor a minus before zero', () => {
  const formats = [fix0, fix1, fix2, fix3, exp0, (x) => fmtNumber(x), (x) => fmtNumber(x, true), (x) => signed(x, 1)];
  for (const format of formats) {
    for (const x of [Infinity, -Infinity, NaN]) assert.equal(format(x), '—', `${format}(${x})`);
  }
  const cases = [
    [fix0, -0.3, '0'],
    [fix0, -0, '0'],
    [fix1, -0.04, '0.0'],
    [fix3, -0.0004, '0.000'],
    [fix1, -0.06, '-0.1'],
  ];
  for (const [format, x, text] of cases) assert.equal(format(x), text, `${format.name}(${x})`);
});

test('axis ticks take the decimals of their step, with a point and no thousands separator', () => {
  const cases = [
    [17500, 2500, '17500'],
    [1000, 2500, '1000'],
    [0.5, 0.5, '0.5'],
    [1, 0.5, '1.0'],
    [-0.25, 0.25, '-0.25'],
    [1e-16, 5e-17, '0.00000000000000010'],
    [-1e-22, 5e-17, '0.00000000000000000'],
    [-120, 20, '-120'],
  ];
  for (const [v, step, text] of cases) assert.equal(tickText(v, step), text, `${v} by ${step}`);
});
