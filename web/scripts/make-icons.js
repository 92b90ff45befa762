// Draws the program's window icons from the maker's mark: the white mark on a
// rounded square of the page's background colour, rendered by the system's
// Chromium at each size the desktop host hands to the window manager, into
// config/icons/ at the repository root.
// Run with `npm run icons` after changing the mark; the PNGs are committed.
import { writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';
import { MARK, markElements } from './quib-mark.js';

const ICONS = [['32x32.png', 32], ['128x128.png', 128], ['128x128@2x.png', 256]];
const folder = new URL('../../config/icons/', import.meta.url);

// The mark takes 70 % of the square's height, centred.
const BOX = 1024;
const scale = (0.7 * BOX) / MARK.height;
const svg = (size) => `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${BOX} ${BOX}">
  <rect width="${BOX}" height="${BOX}" rx="${0.22 * BOX}" fill="#0a0e15"/>
  <g transform="translate(${(BOX - MARK.width * scale) / 2} ${(BOX - MARK.height * scale) / 2}) scale(${scale})">${markElements()}</g>
</svg>`;

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
const page = await browser.newPage({ viewport: { width: 300, height: 300 } });
for (const [name, size] of ICONS) {
  await page.setContent(`<html><body style="margin:0;background:transparent">${svg(size)}</body></html>`);
  await page.evaluate(() => document.fonts.ready);
  writeFileSync(new URL(name, folder), await page.locator('svg').screenshot({ omitBackground: true }));
}
await browser.close();
