// The arithmetic of the Waves drawing: which modes are drawn, the two band
// directions along the wire, each mode's displacement per node and the scale.

export const MAX_DRAWN_HZ = 20000;

/** Indices of the rows drawn: a non-zero motion coefficient and at most 20 kHz, in row order. */
export function drawnModes(fe, coeffs) {
  const drawn = [];
  fe.forEach((row, i) => {
    const c = coeffs[i];
    if (Number.isFinite(c) && c !== 0 && row.freq <= MAX_DRAWN_HZ) drawn.push(i);
  });
  return drawn;
}

const unit = (v) => {
  const n = Math.hypot(...v);
  return n > 0 ? v.map((x) => x / n) : [0, 0, 0];
};

/**
 * The two directions of the bands at a node from its element frame
 * [tangent, normal, binormal]: in the plane and along z for a curved wire,
 * the section's principal axes for a straight one.
 */
export function waveDirections(frame, curved, theta) {
  const [t, n, b] = frame;
  if (curved) return [unit([t[1], -t[0], 0]), [0, 0, 1]];
  const c = Math.cos(theta);
  const s = Math.sin(theta);
  return [
    [0, 1, 2].map((k) => c * n[k] + s * b[k]),
    [0, 1, 2].map((k) => -s * n[k] + c * b[k]),
  ];
}

/**
 * b[band][drawn mode][node]: each drawn mode's displacement at every node
 * along the band's direction, scaled by its motion coefficient.
 */
export function modalDisplacements(geometry, drawn, coeffs, curved, theta) {
  const nodes = geometry.nodes.length;
  const frames = geometry.frames;
  const directions = Array.from({ length: nodes }, (_, n) => waveDirections(frames[Math.min(n, frames.length - 1)], curved, theta));
  return [0, 1].map((band) =>
    drawn.map((i) => {
      const shape = geometry.shapes[i];
      return Array.from({ length: nodes }, (_, n) => {
        const d = directions[n][band];
        return coeffs[i] * (shape[6 * n] * d[0] + shape[6 * n + 1] * d[1] + shape[6 * n + 2] * d[2]);
      });
    }),
  );
}

/** The largest summed magnitude over the nodes: the band's scale in millimetres. */
export function bandScale(displacements) {
  if (displacements.length === 0) return 0;
  let largest = 0;
  for (let n = 0; n < displacements[0].length; n++) {
    largest = Math.max(largest, displacements.reduce((s, b) => s + Math.abs(b[n]), 0));
  }
  return largest;
}
