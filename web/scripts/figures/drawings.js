// The manual's figures as SVG texts, drawn from the program's numbers
// (program-numbers.js). White background, French labels, no title (the
// caption under each figure gives it); axis 1 (the low note) in blue, axis 2
// (the high note) in red, as everywhere in the manual.
import { modeShape, modeNodes } from './mode-shapes.js';

const W = 760;
const INK = '#1b2330';
const SOFT = '#4a5566';
const GREY = '#9aa3b2';
const LIGHT = '#e3e8ef';
const BLUE = '#0076d0';
const RED = '#ff5b6c';
const VIOLET = '#7a5cd6';

const fr = (v, digits) => v.toFixed(digits).replace('.', ',');
const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;');

/**
 * A figure's SVG: its drawing on white paper. The caption under the figure
 * names it, so the drawing carries no title; the figure script crops the
 * paper to the drawing (class "drawing") with a margin.
 */
function frame(height, body, width = W) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">
<style>text { font-family: Fig; font-size: 13px; fill: ${INK}; } .s { font-size: 11.5px; fill: ${SOFT}; } .b { font-weight: 700; }</style>
<rect class="paper" width="${width}" height="${height}" fill="#fff"/>
<g class="drawing">${body}</g></svg>`;
}

const text = (x, y, s, { cls = '', anchor = 'start', fill, size } = {}) =>
  `<text x="${x.toFixed(1)}" y="${y.toFixed(1)}"${cls ? ` class="${cls}"` : ''} text-anchor="${anchor}"${fill ? ` style="fill:${fill}${size ? `;font-size:${size}px` : ''}"` : size ? ` style="font-size:${size}px"` : ''}>${esc(s)}</text>`;
const line = (pts, stroke = INK, width = 2, extra = '') =>
  `<path d="${pts.map(([x, y], i) => `${i ? 'L' : 'M'}${x.toFixed(1)} ${y.toFixed(1)}`).join('')}" fill="none" stroke="${stroke}" stroke-width="${width}" stroke-linejoin="round" stroke-linecap="round" ${extra}/>`;
const circle = (x, y, r, fill, stroke = 'none') => `<circle cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" r="${r}" fill="${fill}" stroke="${stroke}" stroke-width="1.5"/>`;
const rect = (x, y, w, h, fill, stroke = 'none', extra = '') =>
  `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${fill}" stroke="${stroke}" stroke-width="1.5" ${extra}/>`;
const arrowHead = (color) => `<marker id="a${color.slice(1)}" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" markerHeight="7" orient="auto-start-reverse"><path d="M0 0L10 5L0 10z" fill="${color}"/></marker>`;
const arrow = (x1, y1, x2, y2, color = INK, width = 2, both = false) =>
  `<defs>${arrowHead(color)}</defs><path d="M${x1} ${y1}L${x2} ${y2}" stroke="${color}" stroke-width="${width}" marker-end="url(#a${color.slice(1)})"${both ? ` marker-start="url(#a${color.slice(1)})"` : ''}/>`;
const sample = (n, f) => Array.from({ length: n + 1 }, (_, i) => f(i / n));

/** A plotting frame: maps data to pixels and draws its axes, ticks and labels. */
function plotArea({ x, y, w, h, xr, yr, logX = false }) {
  const fx = logX ? Math.log10 : (v) => v;
  const X = (v) => x + ((fx(v) - fx(xr[0])) / (fx(xr[1]) - fx(xr[0]))) * w;
  const Y = (v) => y + h - ((v - yr[0]) / (yr[1] - yr[0])) * h;
  const axes = ({ xticks = [], yticks = [], xlabel = '', ylabel = '', grid = true } = {}) => {
    let s = rect(x, y, w, h, 'none', GREY, 'stroke-width="1"');
    for (const t of xticks) {
      const [v, label] = Array.isArray(t) ? t : [t, String(t)];
      if (grid) s += line([[X(v), y], [X(v), y + h]], LIGHT, 1);
      s += text(X(v), y + h + 16, label, { cls: 's', anchor: 'middle' });
    }
    for (const t of yticks) {
      const [v, label] = Array.isArray(t) ? t : [t, String(t)];
      if (grid) s += line([[x, Y(v)], [x + w, Y(v)]], LIGHT, 1);
      s += text(x - 6, Y(v) + 4, label, { cls: 's', anchor: 'end' });
    }
    if (xlabel) s += text(x + w / 2, y + h + 34, xlabel, { cls: 's', anchor: 'middle' });
    if (ylabel) s += `<text x="${x - 44}" y="${y + h / 2}" class="s" text-anchor="middle" transform="rotate(-90 ${x - 44} ${y + h / 2})">${esc(ylabel)}</text>`;
    return s;
  };
  return { X, Y, axes };
}

/** The symbols of a held end at (x, y), facing `side` (-1 the heel, +1 the tip). */
function endSymbol(kind, x, y, side, size = 14) {
  if (kind === 'clamped') {
    const bx = side < 0 ? x - size : x;
    let s = rect(bx, y - size * 1.4, size, size * 2.8, '#cfd6e0', SOFT);
    for (let k = -1; k <= 1.01; k += 0.7) s += line([[bx, y + k * size], [bx + size, y + k * size - size * 0.6]], SOFT, 1);
    return s;
  }
  if (kind === 'pinned') {
    return `<path d="M${x} ${y}L${x - size * 0.8} ${y + size * 1.3}L${x + size * 0.8} ${y + size * 1.3}z" fill="#cfd6e0" stroke="${SOFT}" stroke-width="1.5"/>${circle(x, y, 3.5, '#fff', SOFT)}${line([[x - size, y + size * 1.3 + 3], [x + size, y + size * 1.3 + 3]], SOFT, 1.5)}`;
  }
  return '';
}

const END_KINDS = { EL: ['clamped', 'free'], EE: ['clamped', 'clamped'], EA: ['clamped', 'pinned'], AA: ['pinned', 'pinned'], LL: ['free', 'free'] };

// ---------------------------------------------------------------- figures

const BADGE = '#ffd54a';

/** A numbered badge, a pill sized to its text, centred at (cx, cy). */
function badge(cx, cy, label, size = 12) {
  const h = size + 8;
  const w = Math.max(h, 0.62 * size * label.length + 10);
  return `<rect x="${(cx - w / 2).toFixed(1)}" y="${(cy - h / 2).toFixed(1)}" width="${w.toFixed(1)}" height="${h}" rx="${h / 2}" fill="${BADGE}" stroke="${INK}" stroke-width="1.2"/>`
    + text(cx, cy + size * 0.36, label, { cls: 'b', anchor: 'middle', size });
}

/** A part of the screenshot: the rectangle `from` of the page (CSS pixels), drawn at (x, y) scaled by k. */
const screenPart = (screen, from, x, y, k) =>
  `<svg x="${x}" y="${y.toFixed(1)}" width="${((from.right - from.left) * k).toFixed(1)}" height="${((from.bottom - from.top) * k).toFixed(1)}" viewBox="${from.left} ${from.top} ${from.right - from.left} ${from.bottom - from.top}">`
  + `<image width="${screen.width}" height="${screen.height}" href="data:image/png;base64,${screen.png}"/></svg>`;

/**
 * The program's window: first its top bar in three pieces near their own
 * size, each item that a chapter explains marked above it; then the whole
 * window, each panel's tab marked just below it, on the panel's edge.
 */
function fig9(screen) {
  const [x0, width] = [24, W - 48];
  const k = Math.min(1, ...screen.strips.map((strip) => width / (strip.right - strip.left)));
  let s = text(x0, 14, 'La barre du haut, de gauche à droite, en trois morceaux', { cls: 's' });
  let y = 26;
  for (const strip of screen.strips) {
    for (const mark of screen.barMarks) {
      const mid = (mark.left + mark.right) / 2;
      if (mid >= strip.left && mid < strip.right) s += badge(x0 + (mid - strip.left) * k, y + 11, mark.chapter);
    }
    s += screenPart(screen, strip, x0, y + 26, k);
    y += 26 + (strip.bottom - strip.top) * k + 12;
  }
  s += text(x0, y + 18, 'La fenêtre entière', { cls: 's' });
  const whole = width / screen.width;
  const top = y + 28;
  s += screenPart(screen, { left: 0, top: 0, right: screen.width, bottom: screen.height }, x0, top, whole);
  for (const tab of screen.tabMarks) s += badge(x0 + ((tab.left + tab.right) / 2) * whole, top + tab.bottom * whole + 10, tab.chapter, 10.5);
  return frame(top + screen.height * whole + 20, s);
}

/** The 300° arc seen from above (in-plane mode) and obliquely (the mode along z), from the solved shapes. */
function fig16({ arc, geometry }) {
  const nodes = geometry.nodes;
  const familyOf = (shape) => {
    let inPlane = 0;
    let outOfPlane = 0;
    for (let i = 0; i < nodes.length; i++) {
      inPlane += shape[6 * i] ** 2 + shape[6 * i + 1] ** 2;
      outOfPlane += shape[6 * i + 2] ** 2;
    }
    return inPlane > outOfPlane ? 'plan xy' : 'selon z';
  };
  const pick = (family) => {
    const index = geometry.shapes.findIndex((shape) => familyOf(shape) === family);
    return { shape: geometry.shapes[index], mode: arc.fe.find((m) => m.family === family) };
  };
  const panel = (cx, cy, family, color, oblique) => {
    const { shape, mode } = pick(family);
    let peak = 0;
    for (let i = 0; i < nodes.length; i++) peak = Math.max(peak, Math.hypot(shape[6 * i], shape[6 * i + 1], shape[6 * i + 2]));
    const k = 0.004 / peak;  // the largest displacement drawn as 4 mm
    const px = 7000;         // pixels per metre
    const at = ([x, y, z]) => (oblique ? [cx + x * px, cy + y * px * 0.45 - z * px] : [cx + x * px, cy - y * px]);
    const rest = nodes.map(at);
    const moved = nodes.map((p, i) => at([p[0] + k * shape[6 * i], p[1] + k * shape[6 * i + 1], p[2] + k * shape[6 * i + 2]]));
    const still = line(rest, GREY, 3, 'stroke-dasharray="5 4"');
    return still + line(moved, color, 3.5) + endSymbol('clamped', rest[0][0] + 7, rest[0][1], 1, 8)
      + text(cx, 320, `${mode.label} : ${fr(mode.freq, 1)} Hz`, { cls: 'b', anchor: 'middle', fill: color })
      + text(cx, 338, oblique ? 'le fil monte et descend hors du plan' : 'le fil se déforme dans son plan', { cls: 's', anchor: 'middle' });
  };
  let s = panel(200, 170, 'plan xy', BLUE, false) + panel(560, 190, 'selon z', RED, true);
  s += text(24, 60, 'Fil rond 0,6 mm, acier, arc de 300° de rayon 15 mm, encastré au talon', { cls: 's' });
  return frame(370, s);
}

function fig1({ rectangle }) {
  const cx = 170;
  const cy = 190;
  const k = 22;
  const [b, h] = [3, 5];
  let s = rect(cx - (b * k) / 2, cy - (h * k) / 2, b * k, h * k, '#dfe6ee', SOFT);
  s += arrow(cx - 100, cy, cx + 100, cy, SOFT, 1.2) + text(cx + 104, cy + 4, 'x') + arrow(cx, cy + 90, cx, cy - 92, SOFT, 1.2) + text(cx + 6, cy - 92, 'y');
  s += text(cx, cy + 100 + 14, 'b = 3 mm selon x, h = 5 mm selon y', { cls: 's', anchor: 'middle' });
  s += arrow(cx - 60, cy + 28, cx + 60, cy + 28, BLUE, 3, true) + arrow(cx + 30, cy + 40, cx + 30, cy - 40, RED, 3, true);
  const ratio = rectangle.bending[0].f2 / rectangle.bending[0].f1;
  const rows = [
    [BLUE, 'Axe 1 : flexion selon x, la moindre rigidité', 'rigidité h·b³/12, note basse'],
    [RED, 'Axe 2 : flexion selon y, la plus grande', 'rigidité b·h³/12, note haute'],
  ];
  rows.forEach(([c, a, t], i) => {
    s += rect(340, 100 + i * 70, 14, 14, c) + text(364, 112 + i * 70, a, { cls: 'b' }) + text(364, 130 + i * 70, t, { cls: 's' });
  });
  s += text(340, 260, `Rapport des fréquences f₂/f₁ = h/b = ${fr(ratio, 2)}`, { cls: 'b' });
  s += text(340, 278, 'pour chaque mode : deux notes, à 67 % l\'une de l\'autre', { cls: 's' });
  return frame(330, s);
}

/**
 * A ruler held at a table's edge, seen in section: flat, it bends across its
 * thickness (axis 1, slow); on edge, it bends across its width (axis 2,
 * fast). In both the motion is up and down; what changes is which of the
 * section's sides lies along it.
 */
function fig14() {
  const panel = (x0, title, sub, w, h, side, color, cycles) => {
    const [cx, cy] = [x0 + 170, 160];
    let s = text(cx, 70, title, { cls: 'b', anchor: 'middle', fill: color }) + text(cx, 88, sub, { cls: 's', anchor: 'middle' });
    s += rect(cx - w / 2, cy - h / 2, w, h, '#dfe6ee', SOFT);
    // The side of the section that lies along the motion, measured on the left.
    const dx = cx - w / 2 - 10;
    s += line([[dx, cy - h / 2], [dx, cy + h / 2]], SOFT, 1) + line([[dx - 4, cy - h / 2], [dx + 4, cy - h / 2]], SOFT, 1) + line([[dx - 4, cy + h / 2], [dx + 4, cy + h / 2]], SOFT, 1);
    s += text(dx - 8, cy + 4, side, { cls: 's', anchor: 'end' });
    s += arrow(cx + w / 2 + 30, cy + 45, cx + w / 2 + 30, cy - 45, color, 3, true) + text(cx + w / 2 + 42, cy + 4, 'mouvement', { cls: 's', fill: color });
    s += text(cx, 240, 'coupe de la règle', { cls: 's', anchor: 'middle' });
    const wave = sample(300, (u) => [cx - 140 + u * 280, 292 - 26 * Math.exp(-1.2 * u) * Math.sin(2 * Math.PI * cycles * u)]);
    return s + line([[cx - 140, 292], [cx + 140, 292]], LIGHT, 1) + line(wave, color, 2) + text(cx, 337, `${cycles === 3 ? 'lent' : 'rapide'} : note ${cycles === 3 ? 'basse' : 'haute'}`, { cls: 's', anchor: 'middle' });
  };
  return frame(355,
    panel(24, 'À plat : axe 1', 'la règle plie dans son épaisseur', 100, 14, 'épaisseur', BLUE, 3)
    + panel(390, 'Sur la tranche : axe 2', 'la règle plie dans sa largeur', 14, 100, 'largeur', RED, 9));
}

function fig13() {
  const boxes = [
    ['Le vibrel', 'section, forme, longueur,', 'fixation, matière', '→ les modes et leurs fréquences'],
    ['La frappe', 'point, angle, impulsion', '', '→ la part de chaque mode'],
    ['Le son', 'la somme des modes,', 'chacun avec sa part', '→ ce que l\'on entend'],
  ];
  let s = '';
  boxes.forEach(([t, a, b, r], i) => {
    const x = 24 + i * 248;
    s += `<rect x="${x}" y="70" width="210" height="130" rx="10" fill="#f3f6fa" stroke="${SOFT}" stroke-width="1.5"/>`;
    s += text(x + 105, 100, t, { cls: 'b', anchor: 'middle' }) + text(x + 105, 126, a, { cls: 's', anchor: 'middle' }) + text(x + 105, 142, b, { cls: 's', anchor: 'middle' });
    s += text(x + 105, 180, r, { anchor: 'middle', size: 12 });
    if (i < 2) s += arrow(x + 214, 135, x + 244, 135, INK, 2);
  });
  s += text(24, 235, 'La frappe ne crée aucun mode : elle dose ceux que le vibrel possède déjà.', { cls: 's' });
  return frame(250, s);
}

function fig12() {
  const shape = modeShape('EL', 1.8751);
  let s = endSymbol('clamped', 60, 160, -1, 12);
  for (let k = 0; k <= 8; k++) {
    const a = Math.cos((Math.PI * k) / 8);
    const opacity = k === 0 || k === 8 ? 1 : 0.35;
    s += line(sample(60, (u) => [60 + 300 * u, 160 - 70 * a * shape(u)]), BLUE, k === 0 || k === 8 ? 2.5 : 1.5, `opacity="${opacity}"`);
  }
  s += text(210, 265, 'la même forme, plus ou moins grande', { cls: 's', anchor: 'middle' });
  const p = plotArea({ x: 450, y: 80, w: 270, h: 160, xr: [0, 3], yr: [-1.2, 1.2] });
  s += p.axes({ xticks: [[0, '0'], [1, 'T'], [2, '2T'], [3, '3T']], yticks: [[-1, '−1'], [0, '0'], [1, '1']], xlabel: 'temps (T = 1/f)', ylabel: 'amplitude au bout' });
  s += line(sample(300, (u) => [p.X(3 * u), p.Y(Math.cos(2 * Math.PI * 3 * u))]), BLUE, 2);
  return frame(300, s);
}

function fig11({ fixations }) {
  let s = '';
  fixations.forEach((f, row) => {
    const y = 90 + row * 78;
    const [heel, tip] = END_KINDS[f.abbr];
    s += text(24, y - 4, `${f.abbr} · ${f.name}`, { cls: 'b' }) + text(24, y + 14, `βL = ${fr(f.beta[0], 3)} ; ${fr(f.beta[1], 3)}`, { cls: 's' });
    const x0 = 320;
    const len = 380;
    s += line([[x0, y], [x0 + len, y]], LIGHT, 1) + endSymbol(heel, x0, y, -1, 9) + endSymbol(tip, x0 + len, y, 1, 9);
    [INK, VIOLET].forEach((color, k) => {
      const shape = modeShape(f.abbr, f.beta[k]);
      s += line(sample(80, (u) => [x0 + len * u, y - 24 * shape(u)]), color, 2);
    });
  });
  s += rect(320, 472, 14, 3, INK) + text(340, 477, 'premier mode', { cls: 's' }) + rect(450, 472, 14, 3, VIOLET) + text(470, 477, 'deuxième mode', { cls: 's' });
  return frame(490, s);
}

function fig15() {
  const panels = [
    ['clamped', 'Encastré', 'ni déplacement ni rotation', (u) => 40 * u * u],
    ['pinned', 'Appuyé', 'ne bouge pas mais pivote', (u) => 40 * Math.sin(Math.PI * u * 0.5)],
    ['free', 'Libre', 'bouge et tourne librement', (u) => 20 + 20 * u],
  ];
  let s = '';
  panels.forEach(([kind, title, sub], i) => {
    const x = 60 + i * 240;
    const shape = panels[i][3];
    s += text(x + 80, 70, title, { cls: 'b', anchor: 'middle' }) + text(x + 80, 88, sub, { cls: 's', anchor: 'middle' });
    s += endSymbol(kind, x, 150, -1, 14);
    s += line(sample(40, (u) => [x + 160 * u, 150 - shape(u)]), BLUE, 3);
  });
  return frame(210, s);
}

function fig2({ straight, fixations }) {
  let s = '';
  const el = fixations[0];
  const x0 = 90;
  const len = 560;
  for (let k = 0; k < 4; k++) {
    const y = 95 + k * 85;
    const shape = modeShape('EL', el.beta[k]);
    const f = straight.bending[k].f1;
    s += text(24, y + 4, `EL${k + 1}`, { cls: 'b' });
    s += line([[x0, y], [x0 + len, y]], LIGHT, 1) + endSymbol('clamped', x0, y, -1, 9);
    s += line(sample(120, (u) => [x0 + len * u, y - 28 * shape(u)]), BLUE, 2.5);
    for (const node of modeNodes(shape)) s += circle(x0 + len * node, y, 4, RED) + text(x0 + len * node, y + 22, `${fr(node, 3)} L`, { cls: 's', anchor: 'middle' });
    s += text(x0 + len + 16, y + 4, `${fr(f / straight.bending[0].f1, 2)} × f₁`, { cls: 's' });
  }
  s += text(24, 440, 'Points rouges : les nœuds, qui ne bougent pas. Fil rond 0,6 mm, acier, 90 mm.', { cls: 's' });
  return frame(455, s);
}

function fig10({ fixations }) {
  const strikes = [[1, 'frappé au bout'], [0.5, 'frappé au milieu'], [0.783, 'frappé au nœud de EL2']];
  const shapes = fixations[0].beta.map((b) => modeShape('EL', b));
  let s = '';
  strikes.forEach(([at, title], i) => {
    const x = 40 + i * 240;
    s += text(x + 90, 72, title, { cls: 'b', anchor: 'middle' });
    shapes.forEach((shape, k) => {
      const share = Math.abs(shape(at));
      const hh = 130 * share;
      s += rect(x + 14 + k * 44, 220 - hh, 30, hh, BLUE) + text(x + 29 + k * 44, 238, `EL${k + 1}`, { cls: 's', anchor: 'middle' });
    });
    s += line([[x + 4, 220], [x + 190, 220]], SOFT, 1);
  });
  s += text(24, 268, 'Hauteur : l\'amplitude de chaque mode au point frappé, c\'est-à-dire la part qu\'il reçoit.', { cls: 's' });
  return frame(285, s);
}

function fig3({ hexagon }) {
  const cx = 230;
  const cy = 215;
  const R = 115;
  const scale = R / 0.75;
  const poly = hexagon.polygon.map(([x, y]) => [cx + scale * (x - hexagon.props.centroid[0]), cy - scale * (y - hexagon.props.centroid[1])]);
  let s = `<path d="${poly.map(([x, y], i) => `${i ? 'L' : 'M'}${x.toFixed(1)} ${y.toFixed(1)}`).join('')}z" fill="#dfe6ee" stroke="${SOFT}" stroke-width="1.5"/>`;
  const rose = hexagon.rose.map((r, d) => [cx + R * r * Math.cos((2 * Math.PI * d) / 180), cy - R * r * Math.sin((2 * Math.PI * d) / 180)]);
  s += line(rose, INK, 1.5, 'stroke-dasharray="2 3"');
  const th = hexagon.props.theta1;
  const axis = (angle, color, label) => {
    const [dx, dy] = [Math.cos(angle), -Math.sin(angle)];
    return line([[cx - 1.2 * R * dx, cy - 1.2 * R * dy], [cx + 1.2 * R * dx, cy + 1.2 * R * dy]], color, 2.5) + text(cx + 1.3 * R * dx, cy + 1.3 * R * dy + 4, label, { cls: 'b', fill: color, anchor: 'middle' });
  };
  s += axis(th, BLUE, 'axe 1') + axis(th + Math.PI / 2, RED, 'axe 2');
  const p = hexagon.props;
  const rows = [
    ['I₁', `${fr(p.i1, 4)} mm⁴`], ['I₂', `${fr(p.i2, 4)} mm⁴`], ['direction de l\'axe 1', `${fr((th * 180) / Math.PI, 1)}°`],
    ['f₂/f₁ = √(I₂/I₁)', fr(Math.sqrt(p.i2 / p.i1), 3)],
  ];
  rows.forEach(([k, v], i) => (s += text(450, 110 + i * 26, k, { cls: 's' }) + text(620, 110 + i * 26, v, { cls: 'b' })));
  s += text(450, 240, 'Pointillé : la rose des rigidités.', { cls: 's' });
  s += text(450, 258, 'Elle n\'a que deux extrêmes, perpendiculaires :', { cls: 's' });
  s += text(450, 276, 'ce sont les axes principaux.', { cls: 's' });
  s += text(450, 310, 'Section de départ : hexagone quelconque.', { cls: 's' });
  return frame(380, s);
}

function fig4() {
  const p = plotArea({ x: 90, y: 60, w: 560, h: 220, xr: [0, 180], yr: [0, 1] });
  let s = p.axes({ xticks: [0, 45, 90, 135, 180].map((d) => [d, `${d}°`]), yticks: [[0, '0 %'], [0.5, '50 %'], [1, '100 %']], xlabel: 'ψ : angle entre la frappe et l\'axe 1', ylabel: 'part de l\'énergie' });
  s += line(sample(180, (u) => [p.X(180 * u), p.Y(Math.cos(Math.PI * u) ** 2)]), BLUE, 2.5);
  s += line(sample(180, (u) => [p.X(180 * u), p.Y(Math.sin(Math.PI * u) ** 2)]), RED, 2.5);
  // The key stands above the plot, clear of both curves.
  const key = (x, color, label) => line([[x, 38], [x + 26, 38]], color, 2.5) + text(x + 34, 42.5, label, { cls: 'b', fill: color });
  s += key(p.X(0), BLUE, 'axe 1 : cos²ψ') + key(p.X(0) + 170, RED, 'axe 2 : sin²ψ');
  s += circle(p.X(45), p.Y(0.5), 5, INK) + circle(p.X(135), p.Y(0.5), 5, INK);
  return frame(335, s);
}

function fig5() {
  const [f1, f2] = [12, 13.5];
  const T = 2;
  const rows = [
    ['deux notes voisines', (t) => [Math.cos(2 * Math.PI * f1 * t), Math.cos(2 * Math.PI * f2 * t)]],
    ['leur somme et l\'enveloppe du battement', (t) => [Math.cos(2 * Math.PI * f1 * t) + Math.cos(2 * Math.PI * f2 * t)]],
  ];
  let s = '';
  rows.forEach(([title, f], r) => {
    const p = plotArea({ x: 60, y: 70 + r * 120, w: 640, h: 80, xr: [0, T], yr: r ? [-2.1, 2.1] : [-1.1, 1.1] });
    s += text(60, 64 + r * 120, title, { cls: 's' }) + line([[60, p.Y(0)], [700, p.Y(0)]], LIGHT, 1);
    if (r === 0) {
      s += line(sample(800, (u) => [p.X(T * u), p.Y(f(T * u)[0])]), BLUE, 1.2, 'opacity="0.8"');
      s += line(sample(800, (u) => [p.X(T * u), p.Y(f(T * u)[1])]), RED, 1.2, 'opacity="0.8"');
    } else {
      s += line(sample(800, (u) => [p.X(T * u), p.Y(f(T * u)[0])]), INK, 1);
      const env = (t) => 2 * Math.abs(Math.cos(Math.PI * (f2 - f1) * t));
      s += line(sample(200, (u) => [p.X(T * u), p.Y(env(T * u))]), VIOLET, 2) + line(sample(200, (u) => [p.X(T * u), p.Y(-env(T * u))]), VIOLET, 2);
    }
  });
  const p = plotArea({ x: 60, y: 330, w: 640, h: 90, xr: [0, 4], yr: [0, 2.05] });
  s += text(60, 324, 'l\'enveloppe au fil du temps : amortissements égaux (plein) et inégaux (tirets)', { cls: 's' });
  s += p.axes({ xticks: [0, 1, 2, 3, 4].map((t) => [t, `${t} s`]), grid: false });
  // |e^(−t/τ₁) + e^(−t/τ₂) e^(2πiΔf t)|: the beat's envelope, Δf = 1.5 Hz.
  const envelope = (t, tau1, tau2) => {
    const [a, b, phase] = [Math.exp(-t / tau1), Math.exp(-t / tau2), 2 * Math.PI * 1.5 * t];
    return Math.hypot(a + b * Math.cos(phase), b * Math.sin(phase));
  };
  s += line(sample(400, (u) => [p.X(4 * u), p.Y(envelope(4 * u, 2, 2))]), VIOLET, 2);
  s += line(sample(400, (u) => [p.X(4 * u), p.Y(envelope(4 * u, 3, 0.8))]), VIOLET, 2, 'stroke-dasharray="6 4"');
  return frame(455, s);
}

function fig7({ curveFL, tuningAt }) {
  const p = plotArea({ x: 90, y: 60, w: 580, h: 260, xr: [13, 19], yr: [1200, 2600] });
  let s = p.axes({ xticks: [13, 14, 15, 16, 17, 18, 19].map((v) => [v, `${v}`]), yticks: [1200, 1600, 2000, 2400].map((v) => [v, `${v}`]), xlabel: 'longueur libre L [mm]', ylabel: 'fréquence de EL1 [Hz]' });
  s += line(curveFL.map(([L, f]) => [p.X(L), p.Y(f)]), BLUE, 2.5);
  const now = [tuningAt.length_mm, tuningAt.tuning.f_now];
  const target = [tuningAt.tuning.l_tim, 1788];
  const slope = -tuningAt.tuning.sens;
  const tangent = (dL) => [p.X(now[0] + dL), p.Y(now[1] + dL * slope)];
  s += line([tangent(-1.4), tangent(1.4)], INK, 1.5, 'stroke-dasharray="5 4"');
  s += line([[p.X(13), p.Y(1788)], [p.X(19), p.Y(1788)]], RED, 1.5, 'stroke-dasharray="3 3"');
  // Under the curve and the tangent, which both fall to the right: the current
  // point's label to its lower left, the slope's under the tangent's end.
  s += circle(p.X(now[0]), p.Y(now[1]), 6, INK) + text(p.X(now[0]) - 12, p.Y(now[1]) + 22, `actuel : ${fr(now[0], 1)} mm, ${fr(now[1], 0)} Hz`, { cls: 's', anchor: 'end' });
  s += circle(p.X(target[0]), p.Y(target[1]), 6, RED) + text(p.X(target[0]) + 10, p.Y(target[1]) - 10, `cible 1788 Hz : L = ${fr(target[0], 2)} mm`, { cls: 'b', fill: RED });
  s += text(tangent(1.4)[0] - 40, tangent(1.4)[1] + 24, `pente : ${fr(tuningAt.tuning.sens, 0)} Hz/mm`, { cls: 's', anchor: 'end' });
  s += text(90, 372, 'Fil rond 0,6 mm, acier, encastré – libre : raccourcir fait monter la note.', { cls: 's' });
  return frame(385, s);
}

function fig6() {
  const [fa, fb] = [1788, 1791];
  const level = (f, T) => {
    const sinc = (x) => (x === 0 ? 1 : Math.sin(Math.PI * x) / (Math.PI * x));
    return Math.abs(sinc((f - fa) * T) + sinc((f - fb) * T)) / 2;
  };
  let s = '';
  [[0.2, 'analysé sur 0,2 s : une seule bosse'], [2, 'analysé sur 2 s : deux raies']].forEach(([T, title], r) => {
    const p = plotArea({ x: 80, y: 74 + r * 160, w: 600, h: 100, xr: [1770, 1810], yr: [-40, 0] });
    s += text(80, 66 + r * 160, title, { cls: 'b' });
    s += p.axes({ xticks: r ? [1770, 1780, 1790, 1800, 1810].map((v) => [v, `${v} Hz`]) : [1770, 1780, 1790, 1800, 1810].map((v) => [v, '']), yticks: [[0, '0 dB'], [-20, '−20'], [-40, '−40']] });
    // In dB under the strongest point, as the program's spectrum is drawn.
    const levels = sample(1200, (u) => [1770 + 40 * u, level(1770 + 40 * u, T)]);
    const top = Math.max(...levels.map(([, v]) => v));
    s += line(levels.map(([f, v]) => [p.X(f), p.Y(Math.max(-40, 20 * Math.log10(Math.max(1e-6, v / top))))]), INK, 1.6);
    s += circle(p.X(fa), p.Y(0), 4, BLUE) + circle(p.X(fb), p.Y(0), 4, RED);
  });
  s += text(80, 420, 'Deux raies distantes de 3 Hz ne se séparent qu\'au-delà de 2/3 s ≈ 0,7 s de son.', { cls: 's' });
  return frame(435, s);
}

function fig17() {
  let s = '';
  [1, 2, 3].forEach((n, r) => {
    const y = 90 + r * 80;
    s += circle(80, y, 4, INK) + circle(680, y, 4, INK);
    s += line(sample(120, (u) => [80 + 600 * u, y - 26 * Math.sin(n * Math.PI * u)]), INK, 2);
    s += line(sample(120, (u) => [80 + 600 * u, y + 26 * Math.sin(n * Math.PI * u)]), GREY, 1.5, 'stroke-dasharray="4 4"');
    s += text(700, y + 4, `${n} × f`, { cls: 's' });
  });
  s += text(24, 340, 'La corde pincée ne connaît que ces formes-là, chacune avec sa fréquence : ce sont ses modes.', { cls: 's' });
  return frame(355, s);
}

function fig18() {
  let s = '';
  const pts = sample(10, (u) => [90 + 580 * u, 150 - 50 * Math.sin(Math.PI * u * 0.9)]);
  for (let i = 0; i + 1 < pts.length; i++) {
    const [a, b] = [pts[i], pts[i + 1]];
    const zig = sample(12, (u) => {
      const [dx, dy] = [b[0] - a[0], b[1] - a[1]];
      const len = Math.hypot(dx, dy);
      const off = u > 0.15 && u < 0.85 ? 7 * (Math.round(u * 12) % 2 ? 1 : -1) : 0;
      return [a[0] + dx * u - (dy / len) * off, a[1] + dy * u + (dx / len) * off];
    });
    s += line(zig, SOFT, 1.5);
  }
  pts.forEach(([x, y], i) => (s += i ? circle(x, y, 9, BLUE) : endSymbol('clamped', x, y, -1, 12)));
  s += text(24, 250, 'Le fil est remplacé par des billes (les nœuds) reliées par des ressorts (les éléments).', { cls: 's' });
  s += text(24, 268, 'Chaque bille peut avancer dans trois directions et tourner autour de trois axes : six mouvements.', { cls: 's' });
  return frame(285, s);
}

function fig19() {
  const dancer = (x, y, color, vertical) => {
    let s = circle(x, y - 30, 8, 'none', color) + line([[x, y - 22], [x, y + 8]], color, 2) + line([[x - 12, y - 12], [x + 12, y - 12]], color, 2);
    s += line([[x, y + 8], [x - 9, y + 30]], color, 2) + line([[x, y + 8], [x + 9, y + 30]], color, 2);
    return s + (vertical ? arrow(x + 22, y + 10, x + 22, y - 34, color, 1.8, true) : arrow(x - 22, y + 44, x + 22, y + 44, color, 1.8, true));
  };
  let s = rect(40, 60, 320, 190, '#f3f6fa', SOFT, 'rx="10"') + rect(400, 60, 320, 190, '#f3f6fa', SOFT, 'rx="10"');
  s += text(200, 84, 'plan xy : ils glissent sur le sol', { cls: 'b', anchor: 'middle', fill: BLUE });
  s += text(560, 84, 'selon z : ils sautent', { cls: 'b', anchor: 'middle', fill: RED });
  for (let i = 0; i < 4; i++) s += dancer(90 + i * 75, 160, BLUE, false) + dancer(450 + i * 75, 160, RED, true);
  s += text(24, 280, 'Chaque mode va dans la famille où il met le plus de son énergie de mouvement,', { cls: 's' });
  s += text(24, 298, 'puis on les numérote dans chaque famille par fréquence croissante.', { cls: 's' });
  return frame(315, s);
}

function fig20() {
  const cx = 380;
  let s = line([[cx - 120, 60], [cx + 120, 60]], SOFT, 4) + line([[cx - 40, 60], [cx - 40, 200]], SOFT, 1.5) + line([[cx + 40, 60], [cx + 40, 200]], SOFT, 1.5);
  s += rect(cx - 55, 200, 110, 12, '#cfd6e0', SOFT);
  s += arrow(cx - 200, 206, cx - 70, 206, BLUE, 3) + text(cx - 200, 236, 'dans le sens du balancement :', { cls: 's' }) + text(cx - 200, 252, 'elle part', { cls: 'b', fill: BLUE });
  s += arrow(cx + 190, 150, cx + 60, 190, GREY, 3) + text(cx + 90, 120, 'en travers : presque rien', { cls: 's' });
  s += arrow(cx, 260, cx, 222, GREY, 3) + text(cx + 10, 280, 'vers l\'axe : rien', { cls: 's' });
  s += text(24, 310, 'Une frappe nourrit un mode autant qu\'elle pousse dans le sens où il bouge.', { cls: 's' });
  return frame(325, s);
}

function fig21() {
  let s = '';
  for (let k = 0; k < 6; k++) {
    const x = 90 + k * 90;
    const level = 1 / (k + 1);
    s += rect(x - 3, 70, 6, 170, LIGHT, SOFT) + rect(x - 16, 70 + 170 * (1 - level) - 6, 32, 12, SOFT, INK, 'rx="3"');
    s += text(x, 262, `EL${k + 1}`, { cls: 's', anchor: 'middle' });
  }
  s += arrow(620, 155, 680, 155, INK, 2) + text(700, 160, 'Σ', { cls: 'b', size: 22 });
  s += text(24, 300, 'Une tirette par mode : la frappe règle chaque niveau, le son est la somme des pistes.', { cls: 's' });
  return frame(315, s);
}

function fig22() {
  const panel = (x0, over, amp, cycles, color, title) => {
    let s = rect(x0, 150, 140, 60, '#cfd6e0', SOFT) + line([[x0 + 100, 150], [x0 + 140 + over, 150]], GREY, 1);
    for (const a of [-1, 1]) s += line(sample(30, (u) => [x0 + 140 + over * u, 147 - a * amp * u * u]), color, 4, 'opacity="0.45"');
    s += line([[x0 + 60, 147], [x0 + 140 + over, 147]], color, 4);
    const wave = sample(200, (u) => [x0 + 20 + 300 * u, 260 - 22 * Math.sin(2 * Math.PI * cycles * u)]);
    return s + text(x0 + 150, 80, title, { cls: 'b', anchor: 'middle' }) + line(wave, color, 1.6);
  };
  return frame(310,
    panel(30, 200, 70, 2, INK, 'longue : grands mouvements lents') + panel(420, 70, 14, 9, VIOLET, 'courte : petits mouvements rapides')
    + text(24, 298, 'Plus la partie libre est courte, plus la note monte : comme 1/L².', { cls: 's' }));
}

function fig8({ timoshenko }) {
  const p = plotArea({ x: 90, y: 60, w: 580, h: 250, xr: [2, 50], yr: [0.4, 1.02], logX: true });
  let s = `<rect x="${p.X(2)}" y="60" width="${p.X(10) - p.X(2)}" height="250" fill="#fff4e0"/>`;
  s += p.axes({ xticks: [2, 3, 5, 10, 20, 30, 50].map((v) => [v, String(v)]), yticks: [0.4, 0.6, 0.8, 1].map((v) => [v, fr(v, 1)]), xlabel: 'élancement L/d (échelle logarithmique)', ylabel: 'f Timoshenko / f Euler-Bernoulli' });
  [INK, VIOLET, GREY].forEach((color, k) => {
    s += line(timoshenko.map((row) => [p.X(row[0]), p.Y(row[1 + k])]), color, 2.2);
    const last = timoshenko[0];
    s += text(p.X(last[0]) + 6, p.Y(last[1 + k]) + 4, `EL${k + 1}`, { cls: 's', fill: color });
  });
  s += text(p.X(4.2), p.Y(0.46), 'sous 10 : la correction compte', { cls: 's' });
  s += text(90, 372, 'Fil rond, encastré – libre : la correction abaisse la fréquence, d\'autant plus que le mode est haut.', { cls: 's' });
  return frame(385, s);
}

/** [file name without extension, SVG text] for the 22 figures. */
export function figureSvgs(numbers) {
  return [
    ['fig9-interface', fig9(numbers.screen)],
    ['fig16-courbe', fig16(numbers)],
    ['fig1-axes', fig1(numbers)],
    ['fig14-deux-directions', fig14()],
    ['fig13-chaine', fig13()],
    ['fig12-mode-temps', fig12()],
    ['fig11-fixations', fig11(numbers)],
    ['fig15-appuis', fig15()],
    ['fig2-modes', fig2(numbers)],
    ['fig10-mode-vs-frappe', fig10(numbers)],
    ['fig3-inertie', fig3(numbers)],
    ['fig4-frappe', fig4()],
    ['fig5-battement', fig5()],
    ['fig7-accordage', fig7(numbers)],
    ['fig6-spectre', fig6()],
    ['fig17-corde', fig17()],
    ['fig18-collier', fig18()],
    ['fig19-tri', fig19()],
    ['fig20-balancoire', fig20()],
    ['fig21-mixage', fig21()],
    ['fig22-regle', fig22()],
    ['fig8-timoshenko', fig8(numbers)],
  ];
}
