// The STEP import: the back end reads the file the user picks, then one of two
// dialogs lets the user choose what becomes the centre line (and, for a solid,
// the section), or a small card says why the file could not be used.
import { button, calloutBox, elt } from './ui.js';
import { openStep } from './commands.js';
import { TITLE, card, openOverlay } from './import/card.js';
import { importCurvesDialog } from './import/curves-dialog.js';
import { importSolidDialog } from './import/solid-dialog.js';

/** Resolves false when "Fermer" closes the card. */
export function showImportError(text) {
  return new Promise((resolve) => {
    const dialog = card('small', [
      elt('div', { class: 'title' }, [TITLE]),
      calloutBox(true, String(text)),
      elt('div', { class: 'hrow' }, [elt('div', { class: 'spacer' }), button('Fermer', () => finish())]),
    ]);
    const finish = () => {
      close();
      resolve(false);
    };
    const close = openOverlay(dialog, finish);
  });
}

/** Resolves true when the user imported a geometry, false otherwise. */
export async function openImport() {
  let reply;
  try {
    reply = await openStep();
  } catch (error) {
    return showImportError(error);
  }
  if (reply === null) return false;
  return reply.bodies.length ? importSolidDialog(reply) : importCurvesDialog(reply);
}
