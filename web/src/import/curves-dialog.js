// The dialog of a file of wire curves: the user ticks the curves of the centre
// line (or picks a proposal), the back end joins them on every change, and the
// preview shows the joined line with its heel, tip and height profile.
import { button, calloutBox, elt, factList, fix1, fix2 } from '../ui.js';
import { joinStep } from '../commands.js';
import { store } from '../state.js';
import { arcLengths, polylineLength, svgElement, svgPoints } from './svg.js';
import { TITLE, caption, card, closingRow, idsText, openOverlay, plural, pointText, reverseButton, sentence } from './card.js';

const NO_CURVE = 'Aucune courbe choisie.';

// A curve's points come as x, y, z triples in one typed array.
const pointCount = (pts) => pts.length / 3;
const pointAt = (pts, i) => [pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]];

/** The smallest and largest value of coordinate `k` (0, 1, 2 for x, y, z) over the points. */
function range(pts, k) {
  let lo = Infinity;
  let hi = -Infinity;
  for (let i = k; i < pts.length; i += 3) {
    if (pts[i] < lo) lo = pts[i];
    if (pts[i] > hi) hi = pts[i];
  }
  return [lo, hi];
}

/** The lowest and highest z of a joined line (a list of [x, y, z]). */
function heightRange(line) {
  let lo = Infinity;
  let hi = -Infinity;
  for (const p of line) {
    lo = Math.min(lo, p[2]);
    hi = Math.max(hi, p[2]);
  }
  return [lo, hi];
}

/**
 * The points seen from above (y drawn downwards), leaving out those closer
 * than `tolerance` to the last one kept: far below a pixel, they only cost
 * drawing time.
 */
function topPoints(pts, tolerance) {
  const kept = [];
  const n = pointCount(pts);
  for (let i = 0; i < n; i += 1) {
    const x = pts[3 * i];
    const y = -pts[3 * i + 1];
    const last = kept.at(-1);
    if (last && i < n - 1 && Math.abs(x - last[0]) < tolerance && Math.abs(y - last[1]) < tolerance) continue;
    kept.push([x, y]);
  }
  return kept;
}

// Script time per display frame while the curves are added.
const FRAME_BUDGET_MS = 4;

function heightText(pts) {
  const [lo, hi] = range(pts, 2);
  return hi - lo < 0.005 ? fix2(lo) : `${fix2(lo)} à ${fix2(hi)}`;
}

function proposalLabels(proposals, lengthOf) {
  let single = 0;
  return proposals.map(({ ids }) => {
    const total = fix1(ids.reduce((sum, id) => sum + (lengthOf.get(id) ?? 0), 0));
    if (ids.length === 1) {
      single += 1;
      return `Vibrel ${single} · ${idsText(ids)} · ${total} mm`;
    }
    return `Bout à bout · ${idsText(ids)} · ${total} mm`;
  });
}

/** Resolves true after "Importer", false after "Annuler". */
export const importCurvesDialog = (reply) => new Promise((resolve) => buildDialog(reply, resolve));

function buildDialog(reply, resolve) {
  const { name, curves, proposals } = reply;
  // Why nothing is proposed, when the back end refused to search.
  const noChoice = reply.proposals_refused ? `${sentence(reply.proposals_refused)} ${NO_CURVE}` : NO_CURVE;
  const first = proposals[0];
  // A Set keeps its ids in the order they entered it.
  const state = {
    chosen: new Set(first ? first.ids : []),
    reverse: first ? first.reverse : false,
    line: [],
    message: '',
    request: 0,
    answered: 0,
  };

  const xs = curves.map((c) => range(c.pts, 0));
  const ys = curves.map((c) => range(c.pts, 1));
  const x0 = Math.min(...xs.map((r) => r[0]));
  const x1 = Math.max(...xs.map((r) => r[1]));
  const y0 = Math.min(...ys.map((r) => r[0]));
  const y1 = Math.max(...ys.map((r) => r[1]));
  const m = 0.04 * Math.max(x1 - x0, y1 - y0, 0.000001);
  const top = svgElement('svg', { class: 'top', viewBox: `${x0 - m} ${-y1 - m} ${x1 - x0 + 2 * m} ${y1 - y0 + 2 * m}` });
  const heel = svgElement('circle', { class: 'heel', r: m / 3 });
  const tip = svgElement('rect', { class: 'tip', width: m / 2, height: m / 2 });
  const profile = svgElement('polyline', { class: 'profile' });
  const side = svgElement('svg', { class: 'side', viewBox: '0 0 1000 100', preserveAspectRatio: 'none' });
  side.append(profile);
  const heightLabel = elt('div', { class: 'axis' });
  const lengthLabel = elt('div', { class: 'axis' });

  const table = elt('table', { class: 'curves' });
  const headings = ['', 'courbe', 'longueur [mm]', 'z [mm]', 'début x ; y ; z [mm]', 'fin x ; y ; z [mm]', ''];
  table.append(elt('thead', {}, [elt('tr', {}, headings.map((h) => elt('th', {}, [h])))]));
  const body = elt('tbody');
  table.append(body);

  const tolerance = (x1 - x0 + y1 - y0) / 4000;
  const views = [];
  function addCurve(curve) {
    const points = svgPoints(topPoints(curve.pts, tolerance));
    const path = svgElement('polyline', { class: curve.smooth ? 'curve' : 'curve corner', points });
    const hit = svgElement('polyline', { class: 'hit', points });
    const hover = svgElement('title');
    hover.textContent = `#${curve.id} · ${fix1(curve.length)} mm${curve.smooth ? '' : ' · angle vif'}`;
    hit.append(hover);
    const box = elt('input', { type: 'checkbox' });
    const n = pointCount(curve.pts);
    const row = elt('tr', {}, [
      elt('td', {}, [box]),
      elt('td', { class: 'id' }, [`#${curve.id}`]),
      elt('td', { class: 'num' }, [fix1(curve.length)]),
      elt('td', { class: 'num' }, [heightText(curve.pts)]),
      elt('td', { class: 'num' }, [n ? pointText(pointAt(curve.pts, 0)) : '']),
      elt('td', { class: 'num' }, [n ? pointText(pointAt(curve.pts, n - 1)) : '']),
      elt('td', { class: 'note' }, [curve.smooth ? '' : 'angle vif']),
    ]);
    const setHover = (on) => {
      path.classList.toggle('hover', on);
      row.classList.toggle('hover', on);
    };
    const toggle = () => {
      if (state.chosen.has(curve.id)) state.chosen.delete(curve.id);
      else state.chosen.add(curve.id);
      redrawChoice();
      join();
    };
    hit.addEventListener('click', toggle);
    box.addEventListener('change', toggle);
    row.addEventListener('click', (e) => e.target !== box && toggle());
    for (const el of [hit, row]) {
      el.addEventListener('pointerenter', () => setHover(true));
      el.addEventListener('pointerleave', () => setHover(false));
    }
    drawn.append(path, hit);
    body.append(row);
    const view = { id: curve.id, path, row, box };
    views.push(view);
    showChoice(view);
  }
  // The curves under the markers; appended in place as they come. The heel
  // over the tip, where a line ends above its start (a helix of whole turns).
  const drawn = svgElement('g');
  top.append(drawn, tip, heel);
  // A file of many curves is drawn over several frames, so the page never
  // stalls; the choice and the joins do not wait for it.
  let added = 0;
  const addSome = () => {
    if (!dialog.isConnected) return; // closed meanwhile
    const until = performance.now() + FRAME_BUDGET_MS;
    while (added < curves.length && performance.now() < until) addCurve(curves[added++]);
    if (added < curves.length) requestAnimationFrame(addSome);
  };

  const lengthOf = new Map(curves.map((c) => [c.id, c.length]));
  const choices = proposalLabels(proposals, lengthOf).map((label, i) =>
    button(label, () => {
      state.chosen = new Set(proposals[i].ids);
      state.reverse = proposals[i].reverse;
      redrawChoice();
      join();
    }),
  );
  const facts = elt('div');
  const error = calloutBox(true, '');
  const reverse = reverseButton(() => {
    state.reverse = !state.reverse;
    redrawChoice();
    join();
  });

  const finish = (imported) => {
    close();
    resolve(imported);
  };
  const cancel = button('Annuler', () => finish(false));
  const accept = button(
    'Importer',
    () => {
      // A line shown for an earlier choice is not imported under the new one.
      if (!state.line.length || state.message || state.answered !== state.request) return;
      const wp = store.workingParams;
      wp.imported = state.line;
      wp.imported_from = `${name}, ${idsText([...state.chosen])}`;
      wp.import_scale = 1;
      wp.form = 'Imported';
      wp.t = 0;
      store.scheduleUpdate();
      finish(true);
    },
    'primary',
  );

  function showChoice(view) {
    const on = state.chosen.has(view.id);
    view.path.classList.toggle('chosen', on);
    view.row.classList.toggle('chosen', on);
    view.box.checked = on;
  }

  function redrawChoice() {
    views.forEach(showChoice);
    choices.forEach((el, i) => {
      const p = proposals[i];
      const same = p.reverse === state.reverse && p.ids.length === state.chosen.size && p.ids.every((id) => state.chosen.has(id));
      el.classList.toggle('selected', same);
    });
  }

  function redrawLine() {
    const { line, message } = state;
    const shown = line.length > 0;
    facts.replaceChildren(
      ...(shown
        ? [
            factList(() => {
              const [zmin, zmax] = heightRange(line);
              return [
                ['courbes raccordées', idsText([...state.chosen])],
                ['longueur développée', `${fix2(polylineLength(line))} mm`],
                ['talon (x ; y ; z)', `${pointText(line[0])} mm`],
                ['bout (x ; y ; z)', `${pointText(line.at(-1))} mm`],
                ['écart de hauteur', `${fix2(zmax - zmin)} mm`],
              ];
            }),
          ]
        : []),
    );
    error.textContent = message;
    error.hidden = !message;
    accept.disabled = !shown || Boolean(message);
    reverse.disabled = accept.disabled;
    heel.style.display = shown ? '' : 'none';
    tip.style.display = shown ? '' : 'none';
    if (!shown) {
      profile.setAttribute('points', '');
      heightLabel.textContent = '';
      lengthLabel.textContent = '';
      return;
    }
    const [hx, hy] = line[0];
    const [tx, ty] = line.at(-1);
    heel.setAttribute('cx', hx);
    heel.setAttribute('cy', -hy);
    tip.setAttribute('x', tx - m / 4);
    tip.setAttribute('y', -ty - m / 4);
    const s = arcLengths(line);
    const total = s.at(-1);
    const [zmin, zmax] = heightRange(line);
    const h = Math.max(zmax - zmin, 0.001);
    profile.setAttribute('points', svgPoints(line.map((p, i) => [(1000 * s[i]) / Math.max(total, 0.000000001), 95 - (90 * (p[2] - zmin)) / h])));
    heightLabel.textContent = `z de ${fix2(zmin)} à ${fix2(zmax)} mm`;
    lengthLabel.textContent = `0 à ${fix1(total)} mm depuis le talon`;
  }

  async function join() {
    state.request += 1;
    const request = state.request;
    let line = [];
    let message = '';
    if (state.chosen.size === 0) {
      message = noChoice;
    } else {
      try {
        line = await joinStep([...state.chosen], state.reverse);
      } catch (e) {
        message = sentence(e);
      }
    }
    // A later request is on its way: its reply will be shown instead.
    if (request !== state.request) return;
    state.answered = request;
    state.line = message ? [] : line;
    state.message = message;
    redrawLine();
  }

  const dialog = card('curves-dialog', [
    elt('div', { class: 'title' }, [TITLE]),
    elt('div', { class: 'file' }, [
      `${name} · ${curves.length} courbe${plural(curves.length)} · cocher les courbes qui forment la ligne moyenne du vibrel`,
    ]),
    elt('div', { class: 'views' }, [
      elt('div', { class: 'view' }, [
        caption('vue de dessus (x, y) · rond : talon, carré : bout'),
        top,
        caption('hauteur le long de la ligne, depuis le talon'),
        elt('div', { class: 'sidebox' }, [heightLabel, side, lengthLabel]),
      ]),
      elt('div', { class: 'aside' }, [
        proposals.length ? caption('propositions') : elt('div'),
        elt('div', { class: 'choices' }, choices),
        elt('div', { class: 'tablebox' }, [table]),
        facts,
        error,
      ]),
    ]),
    closingRow(reverse, cancel, accept),
  ]);
  const close = openOverlay(dialog, () => finish(false));
  addSome();
  redrawChoice();
  redrawLine();
  join();
}
