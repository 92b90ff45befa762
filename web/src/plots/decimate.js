// Thinning a long line to what a plot of a given width can show. No DOM, so
// it can be tested alone.

/**
 * The points of a line (x ascending) that a plot `pixels` device pixels wide
 * over [x0, x1] shows: in each pixel column, the first, lowest, highest and
 * last point, in their order. Drawn through them the line covers the same
 * pixels as through every point, so every peak stays. A point whose y is not
 * finite is kept as it is.
 * @returns {[Float64Array, Float64Array]}
 */
export function minMaxPerPixel(xs, ys, x0, x1, pixels) {
  const n = xs.length;
  // Each point is kept at most once.
  const outX = new Float64Array(n);
  const outY = new Float64Array(n);
  let count = 0;
  const keep = (i) => {
    outX[count] = xs[i];
    outY[count] = ys[i];
    count += 1;
  };
  // The open column: its first, lowest, highest and last finite points.
  let column = NaN;
  let first = -1;
  let low = -1;
  let high = -1;
  let last = -1;
  const close = () => {
    if (first < 0) return;
    let previous = -1;
    for (const i of [first, low, high, last].sort((a, b) => a - b)) {
      if (i !== previous) keep(i);
      previous = i;
    }
    first = -1;
  };
  for (let i = 0; i < n; i++) {
    const y = ys[i];
    if (!Number.isFinite(y)) {
      close();
      keep(i);
      column = NaN;
      continue;
    }
    // The plot's own rounding of a position to its pixel; over an empty range every point stands alone.
    const c = Math.round(((xs[i] - x0) / (x1 - x0)) * pixels);
    if (c !== column) {
      close();
      column = c;
      first = low = high = last = i;
      continue;
    }
    last = i;
    if (y < ys[low]) low = i;
    if (y > ys[high]) high = i;
  }
  close();
  return [outX.slice(0, count), outY.slice(0, count)];
}
