// Draws the maker's wordmark: white "QUIB" on a transparent 1000 × 1224 PNG,
// rendered from an SVG by the system's Chromium.
// Run with `npm run logo` after changing the drawing; the PNG is committed.
import { writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';
import { MARK, markElements } from './quib-mark.js';

const here = new URL('..', import.meta.url);
const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${MARK.width}" height="${MARK.height}" viewBox="0 0 ${MARK.width} ${MARK.height}">
  ${markElements()}
</svg>`;

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
const page = await browser.newPage({ viewport: { width: MARK.width, height: MARK.height } });
await page.setContent(`<html><body style="margin:0;background:transparent">${svg}</body></html>`);
await page.evaluate(() => document.fonts.ready);
const png = await page.locator('svg').screenshot({ omitBackground: true });
writeFileSync(new URL('assets/quib-white.png', here), png);
await browser.close();
