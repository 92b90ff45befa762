// Weighted sums of mode shapes: the displacement and rotation of every node.
import { tauOrInfinity } from '../decay.js';

/** Per-mode weights of the real motion after the strike, t seconds after it. */
export function physicalWeights(fe, shapes, coeffs, scale, t) {
  const count = Math.min(fe.length, shapes.length, coeffs.length);
  const weights = [];
  for (let h = 0; h < count; h++) {
    if (coeffs[h] === 0) continue;
    const { freq, tau } = fe[h];
    weights.push([h, coeffs[h] * scale * Math.exp(-t / tauOrInfinity(tau)) * Math.sin(2 * Math.PI * freq * t)]);
  }
  return weights;
}

/** Per-mode weights of the mode animation of a curved vibrel. */
export function modeWeights(result, shapes, animMode, gain, t) {
  const swing = (freq, tau) => Math.exp(-t / tauOrInfinity(tau)) * Math.cos(2 * Math.PI * freq * t);
  const { fe, doublet } = result;
  if (animMode !== null && animMode < fe.length && animMode < shapes.length) {
    return [[animMode, gain * swing(fe[animMode].freq, fe[animMode].tau)]];
  }
  return doublet
    .filter((member) => member.mode !== null && member.mode < shapes.length)
    .map((member) => [member.mode, gain * member.amp * swing(member.freq, member.tau)]);
}

/**
 * Sums the weighted shapes: d (3 per node, model axes) and r (3 per node,
 * divided by the scene's units per metre). Arrays are reused between frames.
 */
export function sumShapes(shapes, weights, nodeCount, d, r, perMetre) {
  d.fill(0);
  r.fill(0);
  for (const [h, w] of weights) {
    const shape = shapes[h];
    for (let i = 0; i < nodeCount; i++) {
      for (let c = 0; c < 3; c++) {
        d[3 * i + c] += w * shape[6 * i + c];
        r[3 * i + c] += (w * shape[6 * i + 3 + c]) / perMetre;
      }
    }
  }
}
