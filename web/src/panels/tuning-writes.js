// What the tuning aids write into the settings. A reply carries null for a
// value that is not finite; such a value is never written back.

const A4_HZ = 440;

/** Equal-tempered neighbours of a target: the semitone below, the nearest, the one above. */
export function semitoneTargets(targetHz) {
  const n = Math.round(12 * Math.log2(targetHz / A4_HZ));
  const at = (k) => A4_HZ * 2 ** (k / 12);
  return { down: at(n - 1), exact: at(n), up: at(n + 1) };
}

/** The centre-line dimensions that a scale factor multiplies, for every form. */
export const SCALED_KEYS = ['arc_radius_mm', 'spiral_r0_mm', 'spiral_pitch_mm', 'helix_radius_mm', 'helix_pitch_mm', 'import_scale'];

/** The changes that scale the centre line by k, or null when k is no usable factor. */
export function scaledCentreLine(params, k) {
  if (!Number.isFinite(k) || k <= 0) return null;
  return Object.fromEntries(SCALED_KEYS.map((key) => [key, params[key] * k]));
}

/** The changes that apply a milling plan or a unison depth, or null when a value is not finite. */
export function millingChanges(plan, unison) {
  const changes = plan
    ? { cut_pos_mm: plan.pos_mm, cut_length_mm: plan.length_mm, cut_angle_deg: plan.angle_deg, cut_depth_mm: plan.depth_mm }
    : unison
      ? { cut_depth_mm: unison[0] }
      : {};
  const values = Object.values(changes);
  return values.length && values.every(Number.isFinite) ? changes : null;
}

/**
 * Writes finite changes into the settings and restarts the animation time;
 * returns whether anything was written.
 */
export function writeFinite(params, changes) {
  if (!changes || !Object.values(changes).every(Number.isFinite)) return false;
  Object.assign(params, changes, { t: 0 });
  return true;
}
