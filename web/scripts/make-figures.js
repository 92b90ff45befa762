// Draws the manual's 22 figures into figures/*.png: diagrams drawn as SVG and
// rendered by the system's Chromium, white background, French titles, the two
// bending directions in blue (axis 1, the low note) and red (axis 2). Every
// number a figure shows comes from the program itself: the script starts the
// browser host (build/vibrel-sim --serve) and asks it, as the page does.
// The screen figure is a screenshot of that same host's page.
// Run with `npm run figures` after a change; the PNGs are committed.
import { readFileSync, writeFileSync } from 'node:fs';
import { launchBrowser, startHost } from '../test/support/host.js';
import { figureSvgs } from './figures/drawings.js';
import { programNumbers } from './figures/program-numbers.js';

const here = new URL('..', import.meta.url);
const face = (file) => readFileSync(new URL(`fonts/${file}`, here)).toString('base64');
const FONTS = `@font-face { font-family: "Fig"; font-weight: 400; src: url(data:font/ttf;base64,${face('SpaceGrotesk-Regular.ttf')}); }
@font-face { font-family: "Fig"; font-weight: 700; src: url(data:font/ttf;base64,${face('SpaceGrotesk-Bold.ttf')}); }`;

// The screen figure: the program's window at its own size, shown at this width.
const SCREEN = { width: 1600, height: 960, shown: 800 };
// Chapter numbers placed on the panels that they explain, by panel title; the
// top bar's mark is placed by hand.
const CHAPTERS = [
  ['Section', '2'], ['Longueur, matière', '3'], ['Vue 3D', '8'], ['Son', '10'], ['Son et spectre', '10'],
  ['Modes de flexion', '5'], ['Accorder la longueur', '9'],
];

async function screenFigure(browser, host) {
  const page = await browser.newPage({ viewport: { width: SCREEN.width, height: SCREEN.height } });
  await page.goto(host.url);
  await page.locator('table.modes td.pick', { hasText: /^EL1$/ }).waitFor({ timeout: 60000 });
  await page.waitForTimeout(3000);  // the splash fades, the 3-D view draws
  const marks = await page.evaluate((chapters) => {
    const tabs = [...document.querySelectorAll('.dv-tab')];
    const out = [];
    for (const [title, chapter] of chapters) {
      const tab = tabs.find((t) => t.textContent.trim().startsWith(title));
      if (!tab) continue;
      const r = tab.getBoundingClientRect();
      out.push({ x: r.right + 14, y: r.top + r.height / 2, chapter });
    }
    const bar = document.getElementById('bar').getBoundingClientRect();
    out.push({ x: bar.left + 150, y: bar.bottom - 4, chapter: '1' });
    return out;
  }, CHAPTERS);
  const png = await page.screenshot();
  await page.close();
  return { png: png.toString('base64'), marks, ...SCREEN };
}

async function render(browser, svgs) {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  for (const [name, svg] of svgs) {
    await page.setContent(`<html><head><style>${FONTS} body { margin: 0; background: #fff; }</style></head><body>${svg}</body></html>`);
    await page.evaluate(() => document.fonts.ready);
    const png = await page.locator('svg').screenshot({ type: 'png' });
    writeFileSync(new URL(`figures/${name}.png`, here), png);
    console.log(`${name}.png  ${(png.length / 1024).toFixed(0)} kB`);
  }
  await page.close();
}

const host = await startHost();
const browser = await launchBrowser();
try {
  const numbers = await programNumbers(host);
  numbers.screen = await screenFigure(browser, host);
  await render(browser, figureSvgs(numbers));
} finally {
  await browser.close();
  await host.close();
}
