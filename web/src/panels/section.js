// Section panel: the shape buttons and the dimensions of the chosen shape.
import { attachTooltip, bind, button, elt, factList, wrapRow } from '../ui.js';
import { palette, withAlpha } from '../palette.js';
import { refreshAll } from '../registry.js';
import { openImport } from '../import-dialog.js';
import { store } from '../state.js';
import { elementSlider, paramSlider } from './controls.js';

const IMPORTED_NAME = 'importée d\'un solide STEP';
const SVG = 'http://www.w3.org/2000/svg';
const mm = (min, max) => ({ min, max, log: true, suffix: 'mm' });

const CONTROLS = {
  Round: () => [paramSlider('diamètre', 'round_d', mm(0.2, 10))],
  RoundFlat: () => [paramSlider('diamètre', 'round_d', mm(0.2, 10)), paramSlider('profondeur du méplat', 'flat_depth', mm(0.001, 2))],
  Ellipse: () => [elementSlider('demi-axe selon x', 'ellipse', 0, mm(0.1, 5)), elementSlider('demi-axe selon y', 'ellipse', 1, mm(0.1, 5))],
  Stadium: () => [
    elementSlider('largeur totale selon x', 'stadium', 0, mm(0.2, 10)),
    elementSlider('hauteur selon y (≤ largeur)', 'stadium', 1, mm(0.2, 10)),
  ],
  Regular: () => [
    paramSlider('nombre de côtés', 'regular_n', { min: 3, max: 12, integer: true }),
    paramSlider('cote sur plats', 'regular_af', mm(0.2, 10)),
  ],
  Trapezoid: () => [
    elementSlider('base b1 (sur x)', 'trapezoid', 0, mm(0.2, 10)),
    elementSlider('sommet b2', 'trapezoid', 1, mm(0.2, 10)),
    elementSlider('hauteur h', 'trapezoid', 2, mm(0.2, 10)),
  ],
  Rectangle: () => [elementSlider('b selon x', 'rect', 0, mm(0.2, 10)), elementSlider('h selon y', 'rect', 1, mm(0.2, 10))],
  Triangle: () => ['côté a (sur x)', 'côté b', 'côté c'].map((label, i) => elementSlider(label, 'tri', i, mm(0.2, 10))),
  Hexagon: () =>
    [0, 1, 2].flatMap((k) => [
      elementSlider(`paire ${k + 1} : angle`, 'hex_angles_deg', k, { min: 0, max: 179, suffix: '°' }),
      elementSlider(`paire ${k + 1} : face +`, 'hex_d_plus', k, mm(0.05, 5)),
      elementSlider(`paire ${k + 1} : face −`, 'hex_d_minus', k, mm(0.05, 5)),
    ]),
};

/** The outline fitted into a 42 px square: larger span 26 px, centred, y up. */
function iconSvg(pts) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('width', '42');
  svg.setAttribute('height', '42');
  const poly = document.createElementNS(SVG, 'polygon');
  if (pts.length) {
    const xs = pts.map((p) => p[0]);
    const ys = pts.map((p) => p[1]);
    const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const s = 26 / Math.max(x1 - x0, y1 - y0, 1e-12);
    const cx = (x0 + x1) / 2;
    const cy = (y0 + y1) / 2;
    poly.setAttribute('points', pts.map(([x, y]) => `${21 + (x - cx) * s},${21 - (y - cy) * s}`).join(' '));
  }
  poly.setAttribute('stroke-width', '1.3');
  svg.append(poly);
  return { svg, poly };
}

function iconRows() {
  const wp = store.workingParams;
  const rows = [...store.startupData.icons];
  if (wp.section_pts.length) rows.push({ shape: 'Imported', name: IMPORTED_NAME, pts: wp.section_pts });
  return rows;
}

function shapeIcon(row) {
  const { svg, poly } = iconSvg(row.pts);
  const el = button('', () => {
    store.setParam('shape', row.shape);
    refreshAll();
  }, 'icon');
  el.append(svg);
  bind(() => {
    const chosen = store.workingParams.shape === row.shape;
    const colour = chosen ? palette.cyan : palette.steel;
    el.classList.toggle('selected', chosen);
    poly.setAttribute('stroke', colour);
    poly.setAttribute('fill', withAlpha(colour, 0.35));
  });
  return attachTooltip(el, row.name);
}

export const sectionPanel = {
  key: () => `${store.workingParams.shape}|${store.workingParams.section_from}|${store.workingParams.section_pts.length > 0}`,
  build(el) {
    const wp = store.workingParams;
    const rows = iconRows();
    el.append(wrapRow(rows.map(shapeIcon)));
    el.append(elt('div', { class: 'shape-name' }, [rows.find((r) => r.shape === wp.shape)?.name ?? IMPORTED_NAME]));
    if (wp.shape === 'Imported') {
      el.append(
        factList(() => [
          ['fichier', store.workingParams.section_from || 'aucun'],
          ['points', String(store.workingParams.section_pts.length)],
        ]),
        button('Importer une géométrie…', () => openImport()),
      );
      return;
    }
    el.append(...(CONTROLS[wp.shape]?.() ?? []));
  },
};
