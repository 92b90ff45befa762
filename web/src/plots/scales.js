// Pure helpers of the plots: scale ranges, logarithmic ticks and their texts,
// mode colours and the motion readout. No DOM, so they can be tested alone.
import { fixed } from '../ui/format.js';

/** The 1, 2 and 5 multiples of each decade that lie within [min, max], ascending. */
export function logTicks(min, max) {
  const ticks = [];
  if (!(min > 0) || !(max >= min) || !Number.isFinite(max)) return ticks;
  for (let n = Math.floor(Math.log10(min)); n <= Math.ceil(Math.log10(max)); n++) {
    for (const m of [1, 2, 5]) {
      // Built from the exact integer power for n ≥ 0, so 20 and 200 compare exactly.
      const v = n >= 0 ? m * 10 ** n : m / 10 ** -n;
      if (v >= min && v <= max) ticks.push(v);
    }
  }
  return ticks;
}

/** A frequency tick: the number, or thousands with "k" (2000 reads "2k"). */
export const logTickText = (v) => (v >= 1000 ? `${v / 1000}k` : String(v));

const finite = Number.isFinite;

/**
 * The y range: the data's extremes widened to hold `yInclude`, cut at
 * `yFloor`, then widened by 4 % of the span (of 1 when the span is empty).
 */
export function yRange(dataMin, dataMax, { yInclude, yFloor } = {}) {
  let lo = dataMin;
  let hi = dataMax;
  if (yInclude) {
    lo = Math.min(finite(dataMin) ? dataMin : yInclude[0], yInclude[0]);
    hi = Math.max(finite(dataMax) ? dataMax : yInclude[1], yInclude[1]);
  }
  if (yFloor !== undefined) lo = Math.max(lo, yFloor);
  if (!finite(lo) || !finite(hi)) [lo, hi] = yInclude ?? [0, 1];
  const pad = 0.04 * (hi > lo ? hi - lo : 1);
  return [lo - pad, hi + pad];
}

/** The x range of a logarithmic axis (data extremes) or of one that starts at 0. */
export function xRange(dataMin, dataMax, { xLog, xFromZero }) {
  if (xLog) return finite(dataMin) && finite(dataMax) && dataMin > 0 ? [dataMin, Math.max(dataMax, dataMin)] : [1, 10];
  if (xFromZero) return [0, finite(dataMax) && dataMax > 0 ? dataMax : 1];
  return [dataMin, dataMax];
}

const FAMILY_RGB = [
  [/axe 1|plan xy/, '14, 255, 212'],
  [/axe 2|selon z/, '255, 182, 72'],
];

/** The colour of a mode's curve: its family's hue, fading with its place in the list. */
export function modeColour(label, index) {
  const rgb = FAMILY_RGB.find(([pattern]) => pattern.test(label))?.[1] ?? '180, 155, 255';
  const opacity = Math.max(0.35, 0.95 - 0.08 * index);
  return `rgba(${rgb}, ${Number(opacity.toFixed(2))})`;
}

/** The share of the largest band's peak below which a band is numerical noise rather than motion. */
export const NEGLIGIBLE_SHARE = 1e-6;

/**
 * For bands of [lows, highs], the y range of the bands that move, and for
 * each band whether it is negligible against the largest: such a band is
 * drawn flat on the range of the others instead of blowing its noise up.
 */
export function motionRanges(bands) {
  const extremes = bands.map(([lo, hi]) => {
    let low = Infinity;
    let high = -Infinity;
    for (const v of lo) low = Math.min(low, v);
    for (const v of hi) high = Math.max(high, v);
    return [low, high];
  });
  const peaks = extremes.map(([low, high]) => Math.max(Math.abs(low), Math.abs(high)) || 0);
  const top = Math.max(...peaks);
  const negligible = peaks.map((p) => top > 0 && !(p > NEGLIGIBLE_SHARE * top));
  let range = null;
  extremes.forEach(([low, high], i) => {
    if (negligible[i]) return;
    range = range ? [Math.min(range[0], low), Math.max(range[1], high)] : [low, high];
  });
  return { negligible, range };
}

/** A motion value in millimetres: three decimals from 0.01, exponent form below. */
export function formatMm(v) {
  if (v === 0) return '0';
  return Math.abs(v) >= 0.01 ? fixed(v, 3) : v.toExponential(2);
}

/** The index of the mode nearest in ratio to x (the first of equals), or -1 without modes. */
export function nearestMode(modes, x) {
  let best = -1;
  let bestDistance = Infinity;
  modes.forEach((mode, i) => {
    const distance = Math.abs(Math.log(mode.freq / x));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  });
  return best;
}
