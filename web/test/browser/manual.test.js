// The manual's page in Chromium, served by the host: its table of contents,
// its cross-references, its figures with their captions, the scrolling of an
// entry's heading to the top, which holds while the figures near it arrive in
// a freshly opened page, and Escape, which asks the host to close the page's
// own window. Screenshots go to test-artifacts/web/.
import { after, afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { artifactPath, hostAvailable, launchBrowser, openPage, startHost, usingStub } from '../support/host.js';
import { figuresAtHand, listJumps, loadEveryFigure, missedLanding, settleAndMeasure } from '../support/manual-jumps.js';
import { assertQuietPages, watchConsole } from '../support/page-console.js';

// Jumps whose landing the test keeps as a screenshot.
const SHOWN_JUMPS = ['s-5.3', 's-9.1', 's-12'];
// Tabs open side by side for the jumps.
const PAGES_AT_ONCE = 3;

// The manual's chapters and sections, in order.
const HEADINGS = [
  '1. Présentation et lancement', '2. La section du vibrel', '3. La forme, la longueur et la fixation',
  '3.1 La forme du vibrel', '3.2 Importer un vibrel dessiné en CAO', '3.3 La longueur et la fixation', '4. La matière',
  '5. Ce que calcule le programme', '5.1 Deux fréquences par mode', '5.2 Les modes, en trois questions',
  '5.3 Les axes principaux', '5.4 Le tableau des modes', '5.5 Vibrel courbe : dans le plan et hors plan',
  '6. La frappe et le battement', "7. L'amortissement", '8. La vue 3D et l\'animation',
  '9. Accorder la longueur sur une note', '9.1 Rapprocher un mode dans le plan et hors plan par fraisage',
  '10. Son et spectre', '10.1 Réponse en fréquence', '10.2 Mouvement en millimètres',
  '10.3 Ondes : le cercle et le fil déroulé', "10.4 D'où viennent les modes, comment l'onde est construite",
  '11. Le modèle et ses limites', '12. Exemples pas à pas', '13. Exporter un rapport',
  '14. Enregistrer et recharger les réglages', '15. Mises à jour',
];

// The figures in the order they first appear, with their captions.
const FIGURES = [
  ['fig9-interface', "L'écran du programme"], ['fig16-courbe', 'Un vibrel courbe : dans le plan et hors plan'],
  ['fig1-axes', 'Deux plans de flexion'], ['fig14-deux-directions', 'Deux directions, deux notes'],
  ['fig13-chaine', 'Qui décide quoi'], ['fig12-mode-temps', 'Un mode dans le temps'],
  ['fig11-fixations', 'Les cinq fixations'], ['fig15-appuis', 'Encastré, appuyé, libre'],
  ['fig2-modes', 'Les quatre premiers modes encastré – libre'], ['fig10-mode-vs-frappe', 'Le dosage par la frappe'],
  ['fig3-inertie', 'Deux valeurs principales'], ['fig4-frappe', 'Partage de la frappe'], ['fig5-battement', 'Le battement'],
  ['fig7-accordage', 'Accorder la longueur'], ['fig6-spectre', 'Résolution du spectre'],
  ['fig17-corde', 'La corde de guitare'], ['fig18-collier', 'Le collier de billes et de ressorts'],
  ['fig19-tri', 'Trier les modes par famille'], ['fig20-balancoire', 'Pousser une balançoire'],
  ['fig21-mixage', 'La table de mixage'], ['fig22-regle', "La règle qu'on fait vibrer"],
  ['fig8-timoshenko', 'Correction de Timoshenko'],
];

// The stand-in host serves only the main page: the manual needs the real one.
describe('manual window page', { skip: (!hostAvailable() || usingStub) && 'needs the browser host of build/vibrel-sim' }, () => {
  let host;
  let browser;
  let page;
  const errors = [];
  const manualUrl = () => host.url.replace('/index.html', '/manual.html');

  before(async () => {
    [host, browser] = await Promise.all([startHost(), launchBrowser()]);
    page = await browser.newPage({ viewport: { width: 1040, height: 900 } });
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    page.on('pageerror', (e) => errors.push(e.message));
    watchConsole(page);
    await page.goto(manualUrl());
  });
  afterEach(assertQuietPages);
  after(async () => {
    await browser?.close();
    await host?.close();
  });

  test('the page, then the contents: every chapter and section in order, sections indented, the title left out', async () => {
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.title]), ['fr', 'vibrel-sim · manuel']);
    // French spacing puts no-break spaces where the list below writes plain ones.
    const entries = await page.$$eval('.pane.manual > nav.toc > a', (as) =>
      as.map((a) => [a.textContent.replace(/\u00a0/g, ' '), a.getAttribute('href'), a.classList.contains('sub')]));
    assert.deepEqual(entries.map(([text]) => text), HEADINGS);
    for (const [text, href, sub] of entries) {
      const number = /^\d+(\.\d+)?/.exec(text)[0];
      assert.deepEqual([href, sub], [`#s-${number}`, number.includes('.')], text);
    }
    assert.deepEqual(await page.$eval('article.doc h1', (h) => [h.id, h.textContent]), ['s-0', 'Manuel de vibrel-sim']);
    await page.screenshot({ path: artifactPath('manual-top.png') });
  });

  test('every entry of the contents shows its whole title, and the contents fit the window', async () => {
    const entries = await page.$$eval('nav.toc a', (as) => as.map((a) => ({ text: a.textContent, cut: a.scrollWidth > a.clientWidth })));
    assert.deepEqual(entries.filter((e) => e.cut).map((e) => e.text), []);
    const toc = await page.$eval('nav.toc', (n) => [n.scrollHeight, n.clientHeight]);
    assert.ok(toc[0] <= toc[1], `the contents need ${toc[0]} px in ${toc[1]} px`);
  });

  test('chapter 1 lists the top bar\'s buttons in the bar\'s own order, left to right', async () => {
    // A page as every test opens it: its update check finds no update, so no
    // failed check warns on a machine slow enough for it to end in the test.
    const { page: main } = await openPage(browser, host);
    try {
      await main.locator('#bar .report button').first().waitFor();
      const bar = await main.$$eval('#bar button', (bs) => bs.filter((b) => b.offsetParent !== null).map((b) => b.getAttribute('aria-label') ?? b.textContent.trim()));
      const text = readFileSync(new URL('../../src/manual/manuel.md', import.meta.url), 'utf8');
      const list = /\*\*La barre du haut\*\* porte, de gauche à droite :\n\n((?:- .*\n)+)/.exec(text)[1];
      const named = [...list.matchAll(/« ([^»]+) »/g)].map((m) => m[1]).filter((name) => bar.includes(name));
      assert.deepEqual(named, bar);
    } finally {
      await main.close();
    }
  });

  test('every cross-reference names a heading, and no link leaves the page', async () => {
    const links = await page.$$eval('article.doc a', (as) => as.map((a) => [a.textContent, a.getAttribute('href'), Boolean(document.getElementById(a.getAttribute('href').slice(1)))]));
    assert.ok(links.length >= 20, `${links.length} cross-references`);
    for (const [text, href, found] of links) {
      assert.match(href, /^#s-\d+(\.\d+)?$/, text);
      assert.ok(found, `${text} → ${href} names no heading`);
    }
  });

  test('the 22 figures load from the built assets, each with its caption', async () => {
    // Figures load as they come near: each is brought into view and waited for.
    for (const img of await page.locator('article.doc img').all()) {
      await img.scrollIntoViewIfNeeded();
      await img.evaluate((el) => el.complete || new Promise((resolve) => el.addEventListener('load', resolve, { once: true })));
    }
    const figures = await page.$$eval('article.doc img', (imgs) =>
      imgs.map((img) => ({
        src: new URL(img.src).pathname, fig: img.classList.contains('fig'), width: img.naturalWidth,
        // The box the page reserved before the figure came, against the file's own size as decoded.
        reserved: [Number(img.getAttribute('width')), Number(img.getAttribute('height'))], natural: [img.naturalWidth, img.naturalHeight],
        alt: img.alt, caption: img.nextElementSibling?.classList.contains('caption') ? img.nextElementSibling.textContent : null,
      })));
    assert.equal(figures.length, FIGURES.length);
    const shown = await page.locator('article.doc img').all();
    for (const [i, [name]] of FIGURES.entries()) await shown[i].screenshot({ path: artifactPath(`manual-${name}.png`) });
    figures.forEach((f, i) => {
      const [name, caption] = FIGURES[i];
      assert.match(f.src, new RegExp(`^/assets/${name}-[\\w-]{8}\\.png$`));
      assert.ok(f.fig && f.width > 0, `${name} did not load`);
      assert.deepEqual([f.alt, f.caption].map((t) => t.replace(/\u00a0/g, ' ')), [caption, caption]);
      assert.deepEqual(f.reserved, f.natural, `${name}: the box reserved for it`);
    });
  });

  test('a click on an entry or a reference scrolls its heading to the top; a missing target does nothing', async () => {
    const headingTop = (id) =>
      page.evaluate((i) => document.getElementById(i).getBoundingClientRect().top - document.querySelector('.pane.manual').getBoundingClientRect().top, id);
    await page.click('nav.toc a[href="#s-10.4"]');
    assert.ok(Math.abs((await headingTop('s-10.4')) - 14) <= 1, `s-10.4 at ${await headingTop('s-10.4')} px`);
    await page.screenshot({ path: artifactPath('manual-10.4.png') });

    await page.locator('article.doc a[href="#s-5.5"]').first().click();
    assert.ok(Math.abs((await headingTop('s-5.5')) - 14) <= 1);

    // What the reader sees stays put, to the pixel that the browser's scroll
    // anchoring rounds to as the added anchor lengthens the text above it.
    const before = await headingTop('s-5.5');
    // Clicked where it stands: a pointer click would first scroll it into view.
    const prevented = await page.evaluate(() => {
      const a = Object.assign(document.createElement('a'), { href: '#s-99', textContent: 'nulle part' });
      document.querySelector('article.doc p').append(a);
      return !a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    });
    assert.ok(prevented, 'the click on an anchor is taken over');
    assert.ok(Math.abs((await headingTop('s-5.5')) - before) <= 1, `s-5.5 moved from ${before} to ${await headingTop('s-5.5')} px`);
    assert.equal(new URL(page.url()).hash, '');
  });

  // A manual opened again in the same tab is a page of its own: the host
  // sends every file as not to be stored, so no figure that an earlier page
  // loaded is at hand.
  const openManual = (tab) => tab.goto(manualUrl());

  test('a manual opened again after one that loaded every figure has none of the far ones at hand', async () => {
    const tab = await browser.newPage({ viewport: { width: 1040, height: 900 } });
    watchConsole(tab);
    try {
      await openManual(tab);
      assert.equal(await tab.evaluate(loadEveryFigure), FIGURES.length);
      await openManual(tab);
      assert.deepEqual(await tab.evaluate(figuresAtHand), []);
    } finally {
      await tab.close();
    }
  });

  test('every entry of the contents and every cross-reference, clicked in a fresh manual, lands on its heading once the figures near it have loaded', async () => {
    const tabs = await Promise.all(Array.from({ length: PAGES_AT_ONCE }, () => browser.newPage({ viewport: { width: 1040, height: 900 } })));
    tabs.forEach(watchConsole);
    try {
      await openManual(tabs[0]);
      const jumps = await tabs[0].evaluate(listJumps);
      assert.equal(jumps.filter((j) => j.kind === 'contents').length, HEADINGS.length);
      assert.ok(jumps.length > HEADINGS.length + 20, `${jumps.length} jumps`);
      const missed = [];
      const waiting = [...jumps];
      // A few tabs side by side, each jump in a manual of its own.
      const jumpAll = async (tab) => {
        for (let jump = waiting.shift(); jump; jump = waiting.shift()) {
          await openManual(tab);
          await tab.locator(`xpath=${jump.xpath}`).click();
          const why = missedLanding(await tab.evaluate(settleAndMeasure, jump.id));
          if (why) missed.push(`${jump.kind} « ${jump.text} » → ${jump.id}: ${why}`);
          if (jump.kind === 'contents' && SHOWN_JUMPS.includes(jump.id)) await tab.screenshot({ path: artifactPath(`manual-jump-${jump.id}.png`) });
        }
      };
      await Promise.all(tabs.map(jumpAll));
      assert.deepEqual(missed.sort(), []);
    } finally {
      await Promise.all(tabs.map((tab) => tab.close()));
    }
  });

  test('Escape, even from the contents, asks the host to close the manual window', async () => {
    // The browser host keeps a record of the windows it was asked to open.
    await page.evaluate(() => fetch('/ipc/open_manual', {
      method: 'POST', headers: { 'X-Vibrel-Token': new URLSearchParams(location.search).get('token') }, body: '{}',
    }));
    await page.focus('nav.toc a');
    const [response] = await Promise.all([
      page.waitForResponse((r) => decodeURIComponent(new URL(r.url()).pathname) === '/ipc/plugin:window|close'),
      page.keyboard.press('Escape'),
    ]);
    assert.equal(response.request().headers()['x-vibrel-window'], 'manual');
    assert.deepEqual([response.status(), await response.text()], [200, 'null']);
    assert.deepEqual(errors, []);
  });
});
