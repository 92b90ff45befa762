// Slider fields bound to fields of the working settings.
import { fix2, sliderField } from '../ui.js';
import { store } from '../state.js';

const wp = () => store.workingParams;

/** A slider on a top-level field, written through setParam. */
export const paramSlider = (label, key, opts) =>
  sliderField(label, () => wp()[key], (v) => store.setParam(key, v), opts);

/** A slider on element i of a list field, written in place. */
export const elementSlider = (label, key, i, opts) =>
  sliderField(
    label,
    () => wp()[key][i],
    (v) => {
      wp()[key][i] = v;
      store.scheduleUpdate();
    },
    opts,
  );

/** The developed length of the last reply, 0 before the first. */
export const developedMm = () => store.lastResult?.developed_mm ?? 0;

/** The developed length as shown: none while the last reply answered another form. */
export const developedText = () =>
  store.lastResult && store.resultForm !== store.workingParams.form ? 'calcul en cours…' : `${fix2(developedMm())} mm`;
