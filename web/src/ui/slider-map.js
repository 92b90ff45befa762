// Mapping between a slider's value and its track position (0 .. SLIDER_STEPS).

export const SLIDER_STEPS = 1000;

const clamp = (x, lo, hi) => Math.min(hi, Math.max(lo, x));

/** Track position of a value; values outside the range sit at the track's ends. */
export function valueToPosition(value, { min, max, log = false }) {
  const c = clamp(value, min, max);
  const f = log ? Math.log(c / min) / Math.log(max / min) : (c - min) / (max - min);
  return Math.round(SLIDER_STEPS * f);
}

/** Value of a track position; whole numbers for integer sliders. */
export function positionToValue(position, { min, max, log = false, integer = false }) {
  const d = position / SLIDER_STEPS;
  const value = log ? min * (max / min) ** d : min + d * (max - min);
  return integer ? Math.round(value) : value;
}

/**
 * Reads a committed number-box text: the first comma counts as a decimal point,
 * an empty box reads as 0; returns null when the text is not a finite number.
 */
export function parseBoxValue(text, { min, max, unclamped = false, integer = false }) {
  const x = Number(text.replace(',', '.'));
  if (!Number.isFinite(x)) return null;
  const v = unclamped ? x : clamp(x, min, max);
  return integer ? Math.round(v) : v;
}
