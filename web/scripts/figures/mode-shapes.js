// Bending mode shapes of a uniform beam for the five fixations, from the
// classic closed forms (for example Blevins, Formulas for natural frequency
// and mode shape, table 8-1), at a given βL; u runs from the heel (0) to the
// tip (1). Shapes are scaled so that their largest deflection is 1.

const forms = {
  // clamped-free, clamped-clamped, clamped-pinned: cosh − cos − σ(sinh − sin)
  EL: (b) => [(Math.cosh(b) + Math.cos(b)) / (Math.sinh(b) + Math.sin(b)), (x, s) => Math.cosh(x) - Math.cos(x) - s * (Math.sinh(x) - Math.sin(x))],
  EE: (b) => [(Math.cosh(b) - Math.cos(b)) / (Math.sinh(b) - Math.sin(b)), (x, s) => Math.cosh(x) - Math.cos(x) - s * (Math.sinh(x) - Math.sin(x))],
  EA: (b) => [(Math.cosh(b) - Math.cos(b)) / (Math.sinh(b) - Math.sin(b)), (x, s) => Math.cosh(x) - Math.cos(x) - s * (Math.sinh(x) - Math.sin(x))],
  AA: () => [0, (x) => Math.sin(x)],
  LL: (b) => [(Math.cosh(b) - Math.cos(b)) / (Math.sinh(b) - Math.sin(b)), (x, s) => Math.cosh(x) + Math.cos(x) - s * (Math.sinh(x) + Math.sin(x))],
};

/** The shape u ↦ φ(u) of the mode with the given βL for a fixation named by its abbreviation. */
export function modeShape(abbr, betaL) {
  const [sigma, phi] = forms[abbr](betaL);
  let peak = 0;
  for (let i = 0; i <= 400; i++) peak = Math.max(peak, Math.abs(phi(betaL * (i / 400), sigma)));
  const tipSign = Math.sign(phi(betaL, sigma)) || 1;
  return (u) => (tipSign * phi(betaL * u, sigma)) / peak;
}

/** The nodes of a shape inside the span (0 < u < 1), by sign changes refined by bisection. */
export function modeNodes(shape, steps = 2000) {
  const nodes = [];
  for (let i = 1; i < steps - 1; i++) {
    let [a, b] = [i / steps, (i + 1) / steps];
    if (Math.sign(shape(a)) === Math.sign(shape(b)) || shape(a) === 0) continue;
    for (let k = 0; k < 50; k++) {
      const m = (a + b) / 2;
      if (Math.sign(shape(m)) === Math.sign(shape(a))) a = m;
      else b = m;
    }
    nodes.push((a + b) / 2);
  }
  return nodes;
}
