// Properties panel: the section's facts, the short-beam caution and the
// drawing of the section with its axes, strike, rose and struck point's path.
import { bind, calloutBox, colourKey, factList, fix1, fix3, onFrame } from '../ui.js';
import { palette } from '../palette.js';
import { store } from '../state.js';
import { makeSectionCanvas } from '../section/canvas.js';
import { sectionDrawing } from '../section/drawing.js';
import { fix4, fix5, invalidSectionCallout, reply, shown, wp } from './results.js';

const degrees = (rad) => (rad * 180) / Math.PI;

function facts() {
  const r = reply();
  const p = r.props;
  return [
    ['aire', `${shown(fix4, p.area)} mm²`],
    ['Ip · J ≈', `${shown(fix4, p.ip)} · ${shown(fix4, p.j)} mm⁴`],
    ['I₁, axe 1 · note basse', `${shown(fix5, p.i1)} mm⁴ à ${shown(fix1, degrees(p.theta1))}°`],
    ['I₂, axe 2 · note haute', `${shown(fix5, p.i2)} mm⁴ à ${shown(fix1, degrees(p.theta1) + 90)}°`],
    ['f₂/f₁ = √(I₂/I₁)', shown(fix4, Math.sqrt(p.i2 / p.i1))],
    ['épaisseur', `${shown(fix3, p.extent_min)} à ${shown(fix3, p.extent_max)} mm`],
    ['L / épaisseur', shown(fix1, r.length_mm / p.extent_max)],
  ];
}

export const propertiesPanel = {
  key: () => `${reply()?.valid ?? 'none'}|${store.isCurved()}`,
  build(el) {
    const r = reply();
    if (!r) return;
    if (!r.valid) {
      el.append(invalidSectionCallout());
      return;
    }
    const curved = store.isCurved();
    const caution = calloutBox(false, 'Poutre courte (L/h < 10) : lire la colonne Timoshenko.');
    bind(() => {
      caution.hidden = store.isCurved() || !(wp().length_mm / reply().props.extent_max < 10);
    });
    const canvas = makeSectionCanvas(280);
    onFrame(() => canvas.draw(sectionDrawing(reply(), wp(), store.isCurved())));
    el.append(
      factList(facts),
      caution,
      canvas.el,
      colourKey([
        [palette.steel, 'section'],
        [palette.cyan, 'axe 1 · note basse'],
        [palette.warm, 'axe 2 · note haute'],
        [palette.ink, 'frappe'],
        ...(curved ? [[palette.violet, 'plan du vibrel']] : []),
        [palette.inkSoft, curved ? 'point frappé, 2 périodes' : 'bout du vibrel, 2 périodes'],
        [palette.faint, 'rosace √I(θ), suit f(θ)'],
      ]),
    );
  },
};
