// Bench panel: loss factors measured on the bench, each switched on by a tick.
import { checkbox, elt, slider, subLabel } from '../ui.js';
import { refreshAll } from '../registry.js';
import { store } from '../state.js';

const wp = () => store.workingParams;
const STARTING_LOSS = 1e-4;
const LOSS = { min: 1e-6, max: 0.1, log: true };

/** [label, getter, in-place setter] of the three losses, in table order. */
function losses() {
  const curved = store.isCurved();
  const heel = (i, straight, bent) => [
    `pertes au talon, ${curved ? bent : straight}`,
    () => wp().eta_heel[i],
    (v) => {
      wp().eta_heel[i] = v;
    },
  ];
  return [
    [
      'facteur de perte de la matière (remplace le frottement interne du matériau)',
      () => wp().eta_material,
      (v) => {
        wp().eta_material = v;
      },
    ],
    heel(0, 'axe 1', 'plan xy'),
    heel(1, 'axe 2', 'selon z'),
  ];
}

function lossRow([label, get, put]) {
  const tick = checkbox('', () => get() > 0, (on) => {
    put(on ? STARTING_LOSS : 0);
    store.scheduleUpdate();
    refreshAll();
  });
  const track = slider(
    () => (get() > 0 ? get() : STARTING_LOSS),
    (v) => {
      if (get() > 0) {
        put(v);
        store.scheduleUpdate();
      }
    },
    { ...LOSS, enabled: () => get() > 0 },
  );
  return [subLabel(label), elt('div', { class: 'hrow' }, [tick, track])];
}

export const benchPanel = {
  key: () => [store.isCurved(), wp().eta_material > 0, wp().eta_heel[0] > 0, wp().eta_heel[1] > 0].join('|'),
  build(el) {
    el.append(subLabel('facultatif : facteurs de perte mesurés sur le banc'), ...losses().flatMap(lossRow));
  },
};
