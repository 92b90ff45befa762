// Bode panel: amplitude and phase of the response at the point of strike,
// the total and one curve per counted mode, on a shared logarithmic axis.
import { bind, colourKey, fix0, fix1, subLabel } from '../ui.js';
import { palette } from '../palette.js';
import { drawMarks, makePlot } from '../plots/plot.js';
import { modeColour } from '../plots/scales.js';
import { bodeHover } from '../plots/columns.js';
import { store } from '../state.js';
import { countLabels } from './mode-counting.js';
import { markStale, missingModes, reply, statusLine, wp } from './results.js';

const bode = () => reply()?.bode;
const hasPoints = () => Boolean(bode()?.pointCount);

/** Below this strike amplitude a mode takes no part in the response (as the back end rules). */
const STILL_AMP = 1e-9;

/**
 * Why the response has no point: no modes at all, no mode of the table
 * counted, a point of strike that no mode moves (a support), or counted modes
 * that the strike leaves still or that lie outside the response's range.
 */
function silence() {
  const missing = missingModes();
  if (missing) return missing;
  const excluded = new Set(wp().excluded);
  if (countLabels(reply(), wp(), store.isCurved()).every((label) => excluded.has(label))) {
    return { error: false, text: 'Aucun mode compté : cocher des modes dans le tableau des modes.' };
  }
  if (reply().fe.every((row) => !(Math.abs(row.amp) > STILL_AMP))) {
    return { error: false, text: 'Le point de frappe est sur un appui : il ne bouge pas.' };
  }
  return { error: false, text: 'Aucun des modes comptés ne répond à la frappe entre 1 Hz et 20 kHz.' };
}

export const bodePanel = {
  key: () =>
    [
      reply()?.valid ?? 'none',
      reply() && (hasPoints() || silence().text),
      (bode()?.modes ?? []).map((m) => m.label).join(','),
    ].join('|'),
  build(el) {
    markStale(el);
    if (!reply()?.valid) return;
    el.append(subLabel('déplacement au point de frappe, dans la direction de frappe, pour une force unité'));
    if (!hasPoints()) {
      el.append(statusLine(silence()));
      return;
    }
    const modes = bode().modes;
    const series = [{ color: palette.ink, width: 1.8 }, ...modes.map((m, i) => ({ color: modeColour(m.label, i), width: 1 }))];
    const amplitude = makePlot({
      height: 240,
      grow: 0.42,
      series,
      xLog: true,
      yInclude: [-80, 0],
      yFloor: -120,
      yLabel: 'amplitude [dB]',
      sync: 'bode',
      hover: (x, v) => bodeHover(modes, x, v, 'dB', fix1),
      draw: (u, ctx) => drawMarks(u, ctx, reply().bode_marks, 0, palette.warm, 3),
    });
    const phase = makePlot({
      height: 210,
      grow: 0.34,
      series,
      xLog: true,
      yInclude: [-180, 0],
      xLabel: 'f [Hz]',
      yLabel: 'phase [°]',
      sync: 'bode',
      hover: (x, v) => bodeHover(modes, x, v, '°', fix0),
    });
    el.append(
      amplitude.el,
      phase.el,
      colourKey([
        [palette.ink, 'réponse totale'],
        [palette.cyan, 'modes axe 1 / plan xy'],
        [palette.warm, 'modes axe 2 / selon z'],
        [palette.violet, 'torsion, traction'],
      ]),
      subLabel('modes comptés : cases du tableau des modes'),
    );
    let drawnKey = null;
    bind(() => {
      const data = bode();
      if (!data || data.key === drawnKey) return;
      drawnKey = data.key;
      amplitude.set(data.columns.amplitude);
      phase.set(data.columns.phase);
    });
  },
};
