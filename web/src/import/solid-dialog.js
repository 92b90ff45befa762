// The dialog of a file holding solids of revolution: the user picks one of the
// vibrel bodies found; its centre line and its section come ready-made in the
// reply, one pair per direction.
import { button, elt, factList, fix1, fix2 } from '../ui.js';
import { store } from '../state.js';
import { polylineLength, svgElement, svgPoints } from './svg.js';
import { TITLE, caption, card, closingRow, openOverlay, plural, reverseButton } from './card.js';

const degrees = (radians) => (radians * 180) / Math.PI;

/** The point of the body's arc at angle `a`, y drawn downwards. */
const arcPoint = (body, a) => [body.radius * Math.cos(a), -body.radius * Math.sin(a)];

function arcPoints(body) {
  const n = Math.max(2, Math.ceil(degrees(body.sweep)));
  return Array.from({ length: n + 1 }, (_, i) => arcPoint(body, body.start + (body.sweep * i) / n));
}

function extent(points, k) {
  const values = points.map((p) => p[k]);
  return [Math.min(...values), Math.max(...values)];
}

/** Resolves true after "Importer", false after "Annuler". */
export function importSolidDialog(reply) {
  const { name, bodies } = reply;
  const vibrels = bodies.filter((b) => b.gong !== null);
  const state = { chosen: vibrels[0], reverse: vibrels[0].reverse };

  const R = 1.08 * Math.max(...bodies.map((b) => b.radius));
  const r = 0.04 * R;
  const top = svgElement('svg', { class: 'top', viewBox: `${-R} ${-R} ${2 * R} ${2 * R}` });
  const heel = svgElement('circle', { class: 'heel', r: r / 3 });
  const tip = svgElement('rect', { class: 'tip', width: r / 2, height: r / 2 });
  const arcs = new Map();
  for (const body of bodies) {
    const points = svgPoints(arcPoints(body));
    const vibrel = body.gong !== null;
    const arc = svgElement('polyline', { class: vibrel ? 'curve' : 'curve corner', points });
    top.append(arc);
    arcs.set(body, arc);
    if (!vibrel) continue;
    const hit = svgElement('polyline', { class: 'hit', points });
    hit.addEventListener('click', () => choose(body));
    hit.addEventListener('pointerenter', () => arc.classList.add('hover'));
    hit.addEventListener('pointerleave', () => arc.classList.remove('hover'));
    top.append(hit);
  }
  top.append(heel, tip);

  const choices = vibrels.map((body, i) =>
    button(`Vibrel ${i + 1} · rayon ${fix2(body.radius)} mm · ${fix1(degrees(body.sweep))}° · ${fix1(body.radius * body.sweep)} mm`, () =>
      choose(body),
    ),
  );
  const outline = svgElement('polygon', { class: 'outline' });
  const sectionView = svgElement('svg', { class: 'section' });
  sectionView.append(outline);
  const facts = elt('div');
  const side = () => state.chosen.gong[state.reverse ? 1 : 0];

  function choose(body) {
    state.chosen = body;
    state.reverse = body.reverse;
    redraw();
  }

  function redraw() {
    const body = state.chosen;
    for (const [b, arc] of arcs) arc.classList.toggle('chosen', b === body);
    // Over the other arcs, under the markers.
    top.insertBefore(arcs.get(body), heel);
    choices.forEach((el, i) => el.classList.toggle('selected', vibrels[i] === body));
    let ends = [arcPoint(body, body.start), arcPoint(body, body.start + body.sweep)];
    if (state.reverse) ends = ends.reverse();
    heel.setAttribute('cx', ends[0][0]);
    heel.setAttribute('cy', ends[0][1]);
    tip.setAttribute('x', ends[1][0] - r / 4);
    tip.setAttribute('y', ends[1][1] - r / 4);

    const { centreline, section } = side();
    const [xmin, xmax] = extent(section, 0);
    const [ymin, ymax] = extent(section, 1);
    const w = xmax - xmin;
    const h = ymax - ymin;
    const u = 0.15 * Math.max(w, h);
    sectionView.setAttribute('viewBox', `${xmin - u} ${-ymax - u} ${w + 2 * u} ${h + 2 * u}`);
    outline.setAttribute('points', svgPoints(section.map(([x, y]) => [x, -y])));
    facts.replaceChildren(
      factList(() => [
        ['rayon de la ligne moyenne', `${fix2(body.radius)} mm`],
        ['angle enroulé', `${fix2(degrees(body.sweep))}°`],
        ['longueur développée', `${fix2(polylineLength(centreline))} mm`],
        ["section, selon le rayon × selon l'axe", `${fix2(w)} × ${fix2(h)} mm`],
      ]),
    );
  }

  return new Promise((resolve) => {
    const finish = (imported) => {
      close();
      resolve(imported);
    };
    const reverse = reverseButton(() => {
      state.reverse = !state.reverse;
      redraw();
    });
    const cancel = button('Annuler', () => finish(false));
    const accept = button(
      'Importer',
      () => {
        const { centreline, section } = side();
        const from = `${name}, vibrel ${vibrels.indexOf(state.chosen) + 1}`;
        const wp = store.workingParams;
        wp.imported = centreline;
        wp.imported_from = from;
        wp.import_scale = 1;
        wp.form = 'Imported';
        wp.section_pts = section;
        wp.section_from = from;
        wp.shape = 'Imported';
        wp.section_angle_deg = 0;
        wp.t = 0;
        store.scheduleUpdate();
        finish(true);
      },
      'primary',
    );
    const count = vibrels.length;
    const dialog = card('solid-dialog', [
      elt('div', { class: 'title' }, [TITLE]),
      elt('div', { class: 'file' }, [
        `${name} · solide de révolution · ${count} vibrel${plural(count)} · choisir celui à importer, avec sa section`,
      ]),
      elt('div', { class: 'views' }, [
        elt('div', { class: 'view' }, [
          caption("vue selon l'axe de révolution · rond : talon, carré : bout · pointillé : support"),
          top,
        ]),
        elt('div', { class: 'aside' }, [
          caption('vibrels'),
          elt('div', { class: 'choices' }, choices),
          caption("section du vibrel · x vers l'extérieur de l'enroulement, y selon l'axe"),
          sectionView,
          facts,
        ]),
      ]),
      closingRow(reverse, cancel, accept),
    ]);
    const close = openOverlay(dialog, () => finish(false));
    redraw();
  });
}
