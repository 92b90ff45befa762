// The maker's mark, drawn once: "QU" over "IB" in Space Grotesk Bold with a
// rule between them, in a 1000 × 1224 box, white unless another ink is given.
// The logos and the program's icons are all drawn from it.
import { readFileSync } from 'node:fs';

export const MARK = { width: 1000, height: 1224 };

const font = () => readFileSync(new URL('../fonts/SpaceGrotesk-Bold.ttf', import.meta.url)).toString('base64');

/** The mark's SVG elements, in its own 1000 × 1224 coordinates, in `ink`. */
export const markElements = (ink = '#ffffff') => `<style>
    @font-face { font-family: "Logo"; src: url(data:font/ttf;base64,${font()}); }
    text { font-family: "Logo"; font-weight: 700; font-size: 520px; fill: ${ink}; text-anchor: middle; letter-spacing: -10px; }
  </style>
  <text x="500" y="500">QU</text>
  <rect x="90" y="640" width="820" height="40" fill="${ink}"/>
  <text x="500" y="1150">IB</text>`;
