// Response panel: the beat of the doublet after the strike, its shares and
// the envelope of the two decaying partials with its mirror.
import { bind, factList, fix0, fix1, fix2, fix3, onFrame, subLabel } from '../ui.js';
import { palette } from '../palette.js';
import { store } from '../state.js';
import { makePlot } from '../plots/plot.js';
import { envelopeColumns } from '../plots/columns.js';
import { markStale, reply, shown, wp } from './results.js';

export const responsePanel = {
  key: () => `${reply()?.valid ?? 'none'}|${Boolean(reply()?.response)}`,
  build(el) {
    markStale(el);
    if (!reply()?.valid) return;
    el.append(
      subLabel(() => (store.isCurved() ? 'premiers modes des deux familles' : `mode ${reply().bending[0]?.name ?? ''} sur les deux axes`)),
    );
    if (!reply().response) return;
    const res = () => reply().response;
    const plot = makePlot({
      height: 220,
      grow: 0.45,
      series: [
        { color: palette.cyan, width: 1.5 },
        { color: palette.cyan, width: 1.5 },
      ],
      yInclude: [-1, 1],
      hover: (x, v) => `t = ${shown(fix3, x)} s · ${shown(fix3, v[0])}`,
      timeCursor: () => wp().t,
    });
    let drawn = null;
    el.append(
      factList(() => {
        const r = res();
        return [
          ['parts de la frappe', `${r.label1} ${shown(fix0, 100 * r.w1)} % · ${r.label2} ${shown(fix0, 100 * r.w2)} %`],
          ['battement', `${shown(fix1, r.beat)} Hz · ${shown(fix2, (100 * r.beat) / r.f1)} % de f₁`],
          ['à l\'oreille', r.verdict],
          ['profondeur à t = 0', `${shown(fix0, 100 * r.depth)} %`],
        ];
      }),
      plot.el,
    );
    // Every reply is a new record: its envelope replaces the data, a mere refresh does not.
    bind(() => {
      if (res() === drawn) return;
      drawn = res();
      plot.set(envelopeColumns(drawn.env));
    });
    onFrame(plot.redraw);
  },
};
