// Replies of the stand-in host filled the way the real back end fills them,
// so every result panel has something to draw when the tests run without it.
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const grid = (n, from, to) => Array.from({ length: n }, (_, i) => from + ((to - from) * i) / (n - 1));

/** A Bode grid from 12 Hz to 18 kHz with one resonance per mode. */
function bode(key, fe) {
  const logs = grid(120, Math.log10(12), Math.log10(18000));
  const curve = (f0) => logs.map((l) => -20 * Math.abs(Math.log10(10 ** l / f0)) - 10);
  return {
    key,
    points: logs.map((l, i) => [l, Math.max(...fe.map((m) => curve(m.freq)[i])), -90]),
    modes: fe.map((m) => ({ label: m.label, freq: m.freq, level: curve(m.freq), phase: logs.map(() => -90) })),
  };
}

function sound(key) {
  const t = grid(300, 0, 2.5);
  return {
    key,
    peaks: [1788, 1850],
    spectrum: grid(400, 0, 4000).map((f) => [f, -80 + 80 * Math.exp(-(((f - 1788) / 40) ** 2))]),
    wave: t.flatMap((x) => [[x, -Math.exp(-x)], [x, Math.exp(-x)]]),
  };
}

const env = grid(600, 0, 3).map((t) => [t, Math.abs(Math.cos(Math.PI * 3 * t)) * Math.exp(-t)]);

/** A hexagon whose faces leave the outline: one face much farther than the others. */
const invalidHexagon = (p) => p.shape === 'Hexagon' && [...p.hex_d_plus, ...p.hex_d_minus].some((d) => d > 4);

export function richUpdate(args, base) {
  const p = args.params;
  const straight = p.form === 'Straight';
  const fe = base.fe;
  const curves = fe.length ? fe : [{ label: 'EL1 · axe 1', freq: 1788 }, { label: 'EL1 · axe 2', freq: 1850 }];
  // As on the back end, the key of the mode list changes with the modes that count.
  const bodeKey = JSON.stringify([curves.map((m) => m.freq), p.excluded]);
  const counted = curves.filter((m) => !p.excluded.includes(m.label));
  if (invalidHexagon(p)) {
    return { ...base, valid: false, polygon: [], bending: [], torsion: [], tuning: null, beat_tune: null, heard: null, sound: null, bode: null };
  }
  return {
    ...base,
    tuning: straight
      ? { kind: 'Straight', mode_name: 'EL1', f_now: 1787, note: 'la5 −1 ct', l_now: p.length_mm, l_eb: 90.01, l_tim: 90.02, sens: 39.7 }
      : fe.length
        ? { kind: 'Curved', label: fe[0].label, f_now: fe[0].freq, note: 'sol3 +3 ct', length: 78.5, k: 1.0123, sens: 10.2 }
        : null,
    beat_tune: { l_minus: p.length_mm - 0.076, l_plus: p.length_mm + 0.076, dl: 0.076, l_now: p.length_mm },
    response: { label1: 'axe 1', label2: 'axe 2', w1: 0.75, w2: 0.25, beat: 3, f1: 1788, depth: 0.33, verdict: '« whoua-whoua » net', env },
    sound: base.sound && sound(base.sound.key),
    bode: args.haveBode === bodeKey ? null : bode(bodeKey, counted),
    bode_marks: [1788, 1850],
  };
}

export function richMotion(args, base) {
  if (!base) return base;
  const t = grid(600, 0, 2.5);
  const a = t.map((x) => 0.02 * Math.exp(-x));
  return { ...base, t, lo: a.map((v) => [-v, -0.5 * v, -0.001 * v]), hi: a.map((v) => [v, 0.5 * v, 0.001 * v]) };
}

const PLAN = { pos_mm: 31.25, length_mm: 0, angle_deg: 90, depth_mm: 0.1234, before: [400, 800], after: [600, 600.3], mixing: 0.62 };

/** A search that takes its time, as the real one does. */
const cutPlan = () => new Promise((resolve) => setTimeout(() => resolve(PLAN), 1500));

/** Writes a small file where a real save would, and answers its path. */
function saveWav() {
  const path = join(tmpdir(), 'vibrel-1788Hz-1850Hz.wav');
  writeFileSync(path, Buffer.alloc(44));
  return path;
}

export const RICH_REPLIES = { update: richUpdate, motion: richMotion, cut_plan: cutPlan, save_wav: saveWav };
