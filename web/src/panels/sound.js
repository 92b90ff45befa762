// Sound panel: the length of the strike sound and its two filters.
import { checkbox, elt, select, slider } from '../ui.js';
import { store } from '../state.js';
import { paramSlider } from './controls.js';

const wp = () => store.workingParams;
const SLOPES = [2, 4, 8].map((order) => [order, `${6 * order} dB/oct`]);

function filterControls(key, label) {
  const put = (i) => (v) => {
    wp()[key][i] = v;
    store.scheduleUpdate();
  };
  const on = () => wp()[key][0];
  const slope = select(SLOPES, () => wp()[key][2], put(2), on);
  slope.classList.add('slope');
  return [
    checkbox(label, on, put(0)),
    elt('div', { class: 'hrow' }, [
      slider(() => wp()[key][1], put(1), { min: 20, max: 20000, log: true, suffix: 'Hz', enabled: on }),
      slope,
    ]),
  ];
}

export const soundPanel = {
  key: () => 'sound',
  build(el) {
    el.append(
      paramSlider('durée du son', 'sound_seconds', { min: 0.5, max: 6, suffix: 's' }),
      ...filterControls('high_pass', 'passe-haut'),
      ...filterControls('low_pass', 'passe-bas'),
    );
  },
};
