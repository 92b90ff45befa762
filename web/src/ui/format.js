// Number formats shared by every readout and number box.
// Fixed point relies on Number.prototype.toFixed, which rounds the exact binary
// value of the number and takes halves away from zero.

const stripZeros = (text) => (text.includes('.') ? text.replace(/\.?0+$/, '') : text);

/** The number-box rule: about four significant digits, exponent form outside [0.001, 100000). */
export function fmtNumber(x, integer = false) {
  if (integer) return String(Math.floor(x + 0.5) + 0);
  if (x === 0) return '0';
  const a = Math.abs(x);
  if (a >= 100000 || a < 0.001) return x.toExponential(2);
  const d = Math.max(0, 3 - Math.floor(Math.log10(a)));
  return stripZeros(x.toFixed(Math.min(d, 6)));
}

export const fix0 = (x) => x.toFixed(0);
export const fix1 = (x) => x.toFixed(1);
export const fix2 = (x) => x.toFixed(2);
export const fix3 = (x) => x.toFixed(3);

/** A difference with an explicit "+" for zero and above. */
export const signed = (x, n) => (x >= 0 ? '+' : '') + x.toFixed(n);

/** Exponent form without decimals in the mantissa, e.g. 3e-4. */
export const exp0 = (x) => x.toExponential(0);
