// Scene conventions: 0.04 scene units per millimetre, and the model's z axis up.
import { Matrix4, Quaternion, Vector3 } from 'three';

export const SCENE_PER_MM = 0.04;
/** Scene units per metre, for finite-element node coordinates. */
export const SCENE_PER_M = 1000 * SCENE_PER_MM;

/** A model point or vector (x, y, z) drawn at (x, z, −y). */
export const toScene = (v, out = new Vector3()) => out.set(v[0], v[2], -v[1]);

const basis = new Matrix4();
const bx = new Vector3();
const by = new Vector3();
const bz = new Vector3();

/**
 * The orientation whose local x axis is the element's tangent and local y its
 * binormal; local z completes a right-handed frame, which is the normal for a
 * right-handed (tangent, binormal, normal) frame.
 */
export function frameRotation(frame, out = new Quaternion()) {
  toScene(frame[0], bx);
  toScene(frame[2], by);
  bz.crossVectors(bx, by);
  basis.makeBasis(bx, by, bz);
  return out.setFromRotationMatrix(basis);
}
