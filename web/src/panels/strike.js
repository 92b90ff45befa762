// Strike panel: the hammer's impulse, point and angle.
import { bind, elt, fix1 } from '../ui.js';
import { store } from '../state.js';
import { developedMm, paramSlider } from './controls.js';

const strikeLength = () => (store.isCurved() ? developedMm() : store.workingParams.length_mm);

export const strikePanel = {
  key: () => String(store.isCurved()),
  build(el) {
    el.append(
      paramSlider('impulsion du marteau (estimation : 50 mg à 0,4 m/s, à mesurer)', 'impulse_mns', {
        min: 0.001,
        max: 1,
        log: true,
        suffix: 'mN·s',
      }),
      paramSlider(
        () => `point de frappe depuis le talon (${fix1(store.workingParams.strike_pos * strikeLength())} mm)`,
        'strike_pos',
        { min: 0, max: 1 },
      ),
      paramSlider("angle de frappe, depuis l'axe x de la section", 'strike_deg', { min: 0, max: 180, suffix: '°' }),
    );
    const note = elt('div', { class: 'muted' }, [
      'Section symétrique : une seule note par mode, l\'angle de frappe est sans effet.',
    ]);
    el.append(note);
    bind(() => {
      const props = store.lastResult?.props;
      note.hidden = !(props && !store.isCurved() && props.i2 / props.i1 < 1 + 1e-4);
    });
  },
};
