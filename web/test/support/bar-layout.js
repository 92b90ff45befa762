// How the top bar is laid out, measured inside the page, the same way in
// Chromium and in the desktop window: `barLayout` runs in the page (its
// source is sent to the window's driver as is), `barFaults` reads its report.

/** The widths of common screens, each with a usual height, widest first. */
export const SCREENS = [[1920, 1080], [1600, 960], [1440, 900], [1366, 768], [1280, 720]];

/** Runs in the page: the bar's box, its parts' boxes and every text that does not fit its box. */
export function barLayout() {
  const bar = document.getElementById('bar');
  const box = bar.getBoundingClientRect();
  const rendered = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const name = (el) => `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} "${el.textContent.trim().slice(0, 40)}"`;
  // The open "Boîtes" list hangs under the bar: it is not part of the row.
  const inBar = [...bar.querySelectorAll('*')].filter((el) => rendered(el) && !el.closest('.menu .list, .report-note'));
  const parts = [...bar.children].filter((el) => rendered(el) && !el.classList.contains('spacer')).map((el) => {
    const r = el.getBoundingClientRect();
    return { name: name(el), left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
  const faults = [];
  for (const el of inBar) {
    const ownText = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    if (ownText.length === 0) continue;
    const r = el.getBoundingClientRect();
    if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.right > window.innerWidth + 0.5) faults.push(`outside the bar: ${name(el)}`);
    // The box that holds the text: an inline span's block, or the element itself.
    const holder = getComputedStyle(el).display === 'inline' ? el.parentElement : el;
    if (holder.scrollWidth > holder.clientWidth + 0.5 || holder.scrollHeight > holder.clientHeight + 0.5) {
      faults.push(`overflows its box: ${name(holder)} ${holder.scrollWidth}×${holder.scrollHeight} in ${holder.clientWidth}×${holder.clientHeight}`);
    }
    // A button's label may take two lines; every other text keeps to one.
    const range = document.createRange();
    range.selectNodeContents(el);
    const lines = new Set([...range.getClientRects()].filter((q) => q.width > 0).map((q) => Math.round(q.top))).size;
    if (lines > (el.closest('button') ? 2 : 1)) faults.push(`on ${lines} lines: ${name(el)}`);
  }
  return {
    width: window.innerWidth,
    height: box.height,
    parts,
    faults,
    texts: inBar.filter((el) => [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim())).map((el) => el.textContent.trim()),
  };
}

/** The bar's tallest height at one row: its readouts' three lines and padding. */
export const ONE_ROW_HEIGHT = 72;

/** What is wrong with a measured bar: not one row, too tall, or a text that does not fit. */
export function barFaults(layout) {
  const faults = [...layout.faults];
  if (layout.height > ONE_ROW_HEIGHT) faults.push(`${layout.height} px tall`);
  // One row: a horizontal line crosses every part, and the parts follow each other from left to right.
  const lowestTop = Math.max(...layout.parts.map((p) => p.top));
  const highestBottom = Math.min(...layout.parts.map((p) => p.bottom));
  if (lowestTop >= highestBottom) faults.push(`not one row: ${JSON.stringify(layout.parts.map((p) => [p.name, p.top, p.bottom]))}`);
  layout.parts.forEach((p, i) => {
    if (i > 0 && p.left < layout.parts[i - 1].right - 0.5) faults.push(`${p.name} overlaps ${layout.parts[i - 1].name}`);
  });
  return faults;
}
