// The orbit camera: dragged, wheeled or driven by the arrow and page keys. One
// state for the page, so it survives closing and re-opening the panel.
import { Vector3 } from 'three';
import { typingInField } from '../typing.js';

export const orbitState = { target: new Vector3(1.8, 0, 0), yaw: 1.33, pitch: 0.42, radius: 5 };

const ORBIT_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown']);
const DRAG_RAD_PER_PX = 0.006;

export function bindOrbitInput(canvas, keys) {
  let last = null;
  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    last = [e.clientX, e.clientY];
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!last) return;
    orbitState.yaw += DRAG_RAD_PER_PX * (e.clientX - last[0]);
    orbitState.pitch += DRAG_RAD_PER_PX * (e.clientY - last[1]);
    last = [e.clientX, e.clientY];
  });
  const release = () => {
    last = null;
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener(
    'wheel',
    (e) => {
      e.preventDefault();
      orbitState.radius *= 1 + 0.1 * Math.sign(e.deltaY);
    },
    { passive: false },
  );
  window.addEventListener('keydown', (e) => {
    if (!ORBIT_KEYS.has(e.key) || typingInField()) return;
    keys.add(e.key);
    e.preventDefault();
  });
  window.addEventListener('keyup', (e) => keys.delete(e.key));
  window.addEventListener('blur', () => keys.clear());
}

export function orbitKeys(keys, dt) {
  const held = (key) => (keys.has(key) ? 1 : 0);
  orbitState.yaw += 1.5 * dt * (held('ArrowRight') - held('ArrowLeft'));
  orbitState.pitch += dt * (held('ArrowUp') - held('ArrowDown'));
  orbitState.radius *= 1 + dt * (held('PageDown') - held('PageUp'));
}

export function placeCamera(camera, viewCenter) {
  const s = orbitState;
  s.target.set(viewCenter[0], viewCenter[1], viewCenter[2]);
  s.pitch = Math.min(1.5, Math.max(-1.5, s.pitch));
  s.radius = Math.min(30, Math.max(0.5, s.radius));
  const c = Math.cos(s.pitch);
  camera.position.set(Math.cos(s.yaw) * c, Math.sin(s.pitch), Math.sin(s.yaw) * c).multiplyScalar(s.radius).add(s.target);
  camera.lookAt(s.target);
}
