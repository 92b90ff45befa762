// The dock below the top bar: sixteen panels ("boîtes") in a default layout
// that every start opens, the tab menu, the "Boîtes" menu and the titles.
import { createDockview, markDockviewPackageLoaded, themeDark } from 'dockview-core';
import { attachTooltip, button, elt } from './ui.js';
import { paneFor, refreshAll, setAfterRefresh } from './registry.js';
import { store } from './state.js';

const TITLES = {
  Section: 'Section',
  Form: 'Forme',
  LengthMaterial: 'Longueur, matière',
  Strike: 'Frappe',
  Bench: 'Banc',
  Animation: 'Animation',
  Sound: 'Son',
  View3d: 'Vue 3D',
  Properties: 'Propriétés de la section',
  Modes: null,
  Tuning: null,
  Response: 'Réponse à la frappe',
  Spectrum: 'Son et spectre',
  Bode: 'Réponse en fréquence',
  Motion: 'Mouvement [mm]',
  Waves: 'Ondes',
};
export const PANEL_IDS = Object.keys(TITLES);

let dock = null;
let view = null;

const fixationName = () => store.startupData.fixations[store.workingParams.fixation]?.[0] ?? '';

export function panelTitle(id) {
  if (id === 'Modes') {
    return store.isCurved() ? `Modes EF, ${fixationName()} [Hz]` : `Modes de flexion, ${fixationName()} [Hz]`;
  }
  if (id === 'Tuning') return store.isCurved() ? 'Accorder la taille' : 'Accorder la longueur';
  return TITLES[id];
}

const elementFor = (id) => (id === 'View3d' ? view.el : paneFor(id).el);

export function retitlePanels() {
  for (const panel of dock.panels) {
    const title = panelTitle(panel.id);
    if (panel.title !== title) panel.api.setTitle(title);
  }
}

/** The 3-D view draws only while its tab is shown; the flag travels with the next request. */
export function syncViewVisibility() {
  const panel = dock.getPanel('View3d');
  const visible = Boolean(panel && panel.api.isVisible);
  view.visible = visible;
  store.workingParams.show_3d = visible;
}

/** A panel's pane refreshes and draws only while its tab is shown. */
function followVisibility(pane, api) {
  pane.setVisible(api.isVisible);
  api.onDidVisibilityChange(({ isVisible }) => pane.setVisible(isVisible));
}

/** The panel whose tab is the given tab element: tabs stand in their group's panel order. */
function panelOfTab(tab) {
  const group = dock.groups.find((g) => g.element.contains(tab));
  if (!group) return null;
  const tabs = [...group.element.querySelectorAll('.dv-tab')];
  return group.panels[tabs.indexOf(tab)] ?? null;
}

/**
 * The tab's own menu, opened by a right click: the docking library's core
 * leaves menus to its host.
 */
function bindTabMenu(dockElement) {
  const menu = elt('div', { class: 'tab-menu', hidden: '' });
  document.body.append(menu);
  const close = () => {
    menu.hidden = true;
  };
  dockElement.addEventListener('contextmenu', (e) => {
    const tab = e.target.closest('.dv-tab');
    const panel = tab && panelOfTab(tab);
    if (!panel) return;
    e.preventDefault();
    menu.replaceChildren(
      ...tabMenuItems({ panel }).map((item) => {
        const row = button(item.label, () => {
          close();
          item.action();
        }, 'link');
        row.disabled = Boolean(item.disabled);
        return row;
      }),
    );
    menu.style.left = `${e.clientX}px`;
    menu.style.top = `${e.clientY}px`;
    menu.hidden = false;
  });
  document.addEventListener('pointerdown', (e) => {
    if (!menu.contains(e.target)) close();
  });
  window.addEventListener('keydown', (e) => e.key === 'Escape' && close());
}

/**
 * The layout from before a maximise, given back when it ends: the docking
 * library shows the hidden groups again at squeezed sizes.
 */
let layoutBeforeMaximise = null;

function maximise(panel) {
  layoutBeforeMaximise = dock.toJSON();
  // The library maximises a group, showing its shown tab: the clicked panel becomes it first.
  panel.api.setActive();
  panel.api.maximize();
}

function restoreLayout() {
  const layout = layoutBeforeMaximise;
  layoutBeforeMaximise = null;
  if (layout) dock.fromJSON(layout);
  syncViewVisibility();
}

function tabMenuItems({ panel }) {
  const items = [
    panel.api.isMaximized()
      ? { label: 'Rétablir', action: () => panel.api.exitMaximized() }
      : { label: 'Agrandir', action: () => maximise(panel) },
  ];
  if (panel.id !== 'View3d') {
    items.push({
      label: 'Faire flotter',
      disabled: panel.api.location.type === 'floating',
      action: () => dock.addFloatingGroup(panel),
    });
  }
  return items;
}

const add = (id, position, inactive = false) =>
  dock.addPanel({ id, component: id, title: panelTitle(id), position, inactive });

export function defaultLayout() {
  layoutBeforeMaximise = null;
  dock.clear();
  add('View3d');
  add('Section', { referencePanel: 'View3d', direction: 'left' });
  add('LengthMaterial', { referencePanel: 'Section', direction: 'below' });
  add('Form', { referencePanel: 'LengthMaterial', direction: 'within' }, true);
  add('Strike', { referencePanel: 'LengthMaterial', direction: 'within' }, true);
  add('Sound', { referencePanel: 'LengthMaterial', direction: 'below' });
  add('Animation', { referencePanel: 'Sound', direction: 'within' }, true);
  add('Bench', { referencePanel: 'Sound', direction: 'within' }, true);
  add('Modes', { referencePanel: 'View3d', direction: 'right' });
  add('Properties', { referencePanel: 'Modes', direction: 'within' }, true);
  add('Tuning', { referencePanel: 'Modes', direction: 'below' });
  add('Response', { referencePanel: 'Tuning', direction: 'within' }, true);
  add('Spectrum', { referencePanel: 'View3d', direction: 'below' });
  for (const id of ['Bode', 'Motion', 'Waves']) add(id, { referencePanel: 'Spectrum', direction: 'within' }, true);

  const w = dock.width;
  const h = dock.height;
  const group = (id) => dock.getPanel(id).group.api;
  group('Section').setSize({ width: 0.23 * w });
  group('Modes').setSize({ width: 0.47 * w });
  group('Section').setSize({ height: 0.3 * h });
  group('Sound').setSize({ height: 0.4 * h });
  group('View3d').setSize({ height: 0.45 * h });
  group('Modes').setSize({ height: 0.55 * h });
  syncViewVisibility();
}

export function createDock(dockElement, gongView) {
  view = gongView;
  // The page uses the docking library's core on purpose, without a framework:
  // its notice steering framework users to another package does not apply.
  markDockviewPackageLoaded();
  dock = createDockview(dockElement, {
    theme: { ...themeDark, name: 'quib', className: 'dockview-theme-dark quib-dock', gap: 6 },
    createComponent: ({ id }) => {
      const element = elementFor(id);
      element.style.height = '100%';
      return { element, init: ({ api }) => id !== 'View3d' && followVisibility(paneFor(id), api) };
    },
    getTabContextMenuItems: tabMenuItems,
    singleTabMode: 'default',
  });
  bindTabMenu(dockElement);
  dock.onDidLayoutChange(syncViewVisibility);
  dock.onDidMaximizedGroupChange(({ isMaximized }) => isMaximized || queueMicrotask(restoreLayout));
  // The library measures its element only from its first resize notice, after
  // this start: the default sizes need the real size now.
  dock.layout(dockElement.clientWidth, dockElement.clientHeight);
  defaultLayout();
  setAfterRefresh(retitlePanels);
  return dock;
}

function toggleBox(id) {
  const panel = dock.getPanel(id);
  if (panel) panel.api.close();
  else {
    const group = dock.activeGroup;
    dock.addPanel({
      id,
      component: id,
      title: panelTitle(id),
      ...(group ? { position: { referenceGroup: group, direction: 'within' } } : {}),
    });
  }
  syncViewVisibility();
}

/** The "Boîtes" menu: closes and re-opens panels and restores the default layout. */
export function boxesMenu() {
  const list = elt('div', { class: 'list' });
  const menu = elt('div', { class: 'menu' });
  const fill = () => {
    const rows = PANEL_IDS.map((id) => {
      const box = elt('input', { type: 'checkbox' });
      box.checked = Boolean(dock.getPanel(id));
      box.addEventListener('change', () => toggleBox(id));
      return elt('label', {}, [box, panelTitle(id)]);
    });
    const reset = button('Disposition par défaut', () => {
      defaultLayout();
      menu.classList.remove('open');
    }, 'link');
    list.replaceChildren(...rows, elt('hr'), reset);
  };
  const toggle = button('Boîtes', (e) => {
    e.stopPropagation();
    fill();
    menu.classList.toggle('open');
  });
  attachTooltip(toggle, "Glisser l'onglet d'une boîte pour la déplacer, l'empiler sur une autre ou la mettre à côté");
  list.addEventListener('click', (e) => e.stopPropagation());
  document.addEventListener('click', () => menu.classList.remove('open'));
  menu.append(toggle, list);
  return menu;
}

export { refreshAll };
