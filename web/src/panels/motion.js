// Motion panel: the lowest and highest displacement of the observed point
// after the strike, one band per direction, cursors moving together.
import { bind, elt, fix1, fix3, fmtNumber, onFrame, subLabel } from '../ui.js';
import { palette } from '../palette.js';
import { store } from '../state.js';
import { makePlot } from '../plots/plot.js';
import { formatMm, motionRanges } from '../plots/scales.js';
import { markStale, missingModes, PENDING, reply, shown, statusLine, wp } from './results.js';

const AXES = [
  ['x', palette.cyan, 'rgba(14, 255, 212, 0.35)'],
  ['y', palette.warm, 'rgba(255, 182, 72, 0.35)'],
  ['z', palette.violet, 'rgba(180, 155, 255, 0.35)'],
];

const mm = (v) => (Number.isFinite(v) ? formatMm(v) : '—');

export const motionPanel = {
  // Plots are made once per state; a new motion only replaces their data.
  key: () => `${reply()?.valid ?? 'none'}|${Boolean(store.lastMotion?.t.length)}|${reply() && missingModes()?.text}`,
  build(el) {
    markStale(el);
    if (!reply()?.valid) return;
    // Without modes, a motion held from earlier settings is not this vibrel's.
    const missing = missingModes();
    if (missing || !store.lastMotion?.t.length) {
      el.append(statusLine(missing ?? PENDING));
      return;
    }
    el.append(
      subLabel(() => {
        const length = reply().developed_mm ?? reply().length_mm;
        return `impulsion ${fmtNumber(wp().impulse_mns)} mN·s (Frappe), point observé à ${shown(fix1, wp().observe_pos * length)} mm du talon (Animation)`;
      }),
      subLabel(() =>
        store.isCurved()
          ? "déplacement au point observé : x, y dans le plan du vibrel, z selon son axe d'enroulement"
          : 'déplacement au point observé : x le long du vibrel, y et z en travers',
      ),
    );
    const plots = AXES.map(([letter, colour, band]) => {
      const options = {
        height: 130,
        grow: 0.24,
        series: [
          { color: colour, width: 1 },
          { color: colour, width: 1 },
        ],
        band: { from: 1, to: 2, color: band },
        xFromZero: true,
        yLabel: `${letter} [mm]`,
        xLabel: letter === 'z' ? 't [s]' : undefined,
        sync: 'motion',
        hover: (x, v) => `t = ${shown(fix3, x)} s · ${letter} ${mm(v[0])} à ${mm(v[1])} mm`,
        timeCursor: () => wp().t,
      };
      const plot = makePlot(options);
      const note = elt('div', { class: 'hint' }, [`${letter} : négligeable devant les autres directions, tracé à leur échelle`]);
      el.append(plot.el, note);
      onFrame(plot.redraw);
      return { plot, options, note };
    });
    let drawn = null;
    bind(() => {
      const motion = store.lastMotion;
      if (motion === drawn) return;
      drawn = motion;
      const bands = AXES.map((axis, c) => [motion.lo.map((p) => p[c]), motion.hi.map((p) => p[c])]);
      const { negligible, range } = motionRanges(bands);
      plots.forEach(({ plot, options, note }, c) => {
        // The plot's y range reads its options at every scale: a flat band takes the others' range.
        options.yInclude = negligible[c] ? range : undefined;
        note.hidden = !negligible[c];
        plot.set([motion.t, ...bands[c]]);
      });
    });
  },
};
