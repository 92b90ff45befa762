// The manual's renderer: Markdown in, the article's HTML out. Cross-references
// are written in the text as "section 5.2" and become links before parsing, so
// that those inside tables and block quotes become links too; headings carry
// the id that those links name; images become figures with their caption; a
// web address is shown, never followed, since the window must not navigate away.
// The build renders the manual once (`renderArticle`); the page only points its
// figures at their served files (`placeFigures`), so that opening the window
// costs no Markdown parsing in a script engine that has not warmed up.
import { Marked } from 'marked';
import { escapeHtml, placeFigures } from './figures.js';
import { frenchSpacing } from './typography.js';

export { figureMapFrom } from './figures.js';

/** "section 5.2" → a link to #s-5.2; a point that ends the sentence stays outside. "sections 5.1 à 5.4" stays plain. */
export const linkCrossReferences = (markdown) =>
  markdown.replace(/\bsection (\d+(?:\.\d+)?)/g, (_, number) => `[section ${number}](#s-${number})`);

/** The id of a heading from its rendered HTML: "s-" and its leading number, "s-0" when it has none. */
export function headingId(html) {
  const text = html.replace(/<[^>]*>/g, '').trim();
  const number = /^\d+(?:\.\d+)?/.exec(text);
  return `s-${number ? number[0] : '0'}`;
}

/** Prose gets French spacing; code, formulas and addresses stay as written. */
function spaceProse(token) {
  if ((token.type === 'text' && !token.tokens) || token.type === 'image') token.text = frenchSpacing(token.text);
}

/**
 * The article's HTML for the manual's Markdown, its figures named as the text
 * writes them. `figureSize(path)` gives a figure's { width, height } in
 * pixels, or nothing: a figure of known size keeps its box from the start,
 * so that nothing below it moves when it arrives.
 */
export function renderArticle(markdown, figureSize = () => null) {
  const marked = new Marked({
    gfm: true,
    walkTokens: spaceProse,
    renderer: {
      heading({ tokens, depth }) {
        const inner = this.parser.parseInline(tokens);
        return `<h${depth} id="${headingId(inner)}">${inner}</h${depth}>\n`;
      },
      image({ href, text }) {
        const caption = escapeHtml(text);
        const size = figureSize(href);
        const box = size ? ` width="${size.width}" height="${size.height}"` : '';
        // Fetched and decoded when scrolled near, so that the text paints first.
        return `<img class="fig" src="${escapeHtml(href)}" alt="${caption}"${box} loading="lazy" decoding="async"><span class="caption">${caption}</span>`;
      },
      link({ href, tokens }) {
        const inner = this.parser.parseInline(tokens);
        return href.startsWith('#') ? `<a href="${escapeHtml(href)}">${inner}</a>` : `<span class="url">${inner}</span>`;
      },
    },
  });
  return marked.parse(linkCrossReferences(markdown), { async: false });
}

/** The article's HTML for the manual's Markdown, its figures served from `figureMap`. */
export const renderManual = (markdown, figureMap, figureSize) => placeFigures(renderArticle(markdown, figureSize), figureMap);
