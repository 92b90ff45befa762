// The manual's figures in the page: the build names every figure file with a
// hash, while the text names it "figures/<file>". Kept apart from the renderer
// so that the manual's page loads no Markdown parser.

export const escapeHtml = (text) =>
  String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

/** The figure map from the build's list of figure files: "figures/<name>" → the file's served address. */
export function figureMapFrom(urlsByPath) {
  const map = new Map();
  for (const [path, url] of Object.entries(urlsByPath)) map.set(`figures/${path.split('/').pop()}`, url);
  return map;
}

const FIGURE_SOURCE = /(<img class="fig" src=")([^"]*)"/g;

/** The rendered article with each figure's source replaced by its served address from `figureMap`; an unknown one stays. */
export const placeFigures = (html, figureMap) =>
  html.replace(FIGURE_SOURCE, (_, start, source) => `${start}${figureMap.has(source) ? escapeHtml(figureMap.get(source)) : source}"`);
