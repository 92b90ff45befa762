// The readouts of the milling block: the doublet of the chosen rank and the
// result of the last search.
import { fix0, fix1, fix2, fix3, signed } from '../ui/format.js';
import { shown } from './readout.js';

/** b − a, or NaN when either was sent as null. */
const minus = (b, a) => (Number.isFinite(a) && Number.isFinite(b) ? b - a : NaN);

const gapText = (gap) => (!Number.isFinite(gap) ? '—' : gap < 0.05 ? 'accordés' : `${fix2(gap)} Hz au plus près`);

/** The in-plane and out-of-plane modes of a rank, or one row saying that one is missing. */
export function doubletFacts(fe, rank) {
  const find = (family) => fe.find((row) => row.family === family && row.rank === rank);
  const p = find('plan xy');
  const z = find('selon z');
  if (!p || !z) return [['', `EL${rank} absent des deux familles : augmenter le nombre de modes`]];
  return [
    [`EL${rank} dans le plan`, `${shown(fix1, p.freq)} Hz`],
    [`EL${rank} hors plan`, `${shown(fix1, z.freq)} Hz`],
    ['écart', `${shown((x) => signed(x, 1), minus(p.freq, z.freq))} Hz`],
  ];
}

/** The facts of a plan, or of a unison result [depth, gap] when there is no plan. */
export function resultFacts(plan, unison, rank) {
  if (plan) {
    const pair = ([a, b]) => `${shown(fix1, a)} / ${shown(fix1, b)} Hz`;
    return [
      ['milieu de la passe', `${shown(fix1, plan.pos_mm)} mm du talon`],
      ['longueur de la passe', plan.length_mm > 0 ? `${shown(fix1, plan.length_mm)} mm` : 'une plongée'],
      ['côté', plan.angle_deg === 0 ? 'flanc intérieur (0°)' : 'dessus (90°)'],
      ['profondeur', `${shown(fix3, plan.depth_mm)} mm`],
      [`EL${rank} avant`, pair(plan.before)],
      [`EL${rank} après`, pair(plan.after)],
      ['écart restant', gapText(minus(plan.after[1], plan.after[0]))],
      ['mélange des familles', `${shown(fix0, 100 * plan.mixing)} % de la famille dominante`],
    ];
  }
  if (unison) {
    return [
      ['profondeur', `${shown(fix3, unison[0])} mm`],
      ['écart restant', gapText(unison[1])],
    ];
  }
  return [];
}

/** A command's error text as shown: first letter in upper case and a full stop appended. */
export const errorSentence = (text) => {
  const s = String(text);
  return `${s.charAt(0).toUpperCase()}${s.slice(1)}.`;
};
