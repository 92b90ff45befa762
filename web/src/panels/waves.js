// Waves panel: a teaching view of how the modes add up at the observed point
// and along the unrolled wire, at a slowed-down speed of rotation.
import { bind, button, elt, fix1, onFrame, sliderField, subLabel, toggleButton, twoDigits } from '../ui.js';
import { store } from '../state.js';
import { drawnModes } from '../waves/model.js';
import { drawWaves, waveColours, wavesState } from '../waves/draw.js';
import { markStale, missingModes, PENDING, reply, shown, statusLine, wp } from './results.js';

const EXPLANATION =
  "à gauche, chaque mode est une flèche qui tourne à sa fréquence ralentie ; sa hauteur donne l'état du mode. À droite, le fil déroulé du talon au bout prend la forme du mode multipliée par cette hauteur. La longueur de chaque flèche est l'amplitude du mode au point observé (pointillé).";

function modeChips() {
  const fe = reply().fe;
  const drawn = drawnModes(fe, store.lastMotion.coeffs);
  if (drawn.length === 0) return elt('div', { class: 'mode-chips' }, [subLabel('aucun mode coché dans le tableau des modes')]);
  const chips = drawn.map((row, i) => {
    const chip = elt('span', { class: 'mode-chip' });
    chip.style.setProperty('--dot', waveColours[i % 8]);
    bind(() => {
      const mode = reply().fe[row];
      chip.textContent = `${mode.label} · ${shown(fix1, mode.freq)} Hz · ${twoDigits(mode.freq * wavesState.speed)} tr/s`;
    });
    return chip;
  });
  return elt('div', { class: 'mode-chips' }, chips);
}

export const wavesPanel = {
  key: () =>
    [
      reply()?.valid ?? 'none',
      (reply()?.fe ?? []).map((row) => row.label).join(','),
      store.lastMotion?.key ?? '',
      store.isCurved(),
      reply() && missingModes()?.text,
    ].join('|'),
  build(el) {
    markStale(el);
    if (!reply()?.valid) return;
    const missing = missingModes();
    if (missing || !store.lastMotion) {
      el.append(statusLine(missing ?? PENDING));
      return;
    }
    const setSum = (on) => () => {
      wavesState.sum = on;
      store.scheduleUpdate();
    };
    const canvas = elt('canvas', { class: 'waves' });
    el.append(
      sliderField(
        'vitesse de rotation : fréquence × coefficient',
        () => wavesState.speed,
        (v) => {
          wavesState.speed = v;
          store.scheduleUpdate();
        },
        { min: 1e-5, max: 1, log: true },
      ),
      elt('div', { class: 'hrow' }, [
        toggleButton('somme des modes', () => wavesState.sum, setSum(true)),
        toggleButton('modes séparés', () => !wavesState.sum, setSum(false)),
        button('Frapper', () => {
          wavesState.t = 0;
          wp().t = 0;
        }),
      ]),
      canvas,
      modeChips(),
      subLabel(EXPLANATION),
    );
    onFrame(() => drawWaves(canvas));
  },
};
