// French spacing for the manual's prose: a no-break space inside guillemets,
// before a colon, a semicolon, a question or an exclamation mark, and between
// a number and its unit, so that no line of the window starts with "»", ":"
// or "Hz". The ordinary no-break space (U+00A0): the text face has no glyph
// for the narrow one (U+202F), which another face would then set.
const NBSP = '\u00a0';

// The units the manual writes after a number, longest first where one starts another.
const UNITS = [
  'kHz', 'Hz/mm', 'Hz', 'kg/m³', 'mm²', 'mm⁴', 'mm', 'µm', 'm/s', 'mN·s', 'mg', 'ms', 'm', 's',
  'dB/oct', 'dB', 'GPa', 'J/kg·K', 'W/m·K', 'K', '%', 'ct', 'cents', 'Mo',
].map((u) => u.replace(/[/.*+?^${}()|[\]\\]/g, '\\$&'));
const NUMBER_UNIT = new RegExp(`(\\d)\\s+(?=(?:${UNITS.join('|')})(?![\\p{L}\\p{N}]))`, 'gu');

/** The text with French no-break spaces, the others left as they are. */
export const frenchSpacing = (text) =>
  text
    .replace(/«\s+/g, `«${NBSP}`)
    .replace(/\s+»/g, `${NBSP}»`)
    .replace(/\s+([:;?!])/g, `${NBSP}$1`)
    .replace(NUMBER_UNIT, `$1${NBSP}`);
