// Number formats shared by every readout, number box and plot axis: one
// format for the whole page, whatever the locale of the machine (a point
// before the decimals, no thousands separator).
// Fixed point relies on Number.prototype.toFixed, which rounds the exact binary
// value of the number and takes halves away from zero.

/** What a readout shows for a value that is not finite. */
export const NOT_FINITE = '—';

const stripZeros = (text) => (text.includes('.') ? text.replace(/\.?0+$/, '') : text);

/** Drops the minus of a value that rounds to zero: "-0.0" reads "0.0". */
const unsignedZero = (text) => (/^-[0.]+$/.test(text) ? text.slice(1) : text);

/** The page's exponent form: two decimals, as the number box writes it. */
const exponent = (x) => x.toExponential(2);

/**
 * From a million on, a fixed-point readout would be a long row of digits (and
 * JavaScript's own exponent form from 1e21 on): it takes the exponent form.
 */
const FIXED_LIMIT = 1e6;

/** Fixed point with n decimals; "—" when not finite, never "-0"; exponent form from a million on. */
export function fixed(x, n) {
  if (!Number.isFinite(x)) return NOT_FINITE;
  return Math.abs(x) >= FIXED_LIMIT ? exponent(x) : unsignedZero(x.toFixed(n));
}

/** The number-box rule: about four significant digits, exponent form outside [0.001, 100000). */
export function fmtNumber(x, integer = false) {
  if (!Number.isFinite(x)) return NOT_FINITE;
  if (integer) return Math.abs(x) >= FIXED_LIMIT ? exponent(x) : String(Math.floor(x + 0.5) + 0);
  if (x === 0) return '0';
  const a = Math.abs(x);
  if (a >= 100000 || a < 0.001) return exponent(x);
  const d = Math.max(0, 3 - Math.floor(Math.log10(a)));
  return stripZeros(x.toFixed(Math.min(d, 6)));
}

/**
 * Two significant digits, the zeros that are significant kept (1.02 reads
 * "1.0", 0.1046 "0.10"); exponent form outside [0.001, 100000), as in the
 * number box.
 */
export function twoDigits(x) {
  if (!Number.isFinite(x)) return NOT_FINITE;
  if (x === 0) return '0.0';
  const rounded = Number(x.toPrecision(2));
  const a = Math.abs(rounded);
  if (a >= 100000 || a < 0.001) return x.toExponential(1);
  const power = Number(rounded.toExponential().split('e')[1]);
  return rounded.toFixed(Math.max(0, 1 - power));
}

export const fix0 = (x) => fixed(x, 0);
export const fix1 = (x) => fixed(x, 1);
export const fix2 = (x) => fixed(x, 2);
export const fix3 = (x) => fixed(x, 3);

/** A difference with an explicit "+" for zero and above. */
export function signed(x, n) {
  if (!Number.isFinite(x)) return NOT_FINITE;
  return (x >= 0 ? '+' : '') + (Math.abs(x) >= FIXED_LIMIT ? exponent(x) : x.toFixed(n));
}

/** Exponent form without decimals in the mantissa, e.g. 3e-4. */
export const exp0 = (x) => (Number.isFinite(x) ? x.toExponential(0) : NOT_FINITE);

/**
 * The text of an axis tick on a linear axis whose ticks stand `step` apart:
 * as many decimals as the step needs, so 0.5 steps read 0.0, 0.5, 1.0.
 */
export function tickText(v, step) {
  let decimals = 0;
  while (decimals < 20 && Math.abs(step * 10 ** decimals - Math.round(step * 10 ** decimals)) > 1e-6 * step * 10 ** decimals) decimals++;
  return fixed(Math.abs(v) < step / 1e6 ? 0 : v, decimals);
}
