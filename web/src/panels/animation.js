// Animation panel: what the 3-D view animates and how.
import { checkbox, fix1, select, sliderField, subLabel } from '../ui.js';
import { store } from '../state.js';
import { paramSlider } from './controls.js';

const wp = () => store.workingParams;

/** The finite-element rows the mode choice offers: at most twice the number of modes. */
const listedModes = () => (store.lastResult?.fe ?? []).slice(0, 2 * wp().modes);

/** Animation settings that only the page uses: written without an update. */
const directSlider = (label, key, opts) => sliderField(label, () => wp()[key], (v) => (wp()[key] = v), opts);

export const animationPanel = {
  key: () => (store.isCurved() ? `true|${listedModes().map((row) => row.label).join('|')}` : 'false'),
  build(el) {
    if (store.isCurved()) {
      const options = [[null, 'réponse à la frappe'], ...listedModes().map((row, i) => [i, `${row.label} seul`])];
      el.append(
        subLabel('mouvement affiché (ou cliquer un mode dans le tableau)'),
        select(options, () => wp().anim_mode, (v) => store.setParam('anim_mode', v)),
      );
    }
    el.append(
      checkbox('pause', () => wp().paused, (on) => (wp().paused = on)),
      directSlider('ralenti (s simulées / s)', 'time_scale', { min: 1e-6, max: 1, log: true }),
      directSlider('amplitude affichée', 'gain', { min: 0, max: 1 }),
      paramSlider('grossissement de la section', 'section_zoom', { min: 1, max: 40, log: true }),
      paramSlider(
        () => {
          const length = store.lastResult?.developed_mm ?? wp().length_mm;
          return `point observé depuis le talon (${fix1(wp().observe_pos * length)} mm)`;
        },
        'observe_pos',
        { min: 0, max: 1 },
      ),
      checkbox('enveloppe du mouvement dans la vue 3D', () => wp().show_envelope, (on) => store.setParam('show_envelope', on)),
    );
  },
};
