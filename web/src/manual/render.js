// The manual's renderer: Markdown in, the article's HTML out. Cross-references
// are written in the text as "section 5.2" and become links before parsing, so
// that those inside tables and block quotes become links too; headings carry
// the id that those links name; images become figures with their caption; a
// web address is shown, never followed, since the window must not navigate away.
import { Marked } from 'marked';

const escapeHtml = (text) =>
  String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

/** "section 5.2" → a link to #s-5.2; a point that ends the sentence stays outside. "sections 5.1 à 5.4" stays plain. */
export const linkCrossReferences = (markdown) =>
  markdown.replace(/\bsection (\d+(?:\.\d+)?)/g, (_, number) => `[section ${number}](#s-${number})`);

/** The id of a heading from its rendered HTML: "s-" and its leading number, "s-0" when it has none. */
export function headingId(html) {
  const text = html.replace(/<[^>]*>/g, '').trim();
  const number = /^\d+(?:\.\d+)?/.exec(text);
  return `s-${number ? number[0] : '0'}`;
}

/** The figure map from the build's list of figure files: "figures/<name>" → the file's served address. */
export function figureMapFrom(urlsByPath) {
  const map = new Map();
  for (const [path, url] of Object.entries(urlsByPath)) map.set(`figures/${path.split('/').pop()}`, url);
  return map;
}

/** The article's HTML for the manual's Markdown, its figures served from `figureMap`. */
export function renderManual(markdown, figureMap) {
  const marked = new Marked({
    gfm: true,
    renderer: {
      heading({ tokens, depth }) {
        const inner = this.parser.parseInline(tokens);
        return `<h${depth} id="${headingId(inner)}">${inner}</h${depth}>\n`;
      },
      image({ href, text }) {
        const source = figureMap.get(href) ?? href;
        const caption = escapeHtml(text);
        // Fetched and decoded when scrolled near, so that the text paints first.
        return `<img class="fig" src="${escapeHtml(source)}" alt="${caption}" loading="lazy" decoding="async"><span class="caption">${caption}</span>`;
      },
      link({ href, tokens }) {
        const inner = this.parser.parseInline(tokens);
        return href.startsWith('#') ? `<a href="${escapeHtml(href)}">${inner}</a>` : `<span class="url">${inner}</span>`;
      },
    },
  });
  return marked.parse(linkCrossReferences(markdown), { async: false });
}
