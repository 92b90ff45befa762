// Reply records turned into plot columns (x first, one column per series),
// and the Bode readout. No DOM, so they can be tested alone.
import { fix1 } from '../ui/format.js';
import { nearestMode } from './scales.js';
import { shown } from '../panels/readout.js';

/** The doublet's envelope and its mirror. */
export const envelopeColumns = (env) => [
  env.map((p) => p[0]),
  env.map((p) => p[1]),
  env.map((p) => (p[1] === null ? null : -p[1])),
];

/**
 * The spectrum's [hertz, decibels] points as two typed columns, which pass
 * between threads without a copy; a null level becomes NaN, which the plot leaves out.
 * @returns {[Float64Array, Float64Array]}
 */
export function spectrumColumns(points) {
  const hz = new Float64Array(points.length);
  const db = new Float64Array(points.length);
  points.forEach(([x, y], i) => {
    hz[i] = x;
    db[i] = y ?? NaN;
  });
  return [hz, db];
}

/** The waveform's entries alternate slice minimum and maximum: times, lows, highs. */
export function waveColumns(wave) {
  const lows = wave.filter((_, i) => i % 2 === 0);
  const highs = wave.filter((_, i) => i % 2 === 1);
  return [lows.map((p) => p[0]), lows.map((p) => p[1]), highs.map((p) => p[1])];
}

/** Both Bode plots' columns: x in hertz from the decimal logarithms, then the total and each mode. */
export function bodeColumns(data) {
  const x = data.points.map((p) => 10 ** p[0]);
  return {
    amplitude: [x, data.points.map((p) => p[1]), ...data.modes.map((m) => m.level)],
    phase: [x, data.points.map((p) => p[2]), ...data.modes.map((m) => m.phase)],
  };
}

/**
 * The Bode record with its curves as plot columns in place of its points and
 * the modes' levels and phases. Columns without a gap are typed, and pass
 * between threads without a copy; `buffers` lists them, the shared x column once.
 */
export function bodeAsColumns({ points, modes, ...rest }) {
  const columns = bodeColumns({ points, modes });
  const typed = (column) => (column.includes(null) ? column : Float64Array.from(column));
  const x = typed(columns.amplitude[0]);
  const plots = {
    amplitude: [x, ...columns.amplitude.slice(1).map(typed)],
    phase: [x, ...columns.phase.slice(1).map(typed)],
  };
  const buffers = [...plots.amplitude, ...plots.phase.slice(1)].filter((c) => c instanceof Float64Array).map((c) => c.buffer);
  return {
    bode: { ...rest, modes: modes.map(({ level, phase, ...mode }) => mode), pointCount: points.length, columns: plots },
    buffers,
  };
}

/** The Bode readout: the frequency, the total, and the mode nearest in ratio. */
export function bodeHover(modes, x, values, unit, format) {
  let text = `${shown(fix1, x)} Hz · total ${shown(format, values[0])} ${unit}`;
  const i = nearestMode(modes, x);
  if (i >= 0) text += ` · ${modes[i].label} ${shown(format, values[i + 1])} ${unit}`;
  return text;
}
