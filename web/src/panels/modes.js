// Modes panel: the finite-element table of a curved vibrel or the bending
// table of a straight one. A click on a mode picks it for tuning; a tick
// decides whether it counts in the sound, the responses and the motion.
import { attachTooltip, button, calloutBox, elt, factList, fix0, fix1, fix2, subLabel } from '../ui.js';
import { refreshAll } from '../registry.js';
import { store } from '../state.js';
import { axisLabel, countLabels, excludedAfterTick, strikeShares } from './mode-counting.js';
import { invalidSectionCallout, reply, shown, wp } from './results.js';

const HINT =
  'Cliquer un mode : il devient la note visée. Décocher un mode le retire du son, des réponses en fréquence et à la frappe, du mouvement et des ondes.';

function countTick(label) {
  const input = elt('input', { type: 'checkbox' });
  input.checked = !wp().excluded.includes(label);
  input.addEventListener('change', () => store.setParam('excluded', excludedAfterTick(wp().excluded, label, input.checked)));
  return attachTooltip(
    elt('td', { class: 'tick' }, [input]),
    `${label} : coché, il compte dans le son, les réponses, le mouvement et les ondes`,
  );
}

function pickCell(text, index, pick) {
  const td = elt('td', { class: index === wp().tune_mode ? 'pick selected' : 'pick' }, [text]);
  td.addEventListener('click', () => pick(index));
  return td;
}

const num = (text) => elt('td', { class: 'num' }, [text]);
const faint = (text) => elt('td', { class: 'faint' }, [text]);

function header(columns) {
  return elt('thead', {}, [
    elt(
      'tr',
      {},
      columns.map(([text, colour]) => {
        const th = elt('th', {}, [text]);
        th.style.color = `var(${colour ?? '--muted'})`;
        return th;
      }),
    ),
  ]);
}

function countRow(labels) {
  const setExcluded = (list) => {
    wp().excluded = list;
    store.scheduleUpdate();
    refreshAll();
  };
  return elt('div', { class: 'hrow' }, [
    subLabel('modes comptés'),
    button('tous', () => setExcluded([])),
    button('aucun', () => setExcluded([...labels])),
  ]);
}

const table = (columns, rows) => elt('div', { class: 'table-scroll' }, [elt('table', { class: 'modes' }, [header(columns), elt('tbody', {}, rows)])]);

function feTable(el, r) {
  const rows = r.fe.slice(0, 2 * wp().modes);
  if (r.fe.length === 0) {
    el.append(calloutBox(true, 'Pas de modes : forme invalide ou calcul impossible.'));
    return;
  }
  const pick = (i) => {
    Object.assign(wp(), { tune_mode: i, anim_mode: i, t: 0 });
    store.scheduleUpdate();
  };
  const shares = strikeShares(rows);
  const tau = (x) => shown(fix2, x);
  el.append(
    elt('div', { class: 'hint' }, [HINT]),
    countRow(countLabels(r, wp(), true)),
    table(
      [[''], ['mode'], ['fréquence'], ['note'], ['part de la famille'], ['τ [s]'], ['part de la frappe']],
      rows.map((row, i) =>
        elt('tr', {}, [
          countTick(row.label),
          pickCell(row.label, i, pick),
          num(shown(fix1, row.freq)),
          elt('td', {}, [row.note]),
          num(`${shown(fix0, 100 * row.fraction)} %`),
          num(tau(row.tau)),
          num(`${shown(fix0, 100 * shares[i])} %`),
        ]),
      ),
    ),
  );
}

function bendingTable(el, r) {
  const pick = (i) => store.setParam('tune_mode', i);
  const hz = (x) => shown(fix1, x);
  const s = (x) => shown(fix2, x);
  el.append(
    elt('div', { class: 'hint' }, [HINT]),
    countRow(countLabels(r, wp(), false)),
    table(
      [
        ['mode'], ['nœuds'],
        ['note axe 1', '--cyan'], ['axe 1', '--cyan'], ['f₁ EB', '--cyan'], ['f₁ Timo', '--cyan'], ['f₁ EF', '--cyan'],
        ['axe 2', '--warm'], ['f₂ EB', '--warm'], ['f₂ Timo', '--warm'], ['f₂ EF', '--warm'],
        ['écart'], ['τ₁ [s]'], ['τ₂ [s]'],
      ],
      r.bending.map((row, i) =>
        elt('tr', {}, [
          pickCell(row.name, i, pick),
          num(String(row.nodes)),
          row.note1 === null ? faint('inaudible') : elt('td', {}, [row.note1]),
          countTick(axisLabel(row.name, 1)),
          num(hz(row.f1)),
          num(hz(row.f1t)),
          num(hz(row.fe1)),
          countTick(axisLabel(row.name, 2)),
          num(hz(row.f2)),
          num(hz(row.f2t)),
          num(hz(row.fe2)),
          num(hz(Math.abs(row.f2 - row.f1))),
          num(s(row.tau1)),
          num(s(row.tau2)),
        ]),
      ),
    ),
    factList(() => [
      ['torsion [Hz]', reply().torsion.slice(0, 6).map((f) => shown(fix0, f)).join(', ')],
      [
        'éléments finis [Hz]',
        reply().fe_torsion.length ? reply().fe_torsion.map((f) => shown(fix0, f)).join(', ') : 'au-delà des modes calculés',
      ],
    ]),
  );
}

export const modesPanel = {
  key: () => String(store.resultCount),
  build(el) {
    const r = reply();
    if (!r) return;
    if (!r.valid) el.append(invalidSectionCallout());
    else if (store.isCurved()) feTable(el, r);
    else bendingTable(el, r);
  },
};
