// The panels that follow the store, refreshed together in a fixed order.
import { Pane } from './ui.js';

const panes = new Map();
let afterRefresh = () => {};

/** Registers a panel; the order of registration is the order of refreshing. */
export function registerPane(id, spec) {
  const pane = new Pane(spec);
  panes.set(id, pane);
  return pane;
}

export const paneFor = (id) => panes.get(id);
export const allPanes = () => panes.values();

/** Runs after every refreshAll (the dock retitles its tabs there). */
export function setAfterRefresh(hook) {
  afterRefresh = hook;
}

export function refreshAll() {
  for (const pane of panes.values()) pane.refresh();
  afterRefresh();
}
