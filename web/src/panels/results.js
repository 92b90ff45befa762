// Helpers shared by the result panels: the last reply and the working
// settings, the readouts, the callout of an invalid section, and what stands
// for the finite-element results while there are none.
import { bind, boundText, calloutBox, elt } from '../ui.js';
import { store } from '../state.js';

export const reply = () => store.lastResult;
export const wp = () => store.workingParams;

export { fix4, fix5, shown } from './readout.js';

const NO_IMPORTED_SECTION =
  'Aucune section importée : « Importer une géométrie… » lit le vibrel, ligne moyenne et section, dans le solide d\'un fichier STEP.';
const INVALID_SECTION =
  'Section invalide : les faces ne forment pas un polygone convexe. Ramener les cotes vers des valeurs voisines.';

/** The callout that stands alone in Properties, Modes and Tuning while the section is invalid. */
export const invalidSectionCallout = () =>
  calloutBox(true, boundText('span', undefined, () => (wp().shape === 'Imported' ? NO_IMPORTED_SECTION : INVALID_SECTION)));

const INVALID_FORM = {
  Imported: 'Aucune géométrie importée : « Importer une géométrie… » lit la ligne moyenne dans un fichier STEP.',
  other: 'Forme invalide : le rayon devient nul ou négatif. Réduire le pas ou augmenter le rayon.',
};

/** What the Form panel says of a centre line that is not valid. */
export const invalidFormText = (form) => INVALID_FORM[form] ?? INVALID_FORM.other;

/** What the modes table says when no finite-element mode came. */
const NO_MODES = 'Pas de modes : forme invalide ou calcul impossible.';

/** The muted line of results the back end has not computed yet. */
export const PENDING = { error: false, text: 'Calcul par éléments finis en cours.' };

/**
 * Why the reply holds no finite-element mode, in the words of the panel that
 * names the cause: the form's while the centre line is invalid, the modes
 * table's when nothing is being solved (the solve failed), "en cours" only
 * while a solve is under way. Null when the reply has modes.
 */
export function missingModes() {
  const r = reply();
  if (r.fe.length > 0) return null;
  if (!r.curve_valid) return { error: true, text: invalidFormText(wp().form) };
  return r.solving ? PENDING : { error: true, text: NO_MODES };
}

/** The callout of a fault, or the muted line of a result still to come. */
export const statusLine = ({ error, text }) => (error ? calloutBox(true, text) : elt('div', { class: 'muted' }, [text]));

/**
 * Dims a result panel, under the line "calcul en cours…", while the modes it
 * shows belong to other settings than those on screen. Called first in a build.
 */
export function markStale(el) {
  const note = elt('div', { class: 'stale-note' }, ['calcul en cours…']);
  el.append(note);
  bind(() => {
    const stale = Boolean(reply()) && !store.resultsCurrent();
    el.classList.toggle('stale', stale);
    note.hidden = !stale;
  });
}
