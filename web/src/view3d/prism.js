// The section swept along a straight piece: flat-faced prisms and the supports.
import { BoxGeometry, BufferGeometry, CylinderGeometry, Float32BufferAttribute, Mesh } from 'three';

/**
 * A prism of the given length along local x; a section point (px, py) goes to
 * (a, (py − cy) k, (px − cx) k), so section y lies along local y and x along z.
 */
export function sectionPrism(polygon, centroid, k, length) {
  const n = polygon.length;
  const [cx, cy] = centroid;
  const at = (i, a) => [a, (polygon[i][1] - cy) * k, (polygon[i][0] - cx) * k];
  const positions = [];
  const tri = (...points) => points.forEach((p) => positions.push(...p));
  for (let i = 0; i < n; i++) {
    const j = (i + 1) % n;
    tri(at(i, 0), at(i, length), at(j, length));
    tri(at(i, 0), at(j, length), at(j, 0));
  }
  for (let j = 1; j < n - 1; j++) {
    tri(at(0, 0), at(j + 1, 0), at(j, 0));
    tri(at(0, length), at(j, length), at(j + 1, length));
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new Float32BufferAttribute(positions, 3));
  geometry.computeVertexNormals();
  return geometry;
}

/**
 * The supports of both ends. `ends` holds per end its position (Vector3) and
 * orientation (Quaternion); `kinds` the heel's and the tip's kind; S the
 * section size, [H, W] the end's height and width, f the scale factor.
 */
export function supports(kinds, ends, S, [H, W], f, materials) {
  const l = Math.max(3 * S * f, 0.6 * f);
  const parts = [];
  kinds.forEach((kind, e) => {
    const sign = e === 0 ? -1 : 1;
    const { position, orientation } = ends[e];
    const place = (mesh, offset) => {
      mesh.position.copy(offset.applyQuaternion(orientation).add(position));
      mesh.quaternion.premultiply(orientation);
      parts.push(mesh);
    };
    if (kind === 'clamped') {
      const block = new Mesh(new BoxGeometry(0.3 * f, H, 3 * W), materials.support);
      place(block, block.position.clone().set(sign * 0.15 * f, 0, 0));
    } else if (kind === 'pinned') {
      const m = 0.8 * l;
      const ridge = new Mesh(new BoxGeometry(m, m, 1.6 * l), materials.support);
      ridge.rotation.z = Math.PI / 4;
      place(ridge, ridge.position.clone().set(0, -0.5 * S - m / Math.SQRT2, 0));
      const pin = new Mesh(new CylinderGeometry(Math.max(0.35 * S, 0.04), Math.max(0.35 * S, 0.04), 1.8 * l, 24), materials.pin);
      pin.rotation.x = Math.PI / 2;
      place(pin, pin.position.clone().set(0, 0, 0));
    }
  });
  return parts;
}
