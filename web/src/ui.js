// The toolkit shared by both pages: panes that rebuild only when their key
// changes, bound updaters, element builders, sliders, the tooltip, and the
// number formats. A build creates elements once; updaters change them in place.
import './styles/ui.css';
import { fmtNumber } from './ui/format.js';
import { SLIDER_STEPS, valueToPosition, positionToValue, parseBoxValue } from './ui/slider-map.js';

export * from './ui/format.js';
export { SLIDER_STEPS } from './ui/slider-map.js';

// Lists of the pane being built; null at every other moment.
let currentParts = null;
let currentFrameParts = null;
let currentDisposers = null;

export class Pane {
  constructor(spec) {
    this.spec = spec;
    this.el = elt('div', { class: 'pane' });
    this.lastKey = null;
    // A hidden pane neither follows the store nor draws; it catches up when shown.
    this.visible = true;
    this.stale = false;
    this.parts = [];
    this.frameParts = [];
    this.disposers = [];
  }

  refresh() {
    if (!this.visible) {
      this.stale = true;
      return;
    }
    this.stale = false;
    const key = this.spec.key();
    if (key !== this.lastKey) {
      this.lastKey = key;
      this.dispose();
      this.el.replaceChildren();
      this.parts = [];
      this.frameParts = [];
      currentParts = this.parts;
      currentFrameParts = this.frameParts;
      currentDisposers = this.disposers;
      try {
        this.spec.build(this.el);
      } finally {
        currentParts = null;
        currentFrameParts = null;
        currentDisposers = null;
      }
      return;
    }
    for (const part of this.parts) part();
  }

  frame() {
    if (this.visible) for (const part of this.frameParts) part();
  }

  setVisible(visible) {
    this.visible = visible;
    if (visible && this.stale) this.refresh();
  }

  /** Releases what the last build made (plots, observers); a rebuild starts with it. */
  dispose() {
    for (const release of this.disposers.splice(0)) release();
  }
}

/** Registers an updater with the pane being built (if any) and runs it once now. */
export function bind(updater) {
  if (currentParts) currentParts.push(updater);
  updater();
}

/** Registers a per-frame callback with the pane being built; dropped outside a build. */
export function onFrame(callback) {
  if (currentFrameParts) currentFrameParts.push(callback);
}

/**
 * Registers a release with the pane being built, run before its next build:
 * plots and observers live in global registries until they are released.
 */
export function onDispose(release) {
  if (currentDisposers) currentDisposers.push(release);
}

/** Creates an element; `class` sets the class list, other attributes are set as text. */
export function elt(tag, attrs = {}, children = []) {
  const el = document.createElement(tag);
  for (const [name, value] of Object.entries(attrs)) {
    if (value === undefined || value === null) continue;
    if (name === 'class') el.className = value;
    else el.setAttribute(name, String(value));
  }
  for (const child of children) el.append(child);
  return el;
}

/** Writes a text only where it differs from the one shown. */
export const setText = (el, text) => {
  if (el.textContent !== text) el.textContent = text;
};

/** Writes a fixed text once, or binds a getter. */
function textInto(el, textOrGetter) {
  if (typeof textOrGetter === 'function') bind(() => setText(el, String(textOrGetter())));
  else el.textContent = textOrGetter;
}

export function boundText(tag, cls, getter) {
  const el = elt(tag, { class: cls });
  bind(() => setText(el, String(getter())));
  return el;
}

export function subLabel(textOrGetter) {
  const el = elt('div', { class: 'sub' });
  textInto(el, textOrGetter);
  return el;
}

export function button(label, onClick, cls) {
  const el = elt('button', { class: cls, type: 'button' });
  textInto(el, label);
  el.addEventListener('click', onClick);
  return el;
}

export function toggleButton(label, isSelected, onClick) {
  const el = button(label, onClick);
  bind(() => el.classList.toggle('selected', Boolean(isSelected())));
  return el;
}

export const wrapRow = (children) => elt('div', { class: 'wrap' }, children);

export function checkbox(label, get, set) {
  const input = elt('input', { type: 'checkbox' });
  input.addEventListener('change', () => set(input.checked));
  bind(() => {
    const on = Boolean(get());
    if (input.checked !== on) input.checked = on;
  });
  return elt('label', { class: 'check' }, [input, label]);
}

/** A select over [value, label] pairs; values compare by their JSON text. */
export function select(options, get, set, enabled) {
  const el = elt('select');
  options.forEach(([, label], i) => el.append(elt('option', { value: i }, [label])));
  el.addEventListener('change', () => set(options[Number(el.value)][0]));
  bind(() => {
    const current = JSON.stringify(get());
    const index = Math.max(0, options.findIndex(([value]) => JSON.stringify(value) === current));
    if (el.value !== String(index)) el.value = String(index);
    el.disabled = enabled ? !enabled() : false;
  });
  return el;
}

/** Key/value rows; cells are rebuilt only when the number of rows changes. */
/**
 * Writes a facts value as its " · " parts, so that a column too narrow for
 * the whole breaks it between two parts and never inside one.
 */
function setFactValue(el, text) {
  if (el.textContent === text) return;
  el.replaceChildren(...text.split(' · ').flatMap((part, i) => [...(i > 0 ? [' · '] : []), elt('span', {}, [part])]));
}

export function factList(rowsGetter) {
  const el = elt('div', { class: 'facts' });
  bind(() => {
    const rows = rowsGetter();
    if (el.children.length !== 2 * rows.length) {
      el.replaceChildren(...rows.flatMap(([k]) => [elt('div', { class: 'k' }, [k]), elt('div', { class: 'v' })]));
    }
    rows.forEach(([k, v], i) => {
      setText(el.children[2 * i], k);
      setFactValue(el.children[2 * i + 1], String(v));
    });
  });
  return el;
}

export function calloutBox(isError, content) {
  const el = elt('div', { class: isError ? 'callout error' : 'callout caution' });
  if (Array.isArray(content)) el.append(...content);
  else el.append(content);
  return el;
}

export function colourKey(entries) {
  return elt(
    'div',
    { class: 'key' },
    entries.map(([colour, label]) => {
      const span = elt('span', {}, [label]);
      span.style.setProperty('--dot', colour);
      return span;
    }),
  );
}

/**
 * Shows a text (fixed, or a getter read on entering) in the page's single
 * tooltip while the pointer is over the element; an empty text shows none.
 */
export function attachTooltip(el, text) {
  const tip = () => document.getElementById('tooltip');
  el.addEventListener('pointerenter', () => {
    const t = tip();
    if (!t) return;
    t.textContent = typeof text === 'function' ? text() : text;
    t.classList.toggle('shown', t.textContent !== '');
  });
  el.addEventListener('pointermove', (e) => {
    const t = tip();
    if (!t) return;
    t.style.left = `${Math.min(e.clientX + 12, window.innerWidth - t.offsetWidth - 8)}px`;
    t.style.top = `${e.clientY + 18}px`;
  });
  el.addEventListener('pointerleave', () => tip()?.classList.remove('shown'));
  // A click shows what it opens (the "Boîtes" list, say): the tooltip makes way.
  el.addEventListener('pointerdown', () => tip()?.classList.remove('shown'));
  return el;
}

/** A range track with a number box and a unit, bound to a getter and a setter. */
export function slider(get, set, opts) {
  const integer = Boolean(opts.integer);
  const range = elt('input', { type: 'range', min: 0, max: SLIDER_STEPS, step: 1 });
  // A text box rather than a number input: a number input reports "0,25" as
  // empty, and French users type the comma.
  const box = elt('input', { type: 'text', inputmode: 'decimal', class: 'num' });
  const unit = elt('span', { class: 'unit' }, [(opts.suffix ?? '').trim()]);

  const update = () => {
    const value = get();
    const position = String(valueToPosition(value, opts));
    if (range.value !== position) range.value = position;
    range.style.setProperty('--fill', `${(100 * Number(position)) / SLIDER_STEPS}%`);
    if (document.activeElement !== box) {
      const text = fmtNumber(value, integer);
      if (box.value !== text) box.value = text;
    }
    const on = opts.enabled ? Boolean(opts.enabled()) : true;
    range.disabled = !on;
    box.disabled = !on;
  };

  range.addEventListener('input', () => {
    set(positionToValue(Number(range.value), opts));
    update();
  });
  box.addEventListener('change', () => {
    const value = parseBoxValue(box.value, opts);
    if (value === null) return;
    set(value);
    update();
  });
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') box.blur();
  });
  box.addEventListener('blur', update);

  bind(update);
  return elt('div', { class: 'row' }, [range, box, unit]);
}

export function sliderField(label, get, set, opts) {
  return elt('div', { class: 'field' }, [subLabel(label), slider(get, set, opts)]);
}
