// Draws the maker's wordmark on a transparent 1000 × 1224 PNG, rendered from
// an SVG by the system's Chromium, twice: in white for the dark page and in
// the report's ink for white paper.
// Run with `npm run logo` after changing the drawing; the PNGs are committed.
import { writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';
import { MARK, markElements } from './quib-mark.js';

const here = new URL('..', import.meta.url);
const drawing = (ink) => `<svg xmlns="http://www.w3.org/2000/svg" width="${MARK.width}" height="${MARK.height}" viewBox="0 0 ${MARK.width} ${MARK.height}">
  ${markElements(ink)}
</svg>`;

// White for the page; the report's ink colour (0.08, 0.10, 0.14) for paper.
const VARIANTS = [
  { file: 'assets/quib-white.png', ink: '#ffffff' },
  { file: 'assets/quib-dark.png', ink: '#141a24' },
];

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
const page = await browser.newPage({ viewport: { width: MARK.width, height: MARK.height } });
for (const { file, ink } of VARIANTS) {
  await page.setContent(`<html><body style="margin:0;background:transparent">${drawing(ink)}</body></html>`);
  await page.evaluate(() => document.fonts.ready);
  const png = await page.locator('svg').screenshot({ omitBackground: true });
  writeFileSync(new URL(file, here), png);
}
await browser.close();
