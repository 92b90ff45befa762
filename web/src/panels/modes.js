// Modes panel: the finite-element table of a curved vibrel or the bending
// table of a straight one. A click on a mode picks it for tuning; a tick
// decides whether it counts in the sound, the responses and the motion.
// The rows stay while the listed modes stay: a new reply rewrites only the
// cells whose text changed, so a dragged slider does not lay the whole table
// out again on every cycle.
import { attachTooltip, bind, boundText, button, elt, factList, fix0, fix1, fix2, subLabel } from '../ui.js';
import { refreshAll } from '../registry.js';
import { store } from '../state.js';
import { axisLabel, countLabels, excludedAfterTick, strikeShares } from './mode-counting.js';
import { invalidSectionCallout, markStale, missingModes, reply, shown, statusLine, wp } from './results.js';

const HINT =
  'Cliquer un mode : il devient la note visée. Décocher un mode le retire du son, des réponses en fréquence et à la frappe, du mouvement et des ondes.';

function countTick(label) {
  const input = elt('input', { type: 'checkbox' });
  input.addEventListener('change', () => store.setParam('excluded', excludedAfterTick(wp().excluded, label, input.checked)));
  bind(() => {
    const counted = !wp().excluded.includes(label);
    if (input.checked !== counted) input.checked = counted;
  });
  return attachTooltip(
    elt('td', { class: 'tick' }, [input]),
    `${label} : coché, il compte dans le son, les réponses, le mouvement et les ondes`,
  );
}

function pickCell(text, index, pick) {
  const td = elt('td', { class: 'pick' }, [text]);
  td.addEventListener('click', () => pick(index));
  bind(() => td.classList.toggle('selected', index === wp().tune_mode));
  return td;
}

const num = (getter) => boundText('td', 'num', getter);
const plain = (getter) => boundText('td', undefined, getter);

/** A note, or a faint "inaudible" where the reply has none. */
function noteCell(getter) {
  const td = elt('td');
  bind(() => {
    const note = getter();
    td.classList.toggle('faint', note === null);
    const text = note ?? 'inaudible';
    if (td.textContent !== text) td.textContent = text;
  });
  return td;
}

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
    button('aucun', () => setExcluded([...labels()])),
  ]);
}

const table = (columns, rows) => elt('div', { class: 'table-scroll' }, [elt('table', { class: 'modes' }, [header(columns), elt('tbody', {}, rows)])]);

/** The finite-element rows listed: twice as many as the modes asked for. */
const feRows = (r) => r.fe.slice(0, 2 * wp().modes);

function feTable(el) {
  const listed = feRows(reply());
  if (listed.length === 0) {
    el.append(statusLine(missingModes()));
    return;
  }
  const pick = (i) => {
    Object.assign(wp(), { tune_mode: i, anim_mode: i, t: 0 });
    store.scheduleUpdate();
  };
  const row = (i) => feRows(reply())[i];
  const share = (i) => strikeShares(feRows(reply()))[i];
  el.append(
    elt('div', { class: 'hint' }, [HINT]),
    countRow(() => countLabels(reply(), wp(), true)),
    table(
      [[''], ['mode'], ['fréquence'], ['note'], ['part de la famille'], ['τ [s]'], ['part de la frappe']],
      listed.map(({ label }, i) =>
        elt('tr', {}, [
          countTick(label),
          pickCell(label, i, pick),
          num(() => shown(fix1, row(i).freq)),
          plain(() => row(i).note),
          num(() => `${shown(fix0, 100 * row(i).fraction)} %`),
          num(() => shown(fix2, row(i).tau)),
          num(() => `${shown(fix0, 100 * share(i))} %`),
        ]),
      ),
    ),
  );
}

function bendingTable(el) {
  const pick = (i) => store.setParam('tune_mode', i);
  const row = (i) => reply().bending[i];
  const hz = (i, field) => num(() => shown(fix1, row(i)[field]));
  const s = (i, field) => num(() => shown(fix2, row(i)[field]));
  el.append(
    elt('div', { class: 'hint' }, [HINT]),
    countRow(() => countLabels(reply(), wp(), false)),
    table(
      [
        ['mode'], ['nœuds'],
        ['note axe 1', '--cyan'], ['axe 1', '--cyan'], ['f₁ EB', '--cyan'], ['f₁ Timo', '--cyan'], ['f₁ EF', '--cyan'],
        ['axe 2', '--warm'], ['f₂ EB', '--warm'], ['f₂ Timo', '--warm'], ['f₂ EF', '--warm'],
        ['écart'], ['τ₁ [s]'], ['τ₂ [s]'],
      ],
      reply().bending.map(({ name }, i) =>
        elt('tr', {}, [
          pickCell(name, i, pick),
          num(() => String(row(i).nodes)),
          noteCell(() => row(i).note1),
          countTick(axisLabel(name, 1)),
          hz(i, 'f1'),
          hz(i, 'f1t'),
          hz(i, 'fe1'),
          countTick(axisLabel(name, 2)),
          hz(i, 'f2'),
          hz(i, 'f2t'),
          hz(i, 'fe2'),
          num(() => shown(fix1, Math.abs(row(i).f2 - row(i).f1))),
          s(i, 'tau1'),
          s(i, 'tau2'),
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

/** What the table's rows are: rebuilt only when the modes listed change. */
function tableKey() {
  const r = reply();
  if (!r) return 'none';
  if (!r.valid) return 'invalid';
  if (store.isCurved()) return `fe|${feRows(r).map((row) => row.label).join('|')}|${missingModes()?.text ?? ''}`;
  return `bending|${r.bending.map((row) => row.name).join('|')}`;
}

export const modesPanel = {
  key: tableKey,
  build(el) {
    markStale(el);
    const r = reply();
    if (!r) return;
    if (!r.valid) el.append(invalidSectionCallout());
    else if (store.isCurved()) feTable(el);
    else bendingTable(el);
  },
};
