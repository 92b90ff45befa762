// The manual window's page: a table of contents beside the rendered manual.
// Every anchor, in the contents or in the text, scrolls its heading to the top
// without leaving the page; Escape closes the window.
import { elt } from './ui.js';
import { invokeCommand } from './host.js';
import { figureMapFrom, placeFigures } from './manual/figures.js';
// Rendered from manuel.md when the page is built (see vite.config.js).
import ARTICLE_HTML from './manual/manuel.md?article';

// The build gives every figure a hashed name; the text writes "figures/<file>".
const figureMap = figureMapFrom(import.meta.glob('../figures/*.png', { eager: true, query: '?url', import: 'default' }));

function buildManual() {
  const article = elt('article', { class: 'doc' });
  article.innerHTML = placeFigures(ARTICLE_HTML, figureMap);
  const entries = [...article.querySelectorAll('h2, h3')].map((h) =>
    elt('a', { href: `#${h.id}`, ...(h.tagName === 'H3' ? { class: 'sub' } : {}) }, [h.textContent]),
  );
  const container = elt('div', { class: 'pane manual' }, [elt('nav', { class: 'toc' }, entries), article]);
  container.style.height = '100vh';
  container.addEventListener('click', (e) => {
    const anchor = e.target.closest('a');
    if (!anchor) return;
    e.preventDefault();
    document.getElementById(anchor.getAttribute('href').slice(1))?.scrollIntoView({ block: 'start', behavior: 'instant' });
  });
  document.body.append(container);
}

// Closing its own window is a shell command that only this window is granted.
const closeWindow = () => invokeCommand('plugin:window|close', {}, 'manual');

buildManual();
document.addEventListener('keydown', (e) => {
  if (e.key === 'Escape') closeWindow();
});
