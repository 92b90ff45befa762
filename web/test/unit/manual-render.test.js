// The manual's renderer, Markdown in and HTML out: cross-references, heading
// ids, figures with captions, web addresses that cannot be followed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { figureMapFrom, headingId, renderManual } from '../../src/manual/render.js';
import { figureSizesUnder, pngSize } from '../../src/manual/figure-sizes.js';

const figures = figureMapFrom({ '../figures/fig1-axes.png': '/assets/fig1-axes-Btt1mxNe.png' });
const sizes = { 'figures/fig1-axes.png': { width: 760, height: 330 } };
const render = (markdown) => renderManual(markdown, figures, (path) => sizes[path]).trim();
const NBSP = '\u00a0';

test('the renderer, case by case: each Markdown line holds its expected HTML', () => {
  const cases = [
    // A cross-reference becomes a link; the point that ends the sentence stays outside.
    ['Voir section 5.2.', '<p>Voir <a href="#s-5.2">section 5.2</a>.</p>'],
    ['Voir la section 3, puis la suite.', '<p>Voir la <a href="#s-3">section 3</a>, puis la suite.</p>'],
    // A plural, a word that ends in "section", a section with its dimensions: plain text.
    ['Les sections 5.1 à 5.4 restent telles.', '<p>Les sections 5.1 à 5.4 restent telles.</p>'],
    ['Une subsection 4 reste.', '<p>Une subsection 4 reste.</p>'],
    ['Une section de 3 × 5 mm.', `<p>Une section de 3 × 5${NBSP}mm.</p>`],
    // Inside a table and a block quote, the rewriting on the source still links.
    ['| a |\n|---|\n| section 10.4 |', '<td><a href="#s-10.4">section 10.4</a></td>'],
    ['> comme en section 7.', '<blockquote>\n<p>comme en <a href="#s-7">section 7</a>.</p>\n</blockquote>'],
    // Heading ids from the leading number; a title without one is s-0.
    ['# Manuel de vibrel-sim', '<h1 id="s-0">Manuel de vibrel-sim</h1>'],
    ['## 1. Présentation et lancement', '<h2 id="s-1">1. Présentation et lancement</h2>'],
    ["### 10.4 D'où viennent les modes", '<h3 id="s-10.4">10.4 D&#39;où viennent les modes</h3>'],
    ['## 12. *Exemples* pas à pas', '<h2 id="s-12">12. <em>Exemples</em> pas à pas</h2>'],
    // A figure: class fig, its hashed address, its text as alt and as caption, escaped.
    // Its box is reserved at the file's size, so that nothing moves when it arrives.
    ['![Deux plans de flexion](figures/fig1-axes.png)',
      '<p><img class="fig" src="/assets/fig1-axes-Btt1mxNe.png" alt="Deux plans de flexion" width="760" height="330" loading="lazy" decoding="async"><span class="caption">Deux plans de flexion</span></p>'],
    ['![A < B & "C"](figures/fig1-axes.png)', 'alt="A &lt; B &amp; &quot;C&quot;" width="760" height="330" loading="lazy" decoding="async"><span class="caption">A &lt; B &amp; &quot;C&quot;</span>'],
    // A figure the map does not know keeps its written path; one of unknown size has no box.
    ['![Inconnue](figures/fig99-x.png)', '<img class="fig" src="figures/fig99-x.png" alt="Inconnue" loading="lazy"'],
    // Web addresses, bare or in a link, are shown but cannot be followed.
    ['Voir https://exemple.fr/vibrel ici.', '<p>Voir <span class="url">https://exemple.fr/vibrel</span> ici.</p>'],
    ['Le [site du fabricant](https://exemple.fr).', '<p>Le <span class="url">site du fabricant</span>.</p>'],
    ['Un [renvoi](#s-9) direct.', '<p>Un <a href="#s-9">renvoi</a> direct.</p>'],
  ];
  for (const [markdown, html] of cases) assert.ok(render(markdown).includes(html), `${markdown}\n→ ${render(markdown)}`);
});

test('French spacing: no-break spaces inside guillemets, before : ; ? ! and before a unit, in prose only', () => {
  const cases = [
    ['Le bouton « Manuel » ouvre.', `<p>Le bouton «${NBSP}Manuel${NBSP}» ouvre.</p>`],
    ['Trois réglages : la frappe ; le son ? Oui !', `<p>Trois réglages${NBSP}: la frappe${NBSP}; le son${NBSP}? Oui${NBSP}!</p>`],
    ['67 % plus haut, 20 kHz, 0,6 mm, 76 µm, 5,9 s, 12 dB/oct, 7850 kg/m³, 0,02 mN·s.',
      `<p>67${NBSP}% plus haut, 20${NBSP}kHz, 0,6${NBSP}mm, 76${NBSP}µm, 5,9${NBSP}s, 12${NBSP}dB/oct, 7850${NBSP}kg/m³, 0,02${NBSP}mN·s.</p>`],
    // A number before a word that only starts like a unit keeps its space.
    ['Les 2 sections, 3 modes, 12 mots.', '<p>Les 2 sections, 3 modes, 12 mots.</p>'],
    // In headings, bold text, tables and captions too.
    ['### 5.5 Vibrel courbe : dans le plan', `<h3 id="s-5.5">5.5 Vibrel courbe${NBSP}: dans le plan</h3>`],
    ['**Qu\'est-ce qu\'un mode ?**', `<strong>Qu&#39;est-ce qu&#39;un mode${NBSP}?</strong>`],
    ['| f |\n|---|\n| 35 Hz |', `<td>35${NBSP}Hz</td>`],
    ['![Un vibrel courbe : dans le plan](figures/fig1-axes.png)', `<span class="caption">Un vibrel courbe${NBSP}: dans le plan</span>`],
    // Code and formulas stay as written.
    ['Tapez `a : b` ici.', '<code>a : b</code>'],
    ['    1 : 6,27 : 17,5', '<pre><code>1 : 6,27 : 17,5'],
  ];
  for (const [markdown, html] of cases) assert.ok(render(markdown).includes(html), `${markdown}\n→ ${JSON.stringify(render(markdown))}`);
});

test('a figure\'s size is read from its PNG file; anything else is refused, a missing file has no size', () => {
  const png = (width, height) => {
    const head = Buffer.alloc(24);
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(head);
    head.writeUInt32BE(13, 8);
    head.write('IHDR', 12, 'latin1');
    head.writeUInt32BE(width, 16);
    head.writeUInt32BE(height, 20);
    return head;
  };
  assert.deepEqual(pngSize(png(1520, 1366)), { width: 1520, height: 1366 });
  for (const bytes of [Buffer.alloc(0), png(1, 1).subarray(0, 20), Buffer.from('GIF89a is not a PNG at all.'), Buffer.concat([png(2, 2).subarray(0, 12), Buffer.from('IDAT'), png(2, 2).subarray(16)])]) {
    assert.throws(() => pngSize(bytes, 'x.png'), /x\.png is not a PNG/);
  }
  const size = figureSizesUnder(new URL('../..', import.meta.url).pathname);
  assert.equal(size('figures/fig99-absente.png'), null);
  assert.equal(size('https://exemple.fr/x.png'), null);
});

test('heading ids from rendered headings, tags and all', () => {
  const cases = [
    ['1. Présentation', 's-1'], ['<em>5.4</em> Le tableau', 's-5.4'], ['10.4 D&#39;où', 's-10.4'],
    ['Manuel de vibrel-sim', 's-0'], ['  3.1 La forme', 's-3.1'], ['12 exemples', 's-12'],
  ];
  for (const [html, id] of cases) assert.equal(headingId(html), id, html);
});

test('the figure map is keyed by the path the text writes, whatever folder the build found the file in', () => {
  const map = figureMapFrom({ '../figures/fig2-modes.png': '/assets/fig2-modes-abcdefgh.png', '/x/figures/fig3-inertie.png': '/assets/fig3-inertie-12345678.png' });
  assert.deepEqual([...map], [
    ['figures/fig2-modes.png', '/assets/fig2-modes-abcdefgh.png'],
    ['figures/fig3-inertie.png', '/assets/fig3-inertie-12345678.png'],
  ]);
});
