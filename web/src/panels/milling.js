// The milling block of the Tuning panel: the cut's settings, the doublet of
// the chosen rank, the two searches of the back end and their result.
import { attachTooltip, bind, boundText, button, calloutBox, elt, factList, fix3, select, subLabel, wrapRow } from '../ui.js';
import { cutPlan, cutUnison } from '../commands.js';
import { refreshAll } from '../registry.js';
import { store } from '../state.js';
import { paramSlider } from './controls.js';
import { doubletFacts, errorSentence, resultFacts } from './milling-facts.js';
import { reply, shown, wp } from './results.js';
import { millingChanges, writeFinite } from './tuning-writes.js';

const SEARCH_TIP =
  "Le côté qui abaisse le mode le plus aigu, la meilleure position, la profondeur (au plus le quart de la largeur) et si besoin la longueur de passe, pour le diamètre de fraise réglé. Sur un vibrel qui n'est pas plat, les deux modes se mélangent et se repoussent : le résultat est leur écart le plus petit";

const SLIDERS = [
  ['cut_pos_mm', 'milieu de la passe depuis le talon', { min: 0, max: 400, suffix: 'mm' }],
  ['cut_length_mm', 'longueur de la passe (0 : une plongée)', { min: 0, max: 400, suffix: 'mm' }],
  ['cut_diameter_mm', 'diamètre de la fraise', { min: 0.2, max: 20, log: true, suffix: 'mm' }],
  ['cut_angle_deg', "angle d'attaque (0° flanc intérieur, 90° dessus)", { min: 0, max: 360, suffix: '°' }],
  ['cut_depth_mm', 'profondeur', { min: 0, max: 2, suffix: 'mm' }],
];

export function millingBlock(el) {
  // Lives as long as this build of the panel: a rebuild starts empty.
  const state = { plan: null, unison: null, error: '', busy: false };
  const forget = () => Object.assign(state, { plan: null, unison: null, error: '' });

  const run = async (command, keep) => {
    if (state.busy) return;
    forget();
    state.busy = true;
    refreshAll();
    try {
      keep(await command({ ...wp() }));
    } catch (error) {
      state.error = errorSentence(error);
    }
    state.busy = false;
    refreshAll();
  };

  const ranks = Array.from({ length: Math.max(wp().modes, 4) }, (_, i) => [i + 1, `EL${i + 1}`]);
  const rankSelect = select(ranks, () => wp().cut_rank, (rank) => {
    forget();
    store.setParam('cut_rank', rank);
    refreshAll();
  });

  const search = attachTooltip(
    button(() => (state.busy ? 'calcul en cours…' : 'Chercher où et combien fraiser'), () => run(cutPlan, (plan) => (state.plan = plan)), 'primary'),
    SEARCH_TIP,
  );
  const depthHere = button(() => (state.busy ? '' : 'Profondeur à cette position'), () => run(cutUnison, (unison) => (state.unison = unison)));

  const error = calloutBox(true, boundText('span', undefined, () => state.error));
  bind(() => {
    error.hidden = state.error === '';
  });

  const apply = button(
    () => (state.plan ? 'Appliquer ce fraisage' : `Appliquer la profondeur ${state.unison ? shown(fix3, state.unison[0]) : ''} mm`),
    () => {
      const changes = millingChanges(state.plan, state.unison);
      forget();
      if (writeFinite(wp(), changes)) store.scheduleUpdate();
      refreshAll();
    },
    'primary',
  );
  bind(() => {
    apply.hidden = !state.plan && !state.unison;
  });

  el.append(
    subLabel('fraisage : accorder un mode dans le plan sur le même mode hors plan (profondeur 0 : pas de fraisage)'),
    ...SLIDERS.map(([key, label, opts]) => paramSlider(label, key, opts)),
    wrapRow([elt('span', { class: 'label' }, ['mode']), rankSelect]),
    factList(() => doubletFacts(reply().fe, wp().cut_rank)),
    wrapRow([search, depthHere]),
    factList(() => resultFacts(state.plan, state.unison, wp().cut_rank)),
    error,
    apply,
  );
}
