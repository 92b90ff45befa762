// Draws the maker's wordmark: "QUIB" in Space Grotesk Bold on a transparent
// 1000 × 1224 PNG, rendered from an SVG by the system's Chromium, twice: in
// white for the dark page and in the report's ink for white paper.
// Run with `npm run logo` after changing the drawing; the PNGs are committed.
import { readFileSync, writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';

const WIDTH = 1000;
const HEIGHT = 1224;
const here = new URL('..', import.meta.url);
const font = readFileSync(new URL('fonts/SpaceGrotesk-Bold.ttf', here)).toString('base64');

// The four letters stacked in two rows, with a rule between them.
const drawing = (ink) => `<svg xmlns="http://www.w3.org/2000/svg" width="${WIDTH}" height="${HEIGHT}" viewBox="0 0 ${WIDTH} ${HEIGHT}">
  <style>
    @font-face { font-family: "Logo"; src: url(data:font/ttf;base64,${font}); }
    text { font-family: "Logo"; font-weight: 700; font-size: 520px; fill: ${ink}; text-anchor: middle; letter-spacing: -10px; }
  </style>
  <text x="500" y="500">QU</text>
  <rect x="90" y="640" width="820" height="40" fill="${ink}"/>
  <text x="500" y="1150">IB</text>
</svg>`;

// White for the page; the report's ink colour (0.08, 0.10, 0.14) for paper.
const VARIANTS = [
  { file: 'assets/quib-white.png', ink: '#ffffff' },
  { file: 'assets/quib-dark.png', ink: '#141a24' },
];

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
const page = await browser.newPage({ viewport: { width: WIDTH, height: HEIGHT } });
for (const { file, ink } of VARIANTS) {
  await page.setContent(`<html><body style="margin:0;background:transparent">${drawing(ink)}</body></html>`);
  await page.evaluate(() => document.fonts.ready);
  const png = await page.locator('svg').screenshot({ omitBackground: true });
  writeFileSync(new URL(file, here), png);
}
await browser.close();
