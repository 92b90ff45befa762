// Draws the manual's 22 figures into figures/*.png: diagrams drawn as SVG and
// rendered by the system's Chromium, white background, the two bending
// directions in blue (axis 1, the low note) and red (axis 2). Every number a
// figure shows comes from the program itself: the script starts the browser
// host (build/vibrel-sim --serve) and asks it, as the page does. The screen
// figure is drawn from that same host's page, so it shows the page that the
// program in build/ serves; the script refuses to draw it from a program
// built before the page last changed.
// Run with `npm run figures` after a change; the PNGs are committed.
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startHost } from '../test/support/host.js';
import { figureSvgs } from './figures/drawings.js';
import { programNumbers } from './figures/program-numbers.js';
import { screenShot } from './figures/screen.js';

const here = new URL('..', import.meta.url);
const face = (file) => readFileSync(new URL(`fonts/${file}`, here)).toString('base64');
const FONTS = `@font-face { font-family: "Fig"; font-weight: 400; src: url(data:font/ttf;base64,${face('SpaceGrotesk-Regular.ttf')}); }
@font-face { font-family: "Fig"; font-weight: 700; src: url(data:font/ttf;base64,${face('SpaceGrotesk-Bold.ttf')}); }`;
// White space kept above and below a figure's drawing.
const MARGIN = 18;

/** The newest modification time of the files under `dir`, in ms. */
function newest(dir) {
  let latest = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    latest = Math.max(latest, entry.isDirectory() ? newest(path) : statSync(path).mtimeMs);
  }
  return latest;
}

/**
 * Refuses to go on unless the host serves the page built in dist/ and dist/
 * is newer than the page's sources: the screen figure must show the page
 * as it stands.
 */
async function checkPageIsCurrent(host) {
  const web = fileURLToPath(here);
  const dist = join(web, '../dist');
  for (const page of ['index.html', 'manual.html']) {
    // The host's address carries the token that it asks of every request.
    const address = new URL(host.url);
    address.pathname = `/${page}`;
    const served = await (await fetch(address)).text();
    if (served !== readFileSync(join(dist, page), 'utf8')) {
      throw new Error(`build/vibrel-sim serves another ${page} than dist/: rebuild it (cmake --build build --target vibrel-sim)`);
    }
  }
  const sources = Math.max(newest(join(web, 'src')), newest(join(web, 'assets')), ...['index.html', 'manual.html'].map((f) => statSync(join(web, f)).mtimeMs));
  if (sources > statSync(join(dist, 'index.html')).mtimeMs) {
    throw new Error('the page changed after dist/ was built: run `npm run build`, then rebuild build/vibrel-sim');
  }
}

/** Renders each SVG, cropped to its drawing with a white margin above and below, into figures/<name>.png. */
async function render(browser, svgs) {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  for (const [name, svg] of svgs) {
    await page.setContent(`<html><head><style>${FONTS} body { margin: 0; background: #fff; }</style></head><body>${svg}</body></html>`);
    await page.evaluate(() => document.fonts.ready);
    await page.evaluate(async (margin) => {
      const svgElement = document.querySelector('body > svg');
      // A nested picture counts by its frame, not by the whole image it crops;
      // an empty element (an empty text) by nothing.
      const boxes = [...svgElement.querySelector('.drawing').children].filter((el) => el.tagName !== 'defs').map((el) => {
        if (el.tagName !== 'svg') return el.getBBox();
        return { y: el.y.baseVal.value, width: el.width.baseVal.value, height: el.height.baseVal.value };
      }).filter((box) => box.width > 0 || box.height > 0);
      const [upper, lower] = [Math.min(...boxes.map((b) => b.y)), Math.max(...boxes.map((b) => b.y + b.height))];
      const [top, height] = [Math.floor(upper - margin), Math.ceil(lower - upper + 2 * margin)];
      svgElement.setAttribute('viewBox', `0 ${top} ${svgElement.getAttribute('width')} ${height}`);
      svgElement.setAttribute('height', height);
      svgElement.querySelector('.paper').setAttribute('y', top);
      // An embedded screenshot is decoded once ahead, so that the picture is taken with it drawn.
      await Promise.all([...svgElement.querySelectorAll('image')].map((image) => Object.assign(new Image(), { src: image.getAttribute('href') }).decode()));
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    }, MARGIN);
    const png = await page.locator('body > svg').screenshot({ type: 'png' });
    writeFileSync(new URL(`figures/${name}.png`, here), png);
    console.log(`${name}.png  ${(png.length / 1024).toFixed(0)} kB`);
  }
  await page.close();
}

const host = await startHost();
const browser = await launchBrowser();
try {
  await checkPageIsCurrent(host);
  const numbers = await programNumbers(host);
  numbers.screen = await screenShot(browser, host);
  await render(browser, figureSvgs(numbers));
} finally {
  await browser.close();
  await host.close();
}
