// The jumps of the manual's page, shared by its Chromium and desktop tests:
// every entry of the contents and every cross-reference of the text, each
// clicked in a freshly opened manual, which has none of the figures that an
// earlier manual loaded at hand. After the jump the figures near the
// heading are made to load (as scrolling there makes the browser load them,
// but without waiting on its own lazy-loading margins, which differ between
// engines), and only then is the heading's place measured: a figure whose box
// was not reserved would push the heading away as it arrives.

/** Heading tops land this far below the top of the scrolling area (the headings' scroll margin). */
export const HEADING_MARGIN = 14;
/** How far from that a heading may land, in CSS pixels. */
export const LANDING_TOLERANCE = 3;

/** In the page: every jump, { kind, xpath, id, text }, its anchor found by the XPath. */
export function listJumps() {
  const jumps = [];
  const withClass = (tag, name) => `//${tag}[contains(concat(' ', @class, ' '), ' ${name} ')]//a`;
  for (const [kind, selector, path] of [['contents', 'nav.toc a', withClass('nav', 'toc')], ['reference', 'article.doc a', withClass('article', 'doc')]]) {
    document.querySelectorAll(selector).forEach((a, index) => {
      jumps.push({ kind, xpath: `(${path})[${index + 1}]`, id: a.getAttribute('href').slice(1), text: a.textContent });
    });
  }
  return jumps;
}

/**
 * In the page, once a jump has scrolled: loads every figure within one
 * viewport of what is shown, again while loading brings others near, waits
 * for a painted frame, then measures. Resolves with the heading's top below
 * the scrolling area's top, and whether that area was scrolled to its end.
 */
export async function settleAndMeasure(id) {
  const pane = document.querySelector('.pane.manual');
  const view = pane.getBoundingClientRect();
  const near = (img) => {
    const r = img.getBoundingClientRect();
    return r.bottom >= view.top - view.height && r.top <= view.bottom + view.height;
  };
  // Each figure is waited for once: one that fails to load counts as come.
  const waited = new Set();
  for (;;) {
    const pending = [...document.querySelectorAll('article.doc img')].filter((img) => near(img) && !waited.has(img) && !(img.complete && img.naturalWidth > 0));
    if (!pending.length) break;
    await Promise.all(pending.map((img) => new Promise((resolve) => {
      waited.add(img);
      img.addEventListener('load', resolve, { once: true });
      img.addEventListener('error', resolve, { once: true });
      img.loading = 'eager';
      if (img.complete) resolve();
    })));
  }
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const heading = document.getElementById(id);
  return {
    top: heading.getBoundingClientRect().top - pane.getBoundingClientRect().top,
    atEnd: pane.scrollTop >= pane.scrollHeight - pane.clientHeight - 1,
    height: pane.clientHeight,
  };
}

/**
 * Why a measured jump missed its heading, or null when it landed: at the
 * top, or, for a heading too near the end of the text to reach the top, where
 * the scrolling stopped, in view and no higher than the top.
 */
export function missedLanding({ top, atEnd, height }) {
  if (Math.abs(top - HEADING_MARGIN) <= LANDING_TOLERANCE) return null;
  if (atEnd && top > HEADING_MARGIN && top < height) return null;
  return `its heading is ${top.toFixed(0)} px below the top${atEnd ? ', the text scrolled to its end' : ''}`;
}

/** In the page: loads every figure at once; how many loaded. */
export function loadEveryFigure() {
  const figures = [...document.querySelectorAll('article.doc img')];
  return Promise.all(figures.map((img) => new Promise((resolve) => {
    img.addEventListener('load', resolve, { once: true });
    img.addEventListener('error', resolve, { once: true });
    img.loading = 'eager';
    if (img.complete) resolve();
  }))).then(() => figures.filter((img) => img.naturalWidth > 0).length);
}

/**
 * In the page: the figures more than a screen below the first one that are
 * loaded as soon as they are asked for, which only the web engine's memory
 * of an earlier manual can give.
 */
export function figuresAtHand() {
  const view = document.querySelector('.pane.manual').getBoundingClientRect();
  const far = [...document.querySelectorAll('article.doc img')].filter((img) => img.getBoundingClientRect().top > view.bottom + view.height);
  for (const img of far) img.loading = 'eager';
  return far.filter((img) => img.complete && img.naturalWidth > 0).map((img) => img.getAttribute('src'));
}
