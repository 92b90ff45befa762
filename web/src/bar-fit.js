// Keeps the top bar one row whatever the window's width: where everything does
// not fit, parts give way one after the other, in a fixed order, as classes of
// the bar that the style sheet reads. What gives way stays within reach, in a
// tooltip. Below the narrowest width the steps serve, the bar wraps onto a
// second row rather than push its last buttons out of the window.

/** The steps, each keeping the ones before it. */
export const BAR_STEPS = [
  'tight', // less room between the groups
  'no-ident', // the product's name and version, then in the logo's tooltip
  'no-small', // the readouts' second lines, then in their tooltips
  'brief-report', // "Rapport" for "Exporter le rapport"
  'brief-strike', // "Écouter" for "Frapper et écouter"
  'wrapped',
];

/**
 * Fits `bar` now and whenever the window's width changes. Returns
 * `tighten()`, for after a change of the bar's texts: it takes further steps
 * while the bar overflows, but never gives a step back, so that a value whose
 * length flickers while a slider is dragged cannot make the bar (and the
 * panels under it) jump; the next change of width starts again from none.
 */
export function fitBar(bar) {
  let taken = 0;
  const take = (count) => {
    taken = count;
    BAR_STEPS.forEach((step, i) => bar.classList.toggle(step, i < count));
  };
  const tighten = () => {
    while (taken < BAR_STEPS.length && bar.scrollWidth > bar.clientWidth) take(taken + 1);
  };
  const refit = () => {
    take(0);
    tighten();
  };
  let width = window.innerWidth;
  window.addEventListener('resize', () => {
    if (window.innerWidth === width) return;
    width = window.innerWidth;
    refit();
  });
  // A face that comes after the first fit changes every width it draws.
  document.fonts.addEventListener('loadingdone', refit);
  refit();
  return tighten;
}

/** Whether the bar has taken this step. */
export const barGave = (bar, step) => bar.classList.contains(step);
