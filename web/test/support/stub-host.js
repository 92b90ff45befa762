// A small stand-in for the browser host, for developing and testing the page
// before (or without) the real back end: the same transport (token header,
// POST /ipc/<command>, server-sent events on /events), the files of dist/, and
// replies of the right shape computed from a few closed forms.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { randomBytes } from 'node:crypto';
import { programVersion } from './version.js';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.ttf': 'font/ttf', '.png': 'image/png' };

const MATERIALS = [
  ['acier', 2e11, 7850, 0.3, 1.2e-5, 490, 50, 1e-4],
  ['inox', 1.93e11, 7900, 0.3, 1.7e-5, 500, 16, 1e-4],
  ['laiton', 1e11, 8500, 0.34, 1.9e-5, 380, 110, 5e-4],
  ['titane Ti-6Al-4V', 1.1e11, 4500, 0.32, 8.6e-6, 526, 6.7, 1e-4],
  ['or 18 ct', 8e10, 15500, 0.42, 1.5e-5, 174, 60, 3e-4],
  ['verre métallique', 9.5e10, 6100, 0.36, 9e-6, 400, 5, 3e-5],
  ['aluminium', 6.9e10, 2700, 0.33, 2.3e-5, 900, 170, 1e-5],
].map(([name, e, rho, nu, alpha, c, k, eta]) => ({ name, e, rho, nu, alpha, c, k, eta }));

const FIXATIONS = [
  ['encastré – libre', 'EL', ['clamped', 'free']],
  ['encastré – encastré', 'EE', ['clamped', 'clamped']],
  ['encastré – appuyé', 'EA', ['clamped', 'pinned']],
  ['appuyé – appuyé', 'AA', ['pinned', 'pinned']],
  ['libre – libre', 'LL', ['free', 'free']],
];

export const DEFAULT_PARAMS = {
  shape: 'Hexagon', rect: [3, 5], round_d: 0.6, flat_depth: 0.05, ellipse: [0.35, 0.3], stadium: [1, 0.6],
  regular_n: 8, regular_af: 0.6, trapezoid: [1, 0.6, 0.8], tri: [1, 1.3, 1.7], hex_angles_deg: [0, 60, 120],
  hex_d_plus: [0.5, 0.42, 0.61], hex_d_minus: [0.38, 0.55, 0.47], section_pts: [], section_from: '', form: 'Straight',
  length_mm: 90, arc_radius_mm: 15, arc_angle_deg: 300, spiral_r0_mm: 12, spiral_pitch_mm: 1, spiral_turns: 2,
  helix_radius_mm: 15, helix_pitch_mm: 1, helix_turns: 2, imported: [], imported_from: '', import_scale: 1,
  cut_depth_mm: 0, cut_diameter_mm: 2, cut_pos_mm: 0, cut_length_mm: 0, cut_angle_deg: 0, cut_rank: 4,
  section_angle_deg: 0, fe_elements: 96, fixation: 0, material: 0, modes: 12, strike_deg: 30, strike_pos: 1,
  impulse_mns: 0.02, observe_pos: 1, show_envelope: true, excluded: [], eta_material: 0, eta_heel: [0, 0],
  target_hz: 1788, time_scale: 0.0002, gain: 0, section_zoom: 1, anim_mode: null, sound_seconds: 2.5,
  high_pass: [false, 1000, 2], low_pass: [false, 8000, 2], show_3d: true, tune_mode: 0, tune_axis: 0, beat_hz: 3,
  custom: { e: 2e11, rho: 7850, nu: 0.3, alpha: 1.2e-5, c: 490, k: 50, eta: 1e-4 }, t: 0, paused: false,
};

const circle = (n, r, sx = 1) => Array.from({ length: n }, (_, k) => [sx * r * Math.cos((2 * Math.PI * k) / n), r * Math.sin((2 * Math.PI * k) / n)]);
const HEXAGON = circle(6, 0.5);

const ICONS = [
  ['Round', 'fil rond', circle(64, 0.5)],
  ['RoundFlat', 'rond à méplat', circle(65, 0.5).slice(0, 60)],
  ['Ellipse', 'ovale', circle(64, 0.32, 0.5 / 0.32)],
  ['Stadium', 'oblong', circle(66, 0.275, 1.8)],
  ['Regular', 'polygone régulier', circle(8, 0.54)],
  ['Rectangle', 'rectangle', [[0, 0], [1, 0], [1, 0.6], [0, 0.6]]],
  ['Trapezoid', 'trapèze', [[0, 0], [1, 0], [0.75, 0.75], [0.25, 0.75]]],
  ['Triangle', 'triangle quelconque', [[0, 0], [1, 0], [1.1, Math.sqrt(1.68)]]],
  ['Hexagon', 'hexagone quelconque', HEXAGON],
].map(([shape, name, pts]) => ({ shape, name, pts }));

const SECTION_KEYS = ['shape', 'rect', 'round_d', 'flat_depth', 'ellipse', 'stadium', 'regular_n', 'regular_af',
  'trapezoid', 'tri', 'hex_angles_deg', 'hex_d_plus', 'hex_d_minus', 'section_pts'];
const CURVE_KEYS = ['form', 'arc_radius_mm', 'arc_angle_deg', 'spiral_r0_mm', 'spiral_pitch_mm', 'spiral_turns',
  'helix_radius_mm', 'helix_pitch_mm', 'helix_turns', 'imported', 'import_scale', 'section_angle_deg', 'fe_elements'];
const pick = (p, keys) => JSON.stringify(keys.map((k) => p[k]));
const shapeKey = (p) => pick(p, [...SECTION_KEYS, 'length_mm', 'section_zoom', 'fixation']) + pick(p, CURVE_KEYS);
const feKey = (p) => pick(p, [...SECTION_KEYS, ...CURVE_KEYS, 'length_mm', 'fixation', 'material', 'modes']);
const soundKey = (p) => pick(p, ['sound_seconds', 'high_pass', 'low_pass', 'strike_deg']) + feKey(p);

/** Nodes (m) and frames of the centre line: straight along x, or an arc in the xy plane. */
function centreLine(p) {
  const n = 49;
  const nodes = [];
  const frames = [];
  if (p.form === 'Straight') {
    for (let i = 0; i < n; i++) nodes.push([(p.length_mm / 1000) * (i / (n - 1)), 0, 0]);
    for (let i = 0; i < n - 1; i++) frames.push([[1, 0, 0], [0, 1, 0], [0, 0, 1]]);
  } else {
    const r = p.arc_radius_mm / 1000;
    const sweep = (p.arc_angle_deg * Math.PI) / 180;
    for (let i = 0; i < n; i++) {
      const a = (sweep * i) / (n - 1);
      nodes.push([r * Math.sin(a), r * (1 - Math.cos(a)), 0]);
    }
    for (let i = 0; i < n - 1; i++) {
      const a = (sweep * (i + 0.5)) / (n - 1);
      frames.push([[Math.cos(a), Math.sin(a), 0], [-Math.sin(a), Math.cos(a), 0], [0, 0, 1]]);
    }
  }
  return { nodes, frames };
}

const developed = (p) => (p.form === 'Straight' ? p.length_mm : (p.arc_radius_mm * p.arc_angle_deg * Math.PI) / 180);

/**
 * `replies` replaces or adds commands: name → (args, stubReply) => reply, or
 * a promise of it; a rejection answers with its text as the command's error.
 */
export async function startStubHost({ distDir, updateDelayMs = 0, solveDelayMs = 30, replies = {} }) {
  const token = randomBytes(8).toString('hex');
  const streams = new Set();
  let generation = 0;
  let solvedKey = null;
  let solvedParams = null;
  let pending = null;
  const calls = [];

  const emitSolved = () => {
    for (const res of streams) res.write(`event: fe-solved\ndata: ${generation}\n\n`);
  };
  const queueSolve = (params) => {
    const key = feKey(params);
    if (key === solvedKey || pending === key) return;
    pending = key;
    setTimeout(() => {
      if (pending !== key) return;
      pending = null;
      solvedKey = key;
      solvedParams = structuredClone(params);
      generation += 1;
      emitSolved();
    }, solveDelayMs);
  };
  const modes = () => (solvedParams ? [1, 2, 3, 4].map((i) => ({
    label: `EL${Math.ceil(i / 2)} · ${i % 2 ? 'plan xy' : 'selon z'}`, family: i % 2 ? 'plan xy' : 'selon z',
    freq: 400 * i, note: 'la3 +0 ct', fraction: 1, rank: Math.ceil(i / 2), tau: 2 + i, amp: 0.5, dir: [1, 0],
  })) : []);

  const update = ({ params: p, haveSound, haveBode }) => {
    queueSolve(p);
    const fe = modes();
    const length = developed(p);
    const sKey = soundKey(p);
    const bKey = feKey(p);
    const theta = (p.strike_deg * Math.PI) / 180;
    const nodes = solvedParams ? centreLine(solvedParams).nodes : [];
    const center = p.form !== 'Straight' && nodes.length
      ? [0, 1, 2].map((c) => (nodes.reduce((s, n) => s + n[c], 0) / nodes.length) * 40)
      : [0.02 * p.length_mm, 0, 0];
    return {
      valid: true, shape_key: shapeKey(p), polygon: HEXAGON,
      props: { area: 0.65, centroid: [0, 0], i1: 0.03, i2: 0.031, theta1: 0, ip: 0.061, j: 0.05, extent_min: 0.87, extent_max: 1 },
      rose: Array(181).fill(1), curve_valid: p.arc_radius_mm > 0, developed_mm: length, cut: [], length_mm: length,
      fixation_name: FIXATIONS[p.fixation][0], fixation_abbr: FIXATIONS[p.fixation][1],
      bending: [{ name: 'EL1', nodes: 0, f1: 1788, f1t: 1787, f2: 1850, f2t: 1849, note1: 'la5 +0 ct', fe1: null, fe2: null, tau1: 5, tau2: null }],
      torsion: [], fe_torsion: [], fe,
      doublet: p.form === 'Straight'
        ? [{ label: 'axe 1', freq: 1788, tau: 5, amp: Math.cos(theta), dir: [1, 0], mode: null }, { label: 'axe 2', freq: 1850, tau: null, amp: Math.sin(theta), dir: [0, 1], mode: null }]
        : fe.slice(0, 2).map((m, i) => ({ label: m.label, freq: m.freq, tau: m.tau, amp: Math.SQRT1_2, dir: m.dir, mode: i })),
      strike: [Math.cos(theta), Math.sin(theta)], view_center: center, heard: null, target_note: 'la5 +0 ct',
      tune_mode: Math.min(p.tune_mode, 11), tuning: null, beat_tune: null, response: null,
      material: MATERIALS[Math.min(p.material, 6)], material_g: 7.7e10, material_celerity: 5048,
      shape0: Array.from({ length: 40 }, (_, i) => [((i + 0.5) / 40) ** 2, 2 * ((i + 0.5) / 40)]),
      solving: pending !== null, fe_generation: generation,
      sound: haveSound === sKey ? null : { key: sKey, peaks: [1788, 1850], spectrum: [[0, -120], [1788, 0]], wave: [[0, -0.8], [0, 0.8]] },
      bode: haveBode === bKey ? null : { key: bKey, points: [[2, -40, 0], [3, 0, -90]], modes: [] },
      bode_marks: [],
    };
  };

  const motion = ({ params: p, have }) => {
    if (!solvedParams) return null;
    const key = `${generation}|${p.impulse_mns}|${p.observe_pos}|${p.sound_seconds}`;
    if (key === have) return null;
    const count = centreLine(solvedParams).nodes.length;
    return {
      key, observe_node: count - 1, coeffs: modes().map(() => 0.01), t: [0, 0.1], lo: [[0, 0, 0], [0, 0, 0]], hi: [[0, 0, 0], [0, 0, 0]],
      envelope: Array.from({ length: count }, (_, i) => [0, 0.02 * (i / (count - 1)), 0.01 * (i / (count - 1))]),
    };
  };

  const feGeometry = () => {
    if (!solvedParams) return null;
    const { nodes, frames } = centreLine(solvedParams);
    const shapes = modes().map((_, h) => nodes.flatMap((_, i) => [0, 0.001 * Math.sin((h + 1) * i / 10), 0.001 * (i / nodes.length), 0, 0, 0]));
    return { generation, nodes, frames, shapes };
  };

  const samples = ({ seconds }) => {
    const data = new Float32Array(Math.round(seconds * 48000));
    for (let i = 0; i < data.length; i++) data[i] = Math.exp(-i / 48000) * Math.cos((2 * Math.PI * 1788 * i) / 48000);
    data[0] = 0.8;
    for (let i = 1; i < data.length; i++) data[i] *= 0.8;
    return Buffer.from(data.buffer);
  };

  let lastParams = DEFAULT_PARAMS;
  const handlers = {
    startup: () => ({ initial: DEFAULT_PARAMS, version: programVersion, fixations: FIXATIONS, materials: MATERIALS, icons: ICONS }),
    update: (args) => {
      lastParams = args.params;
      return update(args);
    },
    motion,
    fe_geometry: feGeometry,
    samples: () => samples({ seconds: lastParams.sound_seconds }),
    open_manual: () => null,
    'plugin:event|listen': () => null,
    'plugin:updater|check': () => null,
  };
  for (const [name, reply] of Object.entries(replies)) {
    const stub = handlers[name] ?? (() => null);
    handlers[name] = (args) => reply(args, stub(args));
  }

  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.headers['x-vibrel-token'] !== token && url.pathname !== '/index.html' && !url.pathname.startsWith('/assets/')) {
      res.writeHead(403, { 'Content-Type': 'text/plain' }).end('forbidden');
      return;
    }
    if (url.pathname === '/events') {
      res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
      res.write(': open\n\n');
      streams.add(res);
      req.on('close', () => streams.delete(res));
      return;
    }
    if (url.pathname.startsWith('/ipc/') && req.method === 'POST') {
      const name = url.pathname.slice(5);
      let body = '';
      for await (const chunk of req) body += chunk;
      const handler = handlers[name];
      if (!handler) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end(`unknown command ${name}`);
        return;
      }
      const args = JSON.parse(body || '{}');
      calls.push({ name, args });
      if (name === 'update' && updateDelayMs) await new Promise((r) => setTimeout(r, updateDelayMs));
      let reply;
      try {
        reply = await handler(args);
      } catch (error) {
        res.writeHead(500, { 'Content-Type': 'text/plain' }).end(String(error));
        return;
      }
      if (Buffer.isBuffer(reply)) res.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(reply);
      else res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(reply));
      return;
    }
    const path = normalize(url.pathname).replace(/^(\.\.[/\\])+/, '');
    try {
      const data = await readFile(join(distDir, path));
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] ?? 'application/octet-stream' }).end(data);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/index.html?token=${token}`;
  return {
    url,
    calls,
    close: () => {
      for (const res of streams) res.end();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
