// The 3-D panel's pane: its element and the texts laid over the view. The
// view itself, three.js with its scene, is about half of the page's script:
// it is loaded as a module of its own after the frame that draws the first
// results, so that parsing it holds up neither the start nor the first
// results, and it draws into the pane from its arrival on.
import { elt } from '../ui.js';
import { store } from '../state.js';

const HINT_PARTS = ['glisser : tourner', 'molette : zoom', 'Espace : frapper et écouter'];

export class ViewPane {
  constructor() {
    this.el = elt('div', { class: 'pane view3d' });
    this.solving = elt('div', { class: 'overlay-solving' }, ['calcul des modes…']);
    // The view puts its envelope's scale above the solving text, in this corner.
    this.corner = elt('div', { class: 'overlay-corner' }, [this.solving]);
    // A narrow view breaks the hint between its parts, never inside one.
    const hint = elt('div', { class: 'overlay-hint' }, HINT_PARTS.flatMap((part, i) => [...(i > 0 ? ['  ·  '] : []), elt('span', {}, [part])]));
    this.el.append(this.corner, hint);
    this.view = null;
    this.shown = true;
    let asked = false;
    store.onResults(() => {
      if (asked) return;
      asked = true;
      requestAnimationFrame(() => setTimeout(() => this.load(), 0));
    });
  }

  async load() {
    const { GongView } = await import('./gong-view.js');
    this.view = new GongView(this.el, this.corner);
    this.view.visible = this.shown;
  }

  /** Whether the view's tab is shown: the view draws only then. */
  set visible(shown) {
    this.shown = shown;
    if (this.view) this.view.visible = shown;
  }

  get visible() {
    return this.shown;
  }

  frame(dt) {
    this.solving.hidden = !store.lastResult?.solving;
    this.view?.frame(dt);
  }
}
