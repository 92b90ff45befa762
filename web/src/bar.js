// The top bar, in its first form: identity, form buttons, the "Boîtes" menu,
// the manual and the strike button. Readouts, file buttons, the splash and the
// update card come with the bar's own work.
import { attachTooltip, button, elt } from './ui.js';
import { boxesMenu } from './dock.js';
import { refreshAll } from './registry.js';
import { openImport } from './import-dialog.js';
import { openManual } from './commands.js';
import { strikeAndListen } from './sound.js';
import { store } from './state.js';
import logoUrl from '../assets/quib-white.png';

const FORMS = [
  ['Straight', 'Droit', 'formules et éléments finis'],
  ['Arc', 'Arc', 'arc de cercle'],
  ['Spiral', 'Spirale', "spirale d'Archimède"],
  ['Helix', 'Hélice', 'enroulé avec un pas'],
  ['Imported', 'Importée', 'ligne moyenne lue dans un fichier STEP'],
];

export function buildBar(bar) {
  const formButtons = FORMS.map(([value, label, tip]) => {
    const el = button(label, async () => {
      const wp = store.workingParams;
      if (value === 'Imported' && (wp.imported.length === 0 || wp.form === 'Imported')) {
        if (!(await openImport())) return;
      } else {
        store.setParam('form', value);
      }
      refreshAll();
      refreshBar();
    });
    el.dataset.form = value;
    return attachTooltip(el, tip);
  });

  const manual = attachTooltip(button('Manuel', () => openManual()), "Le manuel d'utilisation, dans sa propre fenêtre (touche F1)");
  const strike = attachTooltip(button('Frapper et écouter', strikeAndListen, 'primary'), 'Touche Espace');
  bar.append(
    elt('img', { class: 'logo', src: logoUrl, alt: 'QUIB' }),
    elt('div', { class: 'ident' }, [
      elt('div', { class: 'name' }, ['vibrel-sim']),
      elt('div', { class: 'sub' }, [`QUIB · v${store.startupData.version}`]),
    ]),
    elt('div', { class: 'forms' }, formButtons),
    elt('div', { class: 'spacer' }),
    boxesMenu(),
    manual,
    strike,
  );

  function refreshBar() {
    for (const el of formButtons) el.classList.toggle('selected', el.dataset.form === store.workingParams.form);
  }
  refreshBar();
  return refreshBar;
}

/** Until the splash has its content, it only hides the page while it is built. */
export async function showSplash() {
  document.getElementById('splash').classList.add('gone');
}

/** The update check belongs to the desktop updater; nothing to check here yet. */
export async function checkForUpdate() {}
