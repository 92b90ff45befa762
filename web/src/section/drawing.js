// What the Properties panel draws of the section: outline, principal axes,
// plane of the vibrel, stiffness rose, strike and the path of the struck
// point over two periods of the doublet. Items in section millimetres, y up.
import { palette, withAlpha } from '../palette.js';

const TRAJECTORY_POINTS = 400;

const along = (c, r, angle) => [c[0] + r * Math.cos(angle), c[1] + r * Math.sin(angle)];

/** The struck point's path: the doublet's decaying sum from time t, pulled inside R. */
function trajectory(doublet, c, R, t) {
  const period = 2 / doublet[0].freq;
  const pts = [];
  for (let h = 0; h < TRAJECTORY_POINTS; h++) {
    const p = t + (period * h) / TRAJECTORY_POINTS;
    let x = 0;
    let y = 0;
    for (const m of doublet) {
      const decay = m.tau === null ? 1 : Math.exp(-p / m.tau);
      const s = m.amp * decay * Math.cos(2 * Math.PI * m.freq * p);
      x += s * m.dir[0];
      y += s * m.dir[1];
    }
    pts.push([x * R, y * R]);
  }
  const D = Math.max(0, ...pts.map(([x, y]) => Math.hypot(x, y)));
  const pull = D > R ? R / D : 1;
  return pts.map(([x, y]) => [c[0] + pull * x, c[1] + pull * y]);
}

/** The drawing's items from a reply and the working settings; none without a valid reply. */
export function sectionDrawing(result, params, curved) {
  if (!result || !result.valid) return [];
  const { centroid: c, theta1: th, extent_max: extent } = result.props;
  const R = 0.6 * extent;
  const psi = (params.strike_deg * Math.PI) / 180;
  const items = [
    { kind: 'polygon', pts: result.polygon, color: palette.steel, fill: withAlpha(palette.steel, 0.55), width: 1.5 },
    { kind: 'line', pts: [along(c, -R, th), along(c, R, th)], color: palette.cyan, width: 2 },
    {
      kind: 'line',
      pts: [
        [c[0] + R * Math.sin(th), c[1] - R * Math.cos(th)],
        [c[0] - R * Math.sin(th), c[1] + R * Math.cos(th)],
      ],
      color: palette.warm,
      width: 2,
    },
  ];
  if (curved) {
    const plane = (-params.section_angle_deg * Math.PI) / 180;
    items.push({ kind: 'line', pts: [along(c, -1.2 * R, plane), along(c, 1.2 * R, plane)], color: palette.violet, width: 1 });
  }
  const rose = result.rose
    .map((r, d) => (r === null ? null : along(c, R * r, (2 * Math.PI * d) / 180)))
    .filter((p) => p !== null);
  items.push({ kind: 'line', pts: rose, color: palette.faint, width: 1 });
  items.push({ kind: 'arrow', pts: [along(c, 1.3 * R, psi), along(c, 0.15 * R, psi)], color: palette.ink, width: 1.5 });
  const doublet = result.doublet ?? [];
  if (doublet.length && doublet[0].freq > 0) {
    items.push({ kind: 'points', pts: trajectory(doublet, c, R, params.t), color: palette.inkSoft, width: 1.2 });
  }
  return items;
}

/** A round grid step: 1, 2, 5 or 10 times a power of ten. */
export function niceStep(v) {
  const power = 10 ** Math.floor(Math.log10(v));
  const m = v / power;
  return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
}

export const MARGIN = { left: 44, right: 10, top: 10, bottom: 24 };

/** Millimetres to canvas pixels: equal scale on both axes, the bounds centred, y up. */
export function sectionFrame(items, w, h) {
  const pts = items.flatMap((item) => item.pts);
  if (pts.length === 0) return null;
  const xs = pts.map((p) => p[0]);
  const ys = pts.map((p) => p[1]);
  const [xmin, xmax, ymin, ymax] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const span = (a, b) => (b - a > 0 ? b - a : 1);
  const g = 0.92 * Math.min((w - 54) / span(xmin, xmax), (h - 34) / span(ymin, ymax));
  const cx = MARGIN.left + (w - MARGIN.left - MARGIN.right) / 2;
  const cy = MARGIN.top + (h - MARGIN.top - MARGIN.bottom) / 2;
  const mx = (xmin + xmax) / 2;
  const my = (ymin + ymax) / 2;
  return {
    g,
    toPx: ([x, y]) => [cx + (x - mx) * g, cy - (y - my) * g],
    toMm: (px, py) => [mx + (px - cx) / g, my - (py - cy) / g],
    step: niceStep(Math.max((w - 44) / g, (h - 24) / g) / 6),
  };
}

/** A grid label: as many decimals as the step needs, and 0 for what rounding leaves of zero. */
export function gridLabel(v, step) {
  const decimals = Math.max(0, -Math.floor(Math.log10(step)));
  return (Math.abs(v) < step / 1e6 ? 0 : v).toFixed(decimals);
}
