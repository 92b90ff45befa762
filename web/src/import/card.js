// What the import dialogs share: the overlay that holds a card over the whole
// window and keeps the keyboard to itself, the closing row, and the texts.
import { attachTooltip, button, elt, fix2 } from '../ui.js';
import '../styles/import.css';

export const TITLE = 'Importer une géométrie';

/**
 * Shows `card` in the overlay `importer` until the returned function closes
 * it. Meanwhile the page behind is inert and its window keys (strike, manual,
 * orbit) are held back; Escape calls `onEscape`.
 */
export function openOverlay(card, onEscape) {
  const overlay = elt('div', { id: 'importer' }, [card]);
  const page = document.getElementById('app');
  const onKey = (e) => {
    // Captured at the window, before the page's own window listeners;
    // the dialog's controls still get their default actions.
    e.stopImmediatePropagation();
    if (e.key === 'Escape') {
      e.preventDefault();
      onEscape();
    } else if (e.key === 'F1') {
      e.preventDefault();
    }
  };
  window.addEventListener('keydown', onKey, true);
  page?.setAttribute('inert', '');
  document.body.append(overlay);
  card.tabIndex = -1;
  card.focus();
  return () => {
    window.removeEventListener('keydown', onKey, true);
    page?.removeAttribute('inert');
    overlay.remove();
    // A tooltip shown over a removed button gets no pointer leave.
    document.getElementById('tooltip')?.classList.remove('shown');
  };
}

export const card = (cls, children) => elt('div', { class: `card ${cls}` }, children);
export const caption = (text) => elt('div', { class: 'caption' }, [text]);

export const reverseButton = (onClick) =>
  attachTooltip(button('Inverser talon et bout', onClick), 'Le talon est le bout tenu ; le rond le montre sur le dessin');

/** The last row: swap, a gap, "Annuler" and "Importer". */
export const closingRow = (reverse, cancel, accept) =>
  elt('div', { class: 'hrow' }, [reverse, elt('div', { class: 'spacer' }), cancel, accept]);

/** A command's error as a sentence: first letter capitalised, a full stop. */
export const sentence = (error) => {
  const text = String(error);
  return `${text.charAt(0).toUpperCase()}${text.slice(1)}.`;
};

export const idsText = (ids) => ids.map((id) => `#${id}`).join(' + ');
export const pointText = (p) => p.map(fix2).join(' ; ');
export const plural = (n) => (n > 1 ? 's' : '');
