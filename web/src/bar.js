// The top bar: identity, form buttons, the live readouts of the last result,
// the settings and report file buttons with their note, the "Boîtes" menu, the
// manual and the strike button; and the splash that covers the page at start.
import { attachTooltip, button, elt, fix0, fix1, setText } from './ui.js';
import { boxesMenu } from './dock.js';
import { refreshAll } from './registry.js';
import { openImport } from './import-dialog.js';
import { exportReport, openManual, openParams, saveParams } from './commands.js';
import { strikeAndListen } from './sound.js';
import { store } from './state.js';
import { palette } from './palette.js';
import { barGave, fitBar } from './bar-fit.js';
import logoUrl from '../assets/quib-white.png';

const MAKER = 'QUIB';
const MAKER_TOWN = 'Lausanne';

const FORMS = [
  ['Straight', 'Droit', 'formules et éléments finis'],
  ['Arc', 'Arc', 'arc de cercle'],
  ['Spiral', 'Spirale', "spirale d'Archimède"],
  ['Helix', 'Hélice', 'enroulé avec un pas'],
  ['Imported', 'Importée', 'ligne moyenne lue dans un fichier STEP'],
];

/** How long a note of the file buttons stays. */
const NOTE_MS = 8000;
/** Within this many cents of the target the distance shows in cyan. */
const ON_TARGET_CENTS = 5;
/** Within this many cents it reads "sur la cible". */
const DEAD_ON_CENTS = 0.5;
/** From an octave away the distance is given in hertz. */
const OCTAVE_CENTS = 1200;

/** The whole splash, its fade included, and the fade alone. */
const SPLASH_SECONDS = 2.5;
const SPLASH_FADE_SECONDS = 0.5;

/** Local date and time as 2025-03-07_091502, from which the back end names files. */
export function timeStamp(date = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  const day = `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
  return `${day}_${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
}

/** The part of a path after its last slash or backslash. */
export const baseName = (path) => path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);

let note = null;
let noteTip = '';
let noteTimer = null;

/** Shows the note under the file buttons for 8 s; a new note replaces the old one and gets its own 8 s. */
export function showReportNote(text, isFailure, tooltip = text) {
  note.textContent = text;
  noteTip = tooltip;
  note.style.color = isFailure ? palette.alert : palette.inkSoft;
  note.classList.add('shown');
  clearTimeout(noteTimer);
  noteTimer = setTimeout(() => note.classList.remove('shown'), NOTE_MS);
}

/** A refused call shows like an "échec" reply; a cancelled dialog (null or empty) shows nothing. */
async function fileAction(call, onReply) {
  let reply;
  try {
    reply = await call();
  } catch (error) {
    showReportNote(`échec : ${error}`, true);
    return;
  }
  if (reply === null || reply === '') return;
  onReply(reply);
}

/** An "échec" reply shows unchanged in red, any other as `written(reply)`; the tooltip holds the whole reply. */
function showWritten(reply, written) {
  const failed = reply.startsWith('échec');
  showReportNote(failed ? reply : written(reply), failed, reply);
}

/** The report's date as the page's locale writes it: day, month's name and year, then hours and minutes. */
const reportDate = (date) => date.toLocaleString('fr-CH', { dateStyle: 'long', timeStyle: 'short' });

/** A readout; where the bar has let its second line go, the line shows in its tooltip. */
function makeReadout(label) {
  const value = elt('div');
  const small = elt('div', { class: 'small' });
  const el = elt('div', { class: 'readout' }, [elt('div', { class: 'label' }, [label]), value, small]);
  attachTooltip(el, () => (barGave(el.parentElement, 'no-small') ? small.textContent : ''));
  const show = (shown) => {
    el.style.display = shown ? '' : 'none';
  };
  return { el, value, small, show };
}

/**
 * A bar button whose label the bar may shorten to `brief` (at its step of
 * that name): its name for assistive tools and its tooltip keep the whole label.
 */
function briefButton(label, brief, step, onClick, tip, cls) {
  const el = button('', onClick, cls);
  el.append(elt('span', { class: 'whole' }, [label]), elt('span', { class: 'brief' }, [brief]));
  el.dataset.brief = step;
  el.setAttribute('aria-label', label);
  return attachTooltip(el, () => (barGave(el.closest('#bar'), step) ? `${label}\n${tip}` : tip));
}

function heardReadouts(parts, refreshers) {
  const heardNote = makeReadout('note entendue');
  heardNote.value.className = 'big';
  const gap = makeReadout('écart à la cible');
  gap.value.className = 'mono';
  const refresh = () => {
    const h = store.lastResult?.heard ?? null;
    heardNote.show(h !== null);
    gap.show(h !== null);
    if (h === null) return;
    setText(heardNote.value, h.note);
    setText(heardNote.small, `${fix1(h.freq)} Hz · ${h.name}`);
    const targetHz = store.workingParams.target_hz;
    const cents = OCTAVE_CENTS * Math.log2(h.freq / targetHz);
    const off = Math.abs(cents);
    setText(gap.value, off < OCTAVE_CENTS ? `${fix0(off)} ct` : `${fix0(Math.abs(h.freq - targetHz))} Hz`);
    gap.value.style.color = off < ON_TARGET_CENTS ? palette.cyan : palette.warm;
    const where = off < DEAD_ON_CENTS ? 'sur la cible' : cents < 0 ? 'sous la cible' : 'au-dessus de la cible';
    setText(gap.small, `${where} ${fix1(targetHz)} Hz`);
  };
  parts.push(heardNote.el, gap.el);
  refreshers.push(refresh);
}

function beatReadout(parts, refreshers) {
  const beat = makeReadout('battement');
  beat.value.className = 'mono';
  beat.value.style.color = palette.inkSoft;
  refreshers.push(() => {
    const d = store.lastResult?.doublet ?? [];
    beat.show(d.length === 2);
    if (d.length !== 2) return;
    setText(beat.value, `${fix1(Math.abs(d[1].freq - d[0].freq))} Hz`);
    setText(beat.small, store.lastResult.response?.verdict ?? '');
  });
  parts.push(beat.el);
}

export function buildBar(bar) {
  const refreshers = [];
  const formButtons = FORMS.map(([value, label, tip]) => {
    const el = button(label, async () => {
      const wp = store.workingParams;
      if (value === 'Imported' && (wp.imported.length === 0 || wp.form === 'Imported')) {
        if (!(await openImport())) return;
      } else {
        store.setParam('form', value);
      }
      refreshAll();
      refreshBar();
    });
    el.dataset.form = value;
    return attachTooltip(el, tip);
  });
  refreshers.push(() => {
    for (const el of formButtons) el.classList.toggle('selected', el.dataset.form === store.workingParams.form);
  });

  const readouts = [];
  heardReadouts(readouts, refreshers);
  beatReadout(readouts, refreshers);

  note = attachTooltip(elt('div', { class: 'report-note' }), () => noteTip);
  const open = button('Ouvrir', () =>
    fileAction(openParams, (record) => {
      store.loadParams(record);
      refreshAll();
      refreshBar();
      showReportNote('réglages rechargés', false);
    }),
  );
  const save = button('Enregistrer', () =>
    fileAction(
      () => saveParams(store.workingParams, timeStamp()),
      (reply) => showWritten(reply, (path) => `réglages enregistrés : ${baseName(path)}`),
    ),
  );
  const report = briefButton('Exporter le rapport', 'Rapport', 'brief-report', () => {
    // One moment for the printed date and the files' stamp.
    const now = new Date();
    return fileAction(
      () => exportReport(store.workingParams, reportDate(now), timeStamp(now)),
      (reply) => showWritten(reply, (paths) => `écrit : ${paths.split('\n').map(baseName).join(' et ')}`),
    );
  }, 'Géométrie et caractéristiques du vibrel : un fichier JSON et un PDF dans le dossier choisi');

  const maker = `${MAKER} · v${store.startupData.version}`;
  const logo = elt('img', { class: 'logo', src: logoUrl, alt: MAKER });
  attachTooltip(logo, () => (barGave(bar, 'no-ident') ? `vibrel-sim · ${maker}` : ''));
  bar.append(
    logo,
    elt('div', { class: 'ident' }, [elt('div', { class: 'name' }, ['vibrel-sim']), elt('div', { class: 'sub' }, [maker])]),
    elt('div', { class: 'forms' }, formButtons),
    ...readouts,
    elt('div', { class: 'spacer' }),
    elt('div', { class: 'report' }, [
      attachTooltip(open, "Recharger les réglages d'un fichier enregistré, ou ceux d'un rapport exporté (JSON)"),
      attachTooltip(save, 'Enregistrer tous les réglages dans un fichier'),
      report,
      note,
    ]),
    boxesMenu(),
    attachTooltip(button('Manuel', () => openManual()), "Le manuel d'utilisation, dans sa propre fenêtre (touche F1)"),
    briefButton('Frapper et écouter', 'Écouter', 'brief-strike', strikeAndListen, 'Touche Espace', 'primary'),
  );
  const tighten = fitBar(bar);
  // What the readouts show, and which of them show: the bar is fitted again only when it changes.
  const shownText = () => readouts.map((el) => `${el.style.display}${el.textContent}`).join('|');
  let shown = shownText();
  const refreshBar = () => {
    for (const refresh of refreshers) refresh();
    if (shownText() === shown) return;
    shown = shownText();
    tighten();
  };
  refreshBar();
  return refreshBar;
}

/** Fills the splash and resolves when it is dismissed: after 2 s, at a click, or at a key other than a modifier. */
export function showSplash() {
  const splash = document.getElementById('splash');
  splash.replaceChildren(
    elt('img', { class: 'logo', src: logoUrl, alt: MAKER }),
    elt('div', { class: 'title' }, ['vibrel-sim']),
    elt('div', { class: 'rule' }),
    elt('div', { class: 'tagline' }, ["Fréquences d'un vibrel par axe · battement · son"]),
    elt('div', { class: 'foot' }, [`${MAKER} · ${MAKER_TOWN} · version ${store.startupData.version}`]),
  );
  return new Promise((resolve) => {
    const dismiss = () => {
      clearTimeout(timer);
      window.removeEventListener('keydown', onKey, true);
      splash.removeEventListener('click', dismiss);
      // Fading out, it no longer stands in the way of the page's controls.
      splash.style.opacity = '0';
      splash.style.pointerEvents = 'none';
      setTimeout(() => splash.classList.add('gone'), SPLASH_FADE_SECONDS * 1000);
      resolve();
    };
    // Captured before the page's own keys, so that the key which ends the
    // splash (Space, say) does nothing else.
    const onKey = (e) => {
      if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Shift') return;
      e.preventDefault();
      e.stopPropagation();
      dismiss();
    };
    const timer = setTimeout(dismiss, (SPLASH_SECONDS - SPLASH_FADE_SECONDS) * 1000);
    window.addEventListener('keydown', onKey, true);
    splash.addEventListener('click', dismiss);
  });
}
