// The maker's mark, drawn once: "QU" over "IB" in Space Grotesk Bold with a
// rule between them, white, in a 1000 × 1224 box. The logo and the program's
// icons are both drawn from it.
import { readFileSync } from 'node:fs';

export const MARK = { width: 1000, height: 1224 };

const font = () => readFileSync(new URL('../fonts/SpaceGrotesk-Bold.ttf', import.meta.url)).toString('base64');

/** The mark's SVG elements, in its own 1000 × 1224 coordinates. */
export const markElements = () => `<style>
    @font-face { font-family: "Logo"; src: url(data:font/ttf;base64,${font()}); }
    text { font-family: "Logo"; font-weight: 700; font-size: 520px; fill: #ffffff; text-anchor: middle; letter-spacing: -10px; }
  </style>
  <text x="500" y="500">QU</text>
  <rect x="90" y="640" width="820" height="40" fill="#ffffff"/>
  <text x="500" y="1150">IB</text>`;
