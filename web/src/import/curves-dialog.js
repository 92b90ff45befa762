// The dialog of a file of wire curves: the user ticks the curves of the centre
// line (or picks a proposal), the back end joins them on every change, and the
// preview shows the joined line with its heel, tip and height profile.
import { button, calloutBox, elt, factList, fix1, fix2 } from '../ui.js';
import { joinStep } from '../commands.js';
import { store } from '../state.js';
import { arcLengths, polylineLength, svgElement, svgPoints } from './svg.js';
import { TITLE, caption, card, closingRow, idsText, openOverlay, plural, pointText, reverseButton, sentence } from './card.js';

const NO_CURVE = 'Aucune courbe choisie.';

/** The smallest and largest value of coordinate `k` over the points. */
function range(points, k) {
  let lo = Infinity;
  let hi = -Infinity;
  for (const p of points) {
    if (p[k] < lo) lo = p[k];
    if (p[k] > hi) hi = p[k];
  }
  return [lo, hi];
}

const flat = (points) => points.map(([x, y]) => [x, -y]);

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

  const all = curves.flatMap((c) => c.pts);
  const [x0, x1] = range(all, 0);
  const [y0, y1] = range(all, 1);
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

  const views = curves.map((curve) => {
    const points = svgPoints(flat(curve.pts));
    const path = svgElement('polyline', { class: curve.smooth ? 'curve' : 'curve corner', points });
    const hit = svgElement('polyline', { class: 'hit', points });
    const hover = svgElement('title');
    hover.textContent = `#${curve.id} · ${fix1(curve.length)} mm${curve.smooth ? '' : ' · angle vif'}`;
    hit.append(hover);
    const box = elt('input', { type: 'checkbox' });
    const row = elt('tr', {}, [
      elt('td', {}, [box]),
      elt('td', { class: 'id' }, [`#${curve.id}`]),
      elt('td', { class: 'num' }, [fix1(curve.length)]),
      elt('td', { class: 'num' }, [heightText(curve.pts)]),
      elt('td', { class: 'num' }, [curve.pts.length ? pointText(curve.pts[0]) : '']),
      elt('td', { class: 'num' }, [curve.pts.length ? pointText(curve.pts.at(-1)) : '']),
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
    top.append(path, hit);
    body.append(row);
    return { id: curve.id, path, row, box };
  });
  top.append(heel, tip);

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

  function redrawChoice() {
    for (const v of views) {
      const on = state.chosen.has(v.id);
      v.path.classList.toggle('chosen', on);
      v.row.classList.toggle('chosen', on);
      v.box.checked = on;
    }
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
              const [zmin, zmax] = range(line, 2);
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
    const [zmin, zmax] = range(line, 2);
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
      message = NO_CURVE;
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
  redrawChoice();
  redrawLine();
  join();
}
