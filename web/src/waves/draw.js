// One frame of the Waves drawing: per direction, each mode as an arrow turning
// at its slowed frequency, and the unrolled wire taking the modes' shapes.
import { MONO, SANS, palette } from '../palette.js';
import { solvedGeometry, store } from '../state.js';
import { twoDigits } from '../ui/format.js';
import { bandScale, drawnModes, modalDisplacements } from './model.js';

export const waveColours = [palette.cyan, palette.warm, palette.violet, '#FF5B6C', '#5BC0FF', '#9BE15D', '#FF8FD1', '#E8E06A'];

/** One for the whole interface: survives rebuilds of the panel. */
export const wavesState = { speed: 0.002, sum: true, t: 0, last: 0 };

// Displacements are recomputed only when their inputs change, not every frame.
let cached = { key: [], value: null };
function displacements(result, motion, curved, theta) {
  const geometry = solvedGeometry.held();
  const key = [geometry, motion, result.fe, curved, theta];
  if (key.every((k, i) => k === cached.key[i])) return cached.value;
  const drawn = drawnModes(result.fe, motion.coeffs);
  const b = modalDisplacements(geometry, drawn, motion.coeffs, curved, theta);
  cached = { key, value: { drawn, b, scale: b.map(bandScale) } };
  return cached.value;
}

function bandFrame(ctx, title, y0, w, h, rho, xa, xb) {
  ctx.font = `12px ${SANS}`;
  ctx.fillStyle = palette.muted;
  ctx.fillText(title, 4, y0 + 14);
  const y = y0 + h / 4;
  const cx = rho + 14;
  ctx.strokeStyle = palette.ruleStrong;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.arc(cx, y, rho, 0, 2 * Math.PI);
  ctx.moveTo(cx - rho, y);
  ctx.lineTo(cx + rho, y);
  ctx.moveTo(cx, y - rho);
  ctx.lineTo(cx, y + rho);
  ctx.moveTo(xa, y);
  ctx.lineTo(xb, y);
  ctx.stroke();
}

function polyline(ctx, xs, y, values, E) {
  ctx.beginPath();
  values.forEach((v, n) => (n ? ctx.lineTo(xs[n], y - E * v) : ctx.moveTo(xs[n], y - E * v)));
  ctx.stroke();
}

function dashedTo(ctx, x0, y0, x1, colour, opacity) {
  ctx.save();
  ctx.setLineDash([3, 4]);
  ctx.globalAlpha = opacity;
  ctx.strokeStyle = colour;
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y0);
  ctx.stroke();
  ctx.restore();
}

function drawBand(ctx, band, geo, d, observed, y0, w, h) {
  const rho = (0.42 * h) / 2;
  const M = d.scale[band];
  const E = M > 0 ? rho / M : 0;
  const y = y0 + h / 4;
  const cx = rho + 14;
  const xa = rho + 14 + rho + 30;
  const xb = w - 12;
  const N = geo.nodes.length;
  const xs = Array.from({ length: N }, (_, n) => xa + ((xb - xa) * n) / Math.max(N - 1, 1));
  const curved = store.isCurved();
  const titles = curved ? ['plan xy', 'selon z'] : ['axe 1 · note basse', 'axe 2 · note haute'];
  bandFrame(ctx, titles[band], y0, w, h, rho, xa, xb);
  if (E > 0) {
    const fe = store.lastResult.fe;
    const t = wavesState.t;
    let [ax, ay] = [cx, y];
    const wire = new Array(N).fill(0);
    d.drawn.forEach((row, k) => {
      const colour = waveColours[k % 8];
      const mode = fe[row];
      const decay = mode.tau === null ? 1 : Math.exp(-t / mode.tau);
      const phi = 2 * Math.PI * mode.freq * t;
      const shape = d.b[band][k];
      const length = shape[observed] * decay;
      const [sx, sy] = wavesState.sum ? [ax, ay] : [cx, y];
      const [ex, ey] = [sx + length * E * Math.cos(phi), sy - length * E * Math.sin(phi)];
      ctx.strokeStyle = colour;
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.moveTo(sx, sy);
      ctx.lineTo(ex, ey);
      ctx.stroke();
      [ax, ay] = [ex, ey];
      const z = shape.map((v) => v * decay * Math.sin(phi));
      if (wavesState.sum) {
        z.forEach((v, n) => (wire[n] += v));
      } else {
        dashedTo(ctx, ex, ey, xs[observed], colour, 0.6);
        ctx.lineWidth = 1.5;
        polyline(ctx, xs, y, z, E);
      }
    });
    if (wavesState.sum) {
      ctx.strokeStyle = palette.ink;
      ctx.lineWidth = 2;
      polyline(ctx, xs, y, wire, E);
      dashedTo(ctx, ax, ay, xs[observed], palette.ink, 1);
    }
  }
  ctx.strokeStyle = palette.faint;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(xs[observed], y0 + 18);
  ctx.lineTo(xs[observed], y0 + h / 2 - 6);
  ctx.stroke();
  ctx.fillStyle = palette.faint;
  ctx.font = `11px ${MONO}`;
  const lineX = xs[observed];
  markClearOf(ctx, 'talon', xa, lineX, y0 + h / 2 - 8);
  markClearOf(ctx, 'bout', xb - 28, lineX, y0 + h / 2 - 8);
  ctx.fillText(`${twoDigits(M)} mm`, 14, y0 + h / 2 - 8);
}

/** A mark's text at x, or beside the observed point's line where it would cross it. */
function markClearOf(ctx, text, x, lineX, y) {
  const width = ctx.measureText(text).width;
  const gap = 4;
  let at = x;
  if (lineX > x - gap && lineX < x + width + gap) at = lineX - x > width / 2 ? lineX - width - gap : lineX + gap;
  ctx.fillText(text, at, y);
}

/** One frame of the drawing into the canvas; waits for its geometry. */
export function drawWaves(canvas) {
  const result = store.lastResult;
  const motion = store.lastMotion;
  if (!result || !motion) return;
  solvedGeometry.ask(result.fe_generation);
  const geo = solvedGeometry.held();
  if (!geo || geo.shapes.length < result.fe.length || geo.nodes.length === 0) return;

  const now = performance.now();
  if (wavesState.last !== 0) wavesState.t += ((now - wavesState.last) / 1000) * wavesState.speed;
  wavesState.last = now;
  // Behind another tab the panel has no size: nothing to paint.
  if (canvas.clientWidth === 0) return;

  const ratio = window.devicePixelRatio || 1;
  const w = Math.max(200, canvas.clientWidth);
  const pane = canvas.closest('.pane');
  const h = Math.max(300, Math.floor(0.7 * (pane ? pane.clientHeight : 600)));
  if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
  }
  canvas.style.height = `${h}px`;
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, w, h);

  const N = geo.nodes.length;
  const observed = Math.min(N - 1, Math.max(0, Math.round(store.workingParams.observe_pos * (N - 1))));
  const d = displacements(result, motion, store.isCurved(), result.props?.theta1 ?? 0);
  for (const band of [0, 1]) drawBand(ctx, band, geo, d, observed, (band * h) / 2, w, h);
}
