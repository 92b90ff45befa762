// Drawing helpers of the import dialogs: SVG elements, point lists, lengths.
const SVG_NS = 'http://www.w3.org/2000/svg';

/** An element in the SVG namespace with every given attribute set. */
export function svgElement(tag, attrs = {}) {
  const el = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attrs)) el.setAttribute(name, String(value));
  return el;
}

/** The text of an SVG points attribute: "x,y x,y …" with four decimals. */
export const svgPoints = (points) => points.map(([x, y]) => `${x.toFixed(4)},${y.toFixed(4)}`).join(' ');

const distance = (a, b) => Math.hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);

/** The length along the line from its first point up to each point, mm ([0] for no point). */
export function arcLengths(points) {
  const s = [0];
  for (let i = 1; i < points.length; i += 1) s.push(s[i - 1] + distance(points[i - 1], points[i]));
  return s;
}

/** The sum of the 3-D distances between successive points, mm. */
export const polylineLength = (points) => arcLengths(points).at(-1);
