// The manual window's page, in its first form: the frame its text will fill.
// Escape closes the window once the shell's window interface is wired in.
import { elt } from './ui.js';

document.body.append(
  elt('div', { class: 'pane manual' }, [elt('article', { class: 'doc' }, [elt('h1', {}, ['Manuel de vibrel-sim'])])]),
);
