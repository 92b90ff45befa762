// Length and material panel: the free length (or the developed one), the
// fixation, the material with its constants, and the custom material.
import { button, exp0, factList, fix0, fix1, fix2, select, sliderField, subLabel } from '../ui.js';
import { refreshAll } from '../registry.js';
import { store } from '../state.js';
import { developedText } from './controls.js';

const wp = () => store.workingParams;
const materials = () => store.startupData.materials;

const FIELD_KEYS = ['e', 'rho', 'nu', 'alpha', 'c', 'k', 'eta'];

/** Sliders on the custom material; `scale` is the factor between the shown and the stored value. */
const CUSTOM = [
  ['e', "module d'Young E", { min: 1, max: 1200, log: true, suffix: 'GPa' }, 1e9],
  ['rho', 'masse volumique ρ', { min: 100, max: 25000, log: true, suffix: 'kg/m³' }, 1],
  ['nu', 'coefficient de Poisson ν', { min: 0, max: 0.5 }, 1],
  ['alpha', 'dilatation α', { min: 0.1, max: 50, log: true, suffix: 'µm/m·K' }, 1e-6],
  ['c', 'capacité thermique c', { min: 50, max: 2000, log: true, suffix: 'J/kg·K' }, 1],
  ['k', 'conductivité k', { min: 0.5, max: 500, log: true, suffix: 'W/m·K' }, 1],
  ['eta', 'frottement interne η', { min: 1e-6, max: 0.01, log: true }, 1],
];

const customSlider = ([key, label, opts, scale]) =>
  sliderField(
    label,
    () => wp().custom[key] / scale,
    (v) => {
      wp().custom[key] = v * scale;
      store.scheduleUpdate();
    },
    opts,
  );

const setAndRefresh = (key) => (value) => {
  store.setParam(key, value);
  refreshAll();
};

/** The constants of the table row in use (the key keeps this branch while the row changes). */
function materialFacts() {
  return factList(() => {
    const row = materials()[wp().material];
    return [
    ['E · ν', `${fix0(row.e / 1e9)} GPa · ${fix2(row.nu)}`],
    ['ρ', `${fix0(row.rho)} kg/m³`],
    ['α · c', `${fix1(row.alpha * 1e6)} µm/m·K · ${fix0(row.c)} J/kg·K`],
    ['k', `${fix0(row.k)} W/m·K`],
    ['frottement interne η', exp0(row.eta)],
    ];
  });
}

export const lengthMaterialPanel = {
  key: () => `${store.isCurved()}|${wp().material < materials().length}`,
  build(el) {
    if (store.isCurved()) {
      el.append(factList(() => [['longueur développée L', developedText()], ['', 'fixée par la forme']]));
    } else {
      el.append(
        sliderField('longueur libre L', () => wp().length_mm, (v) => store.setParam('length_mm', Math.max(v, 0.1)), {
          min: 1,
          max: 1000,
          log: true,
          unclamped: true,
          suffix: 'mm',
        }),
      );
    }

    const fixations = store.startupData.fixations.map(([name, abbr], i) => [i, `${name} (${abbr})`]);
    el.append(subLabel('fixation'), select(fixations, () => wp().fixation, setAndRefresh('fixation')));

    const rows = materials();
    const options = [...rows.map((row, i) => [i, row.name]), [rows.length, 'personnalisé']];
    // Every index past the table selects the custom material.
    el.append(subLabel('matériau'), select(options, () => Math.min(wp().material, rows.length), setAndRefresh('material')));

    if (wp().material < rows.length) {
      el.append(
        materialFacts(),
        button('Modifier une copie (personnalisé)', () => {
          wp().custom = Object.fromEntries(FIELD_KEYS.map((k) => [k, rows[wp().material][k]]));
          store.setParam('material', rows.length);
          refreshAll();
        }),
      );
    } else {
      el.append(...CUSTOM.map(customSlider));
    }

    el.append(
      factList(() => {
        const r = store.lastResult;
        return [['G · √(E/ρ)', r ? `${fix1(r.material_g / 1e9)} GPa · ${fix0(r.material_celerity)} m/s` : '']];
      }),
    );
  },
};
