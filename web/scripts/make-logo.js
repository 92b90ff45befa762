// Draws the maker's wordmark: white "QUIB" in Space Grotesk Bold on a
// transparent 1000 × 1224 PNG, rendered from an SVG by the system's Chromium.
// Run with `npm run logo` after changing the drawing; the PNG is committed.
import { readFileSync, writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';

const WIDTH = 1000;
const HEIGHT = 1224;
const here = new URL('..', import.meta.url);
const font = readFileSync(new URL('fonts/SpaceGrotesk-Bold.ttf', here)).toString('base64');

// The four letters stacked in two rows, with a rule between them.
const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${WIDTH}" height="${HEIGHT}" viewBox="0 0 ${WIDTH} ${HEIGHT}">
  <style>
    @font-face { font-family: "Logo"; src: url(data:font/ttf;base64,${font}); }
    text { font-family: "Logo"; font-weight: 700; font-size: 520px; fill: #ffffff; text-anchor: middle; letter-spacing: -10px; }
  </style>
  <text x="500" y="500">QU</text>
  <rect x="90" y="640" width="820" height="40" fill="#ffffff"/>
  <text x="500" y="1150">IB</text>
</svg>`;

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
const page = await browser.newPage({ viewport: { width: WIDTH, height: HEIGHT } });
await page.setContent(`<html><body style="margin:0;background:transparent">${svg}</body></html>`);
await page.evaluate(() => document.fonts.ready);
const png = await page.locator('svg').screenshot({ omitBackground: true });
writeFileSync(new URL('assets/quib-white.png', here), png);
await browser.close();
