// The 3-D view: the vibrel as its section swept along the centre line, its
// supports, and its motion (the real motion after the strike inside its
// envelope, or an animation of its modes). Meshes are rebuilt only when the
// drawn geometry changes; every frame only moves them, and the scene is drawn
// again only when something in it moved or changed.
import {
  AmbientLight,
  BufferGeometry,
  Color,
  DirectionalLight,
  DoubleSide,
  Float32BufferAttribute,
  Group,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  PerspectiveCamera,
  PMREMGenerator,
  Quaternion,
  Scene,
  SRGBColorSpace,
  Vector3,
  WebGLRenderer,
} from 'three';
import { RoomEnvironment } from 'three/addons/environments/RoomEnvironment.js';
import { elt, fix0, fmtNumber, twoDigits } from '../ui.js';
import { palette } from '../palette.js';
import { tauOrInfinity } from '../decay.js';
import { solvedGeometry, store } from '../state.js';
import { SCENE_PER_M, SCENE_PER_MM, frameRotation, toScene } from './scene-axes.js';
import { sectionPrism, supports } from './prism.js';
import { modeWeights, physicalWeights, sumShapes } from './motion.js';
import { bindOrbitInput, orbitKeys, placeCamera } from './orbit.js';
import { isSoftwareRenderer, webglRendererName } from './software-rendering.js';

export const STRAIGHT_SEGMENTS = 40;
export const REFERENCE_GAIN = 0.12;
const RING = 32;

const representable = (x) => Number.isFinite(Math.fround(x));

const X_AXIS = new Vector3(1, 0, 0);
const Y_AXIS = new Vector3(0, 1, 0);
const Z_AXIS = new Vector3(0, 0, 1);

// Scratch objects of the per-frame animation.
const va = new Vector3();
const vb = new Vector3();
const vc = new Vector3();
const qa = new Quaternion();
const qb = new Quaternion();

export class GongView {
  /**
   * Draws into the 3-D panel's pane `el`, which holds the texts laid over the
   * view; the envelope's scale goes first into `corner`, the top-left texts.
   */
  constructor(el, corner) {
    this.el = el;
    // Made at the first render (`createRenderer`).
    this.renderer = null;

    this.scene = new Scene();
    // The room's reflections come after the first drawn vibrel, so that
    // preparing them holds up neither the start nor the first results, and the
    // view is drawn again with them. Under software rendering the view goes
    // without them: preparing them takes seconds of processor time, and
    // sampling them in every pixel more than doubles the cost of each frame
    // of the animation; the lamps alone light the vibrel there.
    this.lit = false;
    this.scene.environmentIntensity = 0.6;
    this.ambient = new AmbientLight(0xffffff, 0.5);
    this.scene.add(this.ambient);
    const sun = new DirectionalLight(0xffffff, 2.2);
    sun.position.set(-1.5, 3, 1.2);
    this.scene.add(sun);

    this.materials = {
      wire: new MeshStandardMaterial({ color: new Color(0.8, 0.84, 0.9), metalness: 0.6, roughness: 0.32, side: DoubleSide }),
      support: new MeshStandardMaterial({ color: new Color().setStyle('#2E3949', SRGBColorSpace), roughness: 0.8 }),
      pin: new MeshStandardMaterial({ color: new Color().setStyle(palette.warm, SRGBColorSpace) }),
      envelope: new MeshBasicMaterial({ color: palette.cyan, transparent: true, opacity: 0.16, side: DoubleSide, depthWrite: false }),
    };

    this.camera = new PerspectiveCamera(45, 1, 0.01, 500);
    this.gong = new Group();
    this.scene.add(this.gong);
    this.segments = [];
    this.builtKey = '';
    this.envelope = null;
    this.envelopeKey = '';
    this.visible = true;
    this.keys = new Set();
    // Reused buffers of the summed mode shapes.
    this.d = new Float64Array(0);
    this.r = new Float64Array(0);
    // The camera's and the segments' placement at the last render, and whether
    // the scene changed otherwise since (a rebuild, the envelope, a resize, shown again).
    this.drawnPose = new Float64Array(0);
    this.pose = new Float64Array(0);
    this.changed = true;

    this.envelopeLabel = elt('div', { class: 'overlay-envelope' });
    corner.prepend(this.envelopeLabel);

    new ResizeObserver(() => this.resize()).observe(this.el);
  }

  /**
   * The renderer and its canvas. Creating a WebGL context loads the graphics
   * driver, which under software rendering holds the page up for a few
   * hundred milliseconds: the view makes it only when it first draws, so that
   * the start-up and the panels' first results do not wait for it.
   */
  createRenderer() {
    const software = isSoftwareRenderer(webglRendererName());
    this.lit = software;
    // Without the room, a brighter ambient light keeps the steel about as
    // light as the room's reflections show it.
    if (software) this.ambient.intensity = 3;
    this.renderer = new WebGLRenderer({ antialias: !software });
    this.renderer.setPixelRatio(software ? Math.min(window.devicePixelRatio, 1) : window.devicePixelRatio);
    this.renderer.setClearColor(palette.bg);
    // Under the texts laid over the view.
    this.el.prepend(this.renderer.domElement);
    bindOrbitInput(this.renderer.domElement, this.keys);
    this.resize();
  }

  lightRoom() {
    const pmrem = new PMREMGenerator(this.renderer);
    this.scene.environment = pmrem.fromScene(new RoomEnvironment(), 0.04).texture;
    this.changed = true;
  }

  resize() {
    const w = this.el.clientWidth;
    const h = this.el.clientHeight;
    if (w <= 0 || h <= 0) return;
    this.renderer?.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.changed = true;
  }

  /** The geometry of the latest solution, which the page holds for every panel. */
  get geo() {
    return solvedGeometry.held();
  }

  node(i, out = new Vector3()) {
    return toScene(this.geo.nodes[i], out).multiplyScalar(SCENE_PER_M);
  }

  rotation(i, out = new Quaternion()) {
    return frameRotation(this.geo.frames[i], out);
  }

  frame(dt) {
    const result = store.lastResult;
    if (!result || !this.visible) {
      this.changed = true;
      return;
    }
    if (!this.renderer) this.createRenderer();
    solvedGeometry.ask(result.fe_generation);
    this.dimWhileStale();
    this.rebuild(result);
    this.buildEnvelope(result);
    orbitKeys(this.keys, dt);
    placeCamera(this.camera, result.view_center);
    const scale = this.motionScale(result);
    if (scale !== null) this.animatePhysical(result, scale);
    else this.animateModes(result);
    if (this.poseMoved() || this.changed) this.renderer.render(this.scene, this.camera);
    this.changed = false;
    if (!this.lit) {
      this.lit = true;
      requestAnimationFrame(() => setTimeout(() => this.lightRoom(), 0));
    }
  }

  /** The wire is drawn dimmed while the shape it shows belongs to other settings. */
  dimWhileStale() {
    const stale = !store.resultsCurrent();
    const wire = this.materials.wire;
    if (wire.transparent === stale) return;
    wire.transparent = stale;
    wire.opacity = stale ? 0.35 : 1;
    wire.needsUpdate = true;
    this.changed = true;
  }

  /** Whether the camera or a segment moved since the last frame, by comparing their placements. */
  poseMoved() {
    const size = 7 + 8 * this.segments.length;
    if (this.pose.length !== size) {
      this.pose = new Float64Array(size);
      this.drawnPose = new Float64Array(size).fill(Number.NaN);
    }
    const pose = this.pose;
    this.camera.position.toArray(pose, 0);
    this.camera.quaternion.toArray(pose, 3);
    let at = 7;
    for (const { mesh } of this.segments) {
      mesh.position.toArray(pose, at);
      mesh.quaternion.toArray(pose, at + 3);
      pose[at + 7] = mesh.scale.x;
      at += 8;
    }
    let moved = false;
    for (let i = 0; i < size; i++) moved ||= pose[i] !== this.drawnPose[i];
    [this.pose, this.drawnPose] = [this.drawnPose, pose];
    return moved;
  }

  // ---- geometry ----

  rebuild(result) {
    const curved = store.isCurved();
    const key = result.shape_key + (curved ? (this.geo?.generation ?? 0) : 0);
    if (key === this.builtKey) return;
    this.builtKey = key;
    this.changed = true;
    for (const child of [...this.gong.children]) {
      this.gong.remove(child);
      child.geometry.dispose();
    }
    this.segments = [];
    // An invalid form draws no vibrel, rather than the last valid one's geometry.
    if (!result.valid || (curved && !result.curve_valid)) return;

    const wp = store.workingParams;
    const { polygon, props } = result;
    const k = SCENE_PER_MM * wp.section_zoom;
    const S = props.extent_max * k;
    // Sizes past the range of the vertex buffers' 32-bit floats would draw as
    // infinities: such a vibrel is not drawn.
    if (!representable(S) || (!curved && !representable(wp.length_mm * SCENE_PER_MM))) return;
    const xs = polygon.map((p) => p[0]);
    const ys = polygon.map((p) => p[1]);
    const ends = [(Math.max(...ys) - Math.min(...ys)) * k, (Math.max(...xs) - Math.min(...xs)) * k];
    const kinds = store.startupData.fixations[wp.fixation][2];

    if (!curved) {
      const L = wp.length_mm * SCENE_PER_MM;
      const g = L / STRAIGHT_SEGMENTS;
      const prism = sectionPrism(polygon, props.centroid, k, 1.02 * g);
      const unrotated = new Quaternion();
      // One by one: free ends have no support, and the group logs an error when handed nothing.
      for (const part of supports(kinds, [
        { position: new Vector3(0, 0, 0), orientation: unrotated },
        { position: new Vector3(L, 0, 0), orientation: unrotated },
      ], S, ends, 1, this.materials)) this.gong.add(part);
      for (let i = 0; i < STRAIGHT_SEGMENTS; i++) {
        const mesh = new Mesh(prism, this.materials.wire);
        mesh.position.set(i * g, 0, 0);
        this.gong.add(mesh);
        this.segments.push({ mesh, s: (i + 0.5) / STRAIGHT_SEGMENTS, element: i, overlap: 0 });
      }
      return;
    }

    const geo = this.geo;
    if (!geo || !geo.nodes?.length || !geo.frames?.length) return;
    const uncut = sectionPrism(polygon, props.centroid, k, 1);
    const cutPrisms = new Map();
    for (const [element, outline] of result.cut) {
      cutPrisms.set(element, outline.length >= 3 ? sectionPrism(outline, props.centroid, k, 1) : null);
    }
    const E = geo.frames.length;
    const last = E - 1;
    const lastNode = geo.nodes.length - 1;
    for (const part of supports(kinds, [
      { position: this.node(0), orientation: this.rotation(0) },
      { position: this.node(lastNode), orientation: this.rotation(last) },
    ], S, ends, 0.5, this.materials)) this.gong.add(part);

    const tangent = (e) => toScene(geo.frames[e][0], new Vector3());
    for (let e = 0; e < E && e + 1 < geo.nodes.length; e++) {
      const prism = cutPrisms.has(e) ? cutPrisms.get(e) : uncut;
      if (prism === null) continue;
      const P = this.node(e);
      const Q = this.node(e + 1);
      const overlap = 0.5 * S * tangent(e).angleTo(tangent(Math.min(e + 1, last)));
      const mesh = new Mesh(prism, this.materials.wire);
      mesh.position.copy(P);
      this.rotation(e, mesh.quaternion);
      mesh.scale.x = P.distanceTo(Q) * 1.02 + overlap;
      this.gong.add(mesh);
      this.segments.push({ mesh, s: (e + 0.5) / E, element: e, overlap });
    }
  }

  motionScale(result) {
    const wp = store.workingParams;
    const motion = store.lastMotion;
    if (!wp.show_envelope || !motion || !this.geo?.nodes || this.segments.length === 0) return null;
    if (motion.envelope.length !== this.geo.nodes.length) return null;
    let peak = 0;
    for (const row of motion.envelope) peak = Math.max(peak, row[1] ?? 0, row[2] ?? 0);
    if (!(peak > 0)) return null;
    const length = result.developed_mm ?? wp.length_mm;
    return (((0.05 * length * SCENE_PER_MM) / peak) * wp.gain) / REFERENCE_GAIN;
  }

  buildEnvelope(result) {
    const wp = store.workingParams;
    const motion = store.lastMotion;
    const key = `${wp.show_envelope}${motion?.key ?? ''}${this.geo?.generation ?? 0}${wp.section_zoom}${wp.gain}${this.builtKey}`;
    if (key === this.envelopeKey) return;
    this.envelopeKey = key;
    const scale = this.motionScale(result);
    if (scale === null) {
      this.setEnvelopeLabel('');
      if (this.envelope) this.changed = true;
      this.dropEnvelope();
      return;
    }

    const k = SCENE_PER_MM * wp.section_zoom;
    const [cx, cy] = result.props.centroid;
    let hx = 0;
    let hy = 0;
    for (const [px, py] of result.polygon) {
      hx = Math.max(hx, Math.abs(px - cx) * k);
      hy = Math.max(hy, Math.abs(py - cy) * k);
    }
    const { nodes, frames } = this.geo;
    // A new motion over the same nodes moves the rings of the mesh in place,
    // and a motion whose envelope is the same (a longer sound, say) leaves the
    // mesh and the drawn picture as they are.
    let moved = false;
    if (this.envelope?.geometry.attributes.position.count !== nodes.length * RING) {
      this.makeEnvelope(nodes.length);
      moved = true;
    }
    const attribute = this.envelope.geometry.attributes.position;
    const positions = attribute.array;
    const n = new Vector3();
    const b = new Vector3();
    const centre = new Vector3();
    const p = new Vector3();
    for (let i = 0; i < nodes.length; i++) {
      const frame = frames[Math.min(i, frames.length - 1)];
      toScene(frame[1], n);
      toScene(frame[2], b);
      this.node(i, centre);
      const [, ai, bi] = motion.envelope[i];
      for (let j = 0; j < RING; j++) {
        const theta = (2 * Math.PI * j) / RING;
        p.copy(centre)
          .addScaledVector(n, (hx + ai * scale) * Math.cos(theta))
          .addScaledVector(b, (hy + bi * scale) * Math.sin(theta));
        const at = 3 * (i * RING + j);
        if (positions[at] !== Math.fround(p.x) || positions[at + 1] !== Math.fround(p.y) || positions[at + 2] !== Math.fround(p.z)) {
          p.toArray(positions, at);
          moved = true;
        }
      }
    }
    if (moved) {
      attribute.needsUpdate = true;
      this.envelope.geometry.computeVertexNormals();
      this.envelope.geometry.computeBoundingSphere();
      this.changed = true;
    }
    const m = scale / SCENE_PER_MM;
    const magnification = m >= 10 ? fix0(m) : twoDigits(m);
    this.setEnvelopeLabel(`mouvement réel et enveloppe ×${magnification} · section ×${fmtNumber(wp.section_zoom)}`);
  }

  setEnvelopeLabel(text) {
    if (this.envelopeLabel.textContent !== text) this.envelopeLabel.textContent = text;
  }

  /** The envelope's mesh for a number of nodes: a ring of vertices around each, joined ring to ring. */
  makeEnvelope(count) {
    this.dropEnvelope();
    const index = [];
    for (let i = 1; i < count; i++) {
      const base = (i - 1) * RING;
      for (let j = 0; j < RING; j++) {
        const jn = (j + 1) % RING;
        index.push(base + j, base + j + RING, base + jn, base + jn, base + j + RING, base + jn + RING);
      }
    }
    const geometry = new BufferGeometry();
    geometry.setAttribute('position', new Float32BufferAttribute(new Float32Array(3 * count * RING), 3));
    geometry.setIndex(index);
    this.envelope = new Mesh(geometry, this.materials.envelope);
    this.scene.add(this.envelope);
  }

  dropEnvelope() {
    if (!this.envelope) return;
    this.scene.remove(this.envelope);
    this.envelope.geometry.dispose();
    this.envelope = null;
  }

  // ---- motion ----

  sumFor(weights) {
    const count = this.geo.nodes.length;
    if (this.d.length !== 3 * count) {
      this.d = new Float64Array(3 * count);
      this.r = new Float64Array(3 * count);
    }
    sumShapes(this.geo.shapes, weights, count, this.d, this.r, SCENE_PER_M);
  }

  animatePhysical(result, scale) {
    const wp = store.workingParams;
    this.sumFor(physicalWeights(result.fe, this.geo.shapes, store.lastMotion.coeffs, scale, wp.t));
    if (store.isCurved()) this.placeCurved();
    else this.placeStraightFromNodes(wp.length_mm * SCENE_PER_MM);
  }

  animateModes(result) {
    const wp = store.workingParams;
    if (store.isCurved()) {
      if (!this.geo?.nodes?.length) return;
      this.sumFor(modeWeights(result, this.geo.shapes, wp.anim_mode, wp.gain, wp.t));
      this.placeCurved();
      return;
    }
    const row = result.bending[0];
    if (!row) return;
    const L = wp.length_mm * SCENE_PER_MM;
    const g = wp.gain;
    const t = wp.t;
    const [S1, S2] = result.strike;
    const a1 = S1 * Math.exp(-t / tauOrInfinity(row.tau1)) * Math.cos(2 * Math.PI * row.f1 * t);
    const a2 = S2 * Math.exp(-t / tauOrInfinity(row.tau2)) * Math.cos(2 * Math.PI * row.f2 * t);
    const theta = result.props.theta1;
    const along1 = a1 * Math.cos(theta) - a2 * Math.sin(theta);
    const along2 = a1 * Math.sin(theta) + a2 * Math.cos(theta);
    for (const seg of this.segments) {
      const [w, slope] = result.shape0[seg.element] ?? [0, 0];
      const X = along1 * w;
      const Y = along2 * w;
      const Xs = (along1 * slope) / L;
      const Ys = (along2 * slope) / L;
      seg.mesh.position.set((seg.s - 0.5 / STRAIGHT_SEGMENTS) * L, g * Y, g * X);
      seg.mesh.quaternion.setFromAxisAngle(Z_AXIS, g * Ys);
      seg.mesh.quaternion.premultiply(qa.setFromAxisAngle(Y_AXIS, -g * Xs));
    }
  }

  /** Moves every curved segment to its displaced nodes, twisted about its tangent. */
  placeCurved() {
    const { frames, nodes } = this.geo;
    const { d, r } = this;
    for (const seg of this.segments) {
      const e = seg.element;
      if (e + 1 >= nodes.length) continue;
      const P = this.node(e, va).add(toScene([d[3 * e], d[3 * e + 1], d[3 * e + 2]], vc));
      const Q = this.node(e + 1, vb).add(toScene([d[3 * e + 3], d[3 * e + 4], d[3 * e + 5]], vc));
      const T = frames[e][0];
      const phi = 0.5 * ((r[3 * e] + r[3 * e + 3]) * T[0] + (r[3 * e + 1] + r[3 * e + 4]) * T[1] + (r[3 * e + 2] + r[3 * e + 5]) * T[2]);
      const tangent = toScene(T, vc);
      const length = P.distanceTo(Q);
      seg.mesh.position.copy(P);
      const direction = Q.sub(P).normalize();
      const q = seg.mesh.quaternion;
      this.rotation(e, q);
      q.premultiply(qb.setFromAxisAngle(tangent, phi));
      q.premultiply(qa.setFromUnitVectors(tangent, direction));
      seg.mesh.scale.x = length * 1.02 + seg.overlap;
    }
  }

  /** A straight vibrel moved by its finite-element nodes, interpolated along the length. */
  placeStraightFromNodes(L) {
    const N = this.geo.nodes.length - 1;
    const d = this.d;
    const pointAt = (u, out) => {
      const p = Math.min(Math.max(u, 0), 1) * N;
      const i = Math.min(Math.floor(p), N - 1);
      const lambda = p - i;
      toScene([d[3 * i], d[3 * i + 1], d[3 * i + 2]], out).multiplyScalar(1 - lambda);
      out.addScaledVector(toScene([d[3 * i + 3], d[3 * i + 4], d[3 * i + 5]], vc), lambda);
      return out.add(vc.set(u * L, 0, 0));
    };
    for (const seg of this.segments) {
      const a = seg.s - 0.5 / STRAIGHT_SEGMENTS;
      const from = pointAt(a, va);
      const to = pointAt(a + 1 / STRAIGHT_SEGMENTS, vb);
      seg.mesh.position.copy(from);
      seg.mesh.quaternion.setFromUnitVectors(X_AXIS, to.sub(from).normalize());
    }
  }
}

