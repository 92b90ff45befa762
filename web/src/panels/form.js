// Form panel: the centre line's dimensions, the section's orientation and the
// number of elements, with the developed length or the reason it is missing.
import { bind, button, calloutBox, factList } from '../ui.js';
import { openImport } from '../import-dialog.js';
import { store } from '../state.js';
import { developedText, paramSlider } from './controls.js';
import { invalidFormText } from './results.js';

const logMm = (min, max) => ({ min, max, log: true, suffix: 'mm' });
const turns = { min: 0.1, max: 6 };

const CONTROLS = {
  Straight: () => [],
  Arc: () => [
    paramSlider('rayon', 'arc_radius_mm', logMm(1, 200)),
    paramSlider('angle enroulé', 'arc_angle_deg', { min: 10, max: 360, suffix: '°' }),
  ],
  Spiral: () => [
    paramSlider('rayon au talon', 'spiral_r0_mm', logMm(1, 200)),
    paramSlider('pas radial par tour', 'spiral_pitch_mm', { min: -10, max: 10, suffix: 'mm' }),
    paramSlider('nombre de tours', 'spiral_turns', turns),
  ],
  Helix: () => [
    paramSlider('rayon', 'helix_radius_mm', logMm(1, 200)),
    paramSlider('pas axial par tour', 'helix_pitch_mm', { min: 0, max: 20, suffix: 'mm' }),
    paramSlider('nombre de tours', 'helix_turns', turns),
  ],
  Imported: () => [
    factList(() => [
      ['fichier', store.workingParams.imported_from || 'aucun'],
      ['points', String(store.workingParams.imported.length)],
    ]),
    paramSlider('échelle du dessin', 'import_scale', { min: 0.2, max: 5, log: true }),
    button('Importer une géométrie…', () => openImport()),
  ],
};

export const formPanel = {
  key: () => store.workingParams.form,
  build(el) {
    const form = store.workingParams.form;
    el.append(...CONTROLS[form]());
    if (store.isCurved()) {
      el.append(paramSlider('orientation de la section', 'section_angle_deg', { min: -90, max: 90, suffix: '°' }));
    }
    el.append(paramSlider('éléments du calcul', 'fe_elements', { min: 16, max: 480, integer: true }));

    const length = factList(() => [['longueur développée', developedText()]]);
    const invalid = calloutBox(true, invalidFormText(form));
    el.append(length, invalid);
    bind(() => {
      const valid = store.lastResult ? store.lastResult.curve_valid : true;
      length.hidden = !valid;
      invalid.hidden = valid;
    });
  },
};
