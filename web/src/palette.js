// The palette as the scripts need it for canvases, plots and the 3-D scene;
// the same names and values as the style sheet's custom properties.
export const palette = {
  bg: '#0A0E15',
  rule: '#1F2632',
  ruleStrong: '#2B3341',
  ink: '#FFFFFF',
  inkSoft: '#DBE1EC',
  muted: '#9AA3B2',
  faint: '#5E6775',
  cyan: '#0EFFD4',
  warm: '#FFB648',
  alert: '#FF5B6C',
  violet: '#B49BFF',
  steel: '#8E9AAF',
};

export const MONO = '"JetBrains Mono", monospace';
export const SANS = '"Space Grotesk", sans-serif';

/** "#rrggbb" and an opacity → "rgba(r, g, b, a)". */
export function withAlpha(colour, opacity) {
  const n = parseInt(colour.slice(1), 16);
  return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${opacity})`;
}
