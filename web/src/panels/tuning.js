// Tuning panel: the length (straight) or the scale (curved) that puts the
// chosen mode on the target note, the milling of a curved vibrel's doublet,
// and the length of a second vibrel for a wanted beat.
import { button, factList, fix0, fix1, fix2, fix3, signed, slider, sliderField, subLabel, toggleButton, wrapRow } from '../ui.js';
import { refreshAll } from '../registry.js';
import { store } from '../state.js';
import { millingBlock } from './milling.js';
import { fix4, invalidSectionCallout, markStale, reply, shown, wp } from './results.js';
import { scaledCentreLine, semitoneTargets, writeFinite } from './tuning-writes.js';

const tuningOf = (kind) => (reply()?.tuning?.kind === kind ? reply().tuning : null);
const sensitivity = (t) => `${shown(fix1, t.sens)} Hz/mm · ${shown(fix0, 1000 / t.sens)} µm pour 1 Hz`;

/** The target note: a slider, the semitone steps and a copy of the current frequency. */
export function targetBlock(el, current) {
  const setTarget = (hz) => {
    if (Number.isFinite(hz)) store.setParam('target_hz', hz);
  };
  const step = (which) => () => setTarget(semitoneTargets(wp().target_hz)[which]);
  el.append(
    subLabel(() => `cible : ${reply()?.target_note ?? ''}`),
    slider(() => wp().target_hz, (v) => store.setParam('target_hz', Math.max(v, 1)), {
      min: 10,
      max: 20000,
      log: true,
      unclamped: true,
      suffix: 'Hz',
    }),
    wrapRow([
      button('− ½ ton', step('down')),
      button('note juste', step('exact')),
      button('+ ½ ton', step('up')),
      button('= fréquence actuelle', () => setTarget(current?.())),
    ]),
  );
}

/** The lengths of a second vibrel that beats with this one at the wanted rate. */
export function beatBlock(el) {
  el.append(
    sliderField('battement voulu avec un 2e vibrel', () => wp().beat_hz, (v) => store.setParam('beat_hz', v), {
      min: 0.2,
      max: 30,
      log: true,
      suffix: 'Hz',
    }),
    factList(() => {
      const b = reply()?.beat_tune;
      if (!b) return [];
      return [
        ['L₂ du 2e vibrel', `${shown(fix3, b.l_minus)} ou ${shown(fix3, b.l_plus)} mm`],
        ['ΔL', `${shown(fix0, b.dl * 1000)} µm · ${shown(fix3, (100 * b.dl) / b.l_now)} %`],
      ];
    }),
  );
}

const apply = (changes) => {
  if (writeFinite(wp(), changes)) store.scheduleUpdate();
};

function straightBlocks(el) {
  const setAxis = (axis) => () => {
    store.setParam('tune_axis', axis);
    refreshAll();
  };
  el.append(
    subLabel(() => `mode qui porte la note entendue : ${reply().bending[wp().tune_mode]?.name ?? ''} (choisi dans le tableau), sur l'axe`),
    wrapRow([
      toggleButton('1 · note basse', () => wp().tune_axis === 0, setAxis(0)),
      toggleButton('2 · note haute', () => wp().tune_axis === 1, setAxis(1)),
    ]),
  );
  targetBlock(el, () => tuningOf('Straight')?.f_now);
  if (!tuningOf('Straight')) return;
  const t = () => tuningOf('Straight');
  el.append(
    factList(() => [
      ['actuel', `${shown(fix1, t().f_now)} Hz · ${t().note} · L = ${shown(fix2, t().l_now)} mm`],
      ['L pour la cible', `${shown(fix3, t().l_tim)} mm Timoshenko · ${shown(fix3, t().l_eb)} mm EB`],
      ['ΔL', `${shown((x) => signed(x, 3), t().l_tim - t().l_now)} mm`],
      ['sensibilité', sensitivity(t())],
    ]),
    button(() => `Appliquer L = ${shown(fix3, t().l_tim)} mm`, () => apply({ length_mm: t().l_tim }), 'primary'),
  );
  beatBlock(el);
}

function curvedBlocks(el) {
  const t = () => tuningOf('Curved');
  if (t()) el.append(subLabel(() => `mode à amener sur la cible : ${t().label} (choisi dans le tableau)`));
  targetBlock(el, () => t()?.f_now);
  if (!t()) return;
  el.append(
    factList(() => [
      ['actuel', `${shown(fix1, t().f_now)} Hz · ${t().note}`],
      ['longueur développée', `${shown(fix2, t().length)} mm`],
      ['à forme semblable', `échelle × ${shown(fix4, t().k)} · ${shown(fix3, t().length * t().k)} mm`],
      ['sensibilité', sensitivity(t())],
    ]),
    button(() => `Appliquer l'échelle × ${shown(fix4, t().k)}`, () => apply(scaledCentreLine(wp(), t().k)), 'primary'),
  );
  millingBlock(el);
  beatBlock(el);
}

export const tuningPanel = {
  key: () => `${reply()?.valid ?? 'none'}|${store.isCurved()}|${reply()?.tuning?.kind ?? ''}`,
  build(el) {
    markStale(el);
    const r = reply();
    if (!r) return;
    if (!r.valid) el.append(invalidSectionCallout());
    else if (store.isCurved()) curvedBlocks(el);
    else straightBlocks(el);
  },
};
