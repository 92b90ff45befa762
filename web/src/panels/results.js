// Helpers shared by the result panels: the last reply and the working
// settings, the readouts, and the callout of an invalid section.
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

/** A muted line, for results the back end has not computed yet. */
export const PENDING = 'Calcul par éléments finis en cours.';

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
