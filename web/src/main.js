// The main window's page: start-up, global keys and the frame loop.
import './styles/main.css';
import { startupReply } from './start-request.js';
import { openManual } from './commands.js';
import { solvedGeometry, store } from './state.js';
import { ViewPane } from './view3d/view-pane.js';
import { buildBar, showSplash } from './bar.js';
import { checkForUpdate } from './update-card.js';
import { createDock } from './dock.js';
import { registerPanels } from './panels/index.js';
import { allPanes, refreshAll } from './registry.js';
import { strikeAndListen } from './sound.js';
import { typingInField } from './typing.js';
import { requestsStarted } from './off-thread.js';

/** The longest step of the animations per frame, so a hidden window does not jump ahead. */
const MAX_FRAME_SECONDS = 0.1;

function installKeys() {
  window.addEventListener('keydown', (e) => {
    if (e.code === 'Space' && !typingInField() && !e.repeat) {
      e.preventDefault();
      strikeAndListen();
    } else if (e.key === 'F1') {
      e.preventDefault();
      openManual();
    }
  });
}

function startFrameLoop(view) {
  let previous = performance.now();
  const step = (now) => {
    const dt = Math.min(Math.max(now - previous, 0) / 1000, MAX_FRAME_SECONDS);
    previous = now;
    const wp = store.workingParams;
    if (!wp.paused) wp.t += dt * wp.time_scale;
    try {
      view.frame(dt);
      for (const pane of allPanes()) pane.frame();
    } finally {
      // A failing frame reaches the console; the animations go on.
      requestAnimationFrame(step);
    }
  };
  requestAnimationFrame(step);
}

/**
 * Marks the first results' arrival ("first-reply") and the frame that draws
 * them ("first-result") in the page's performance timeline, for measuring how
 * soon a start shows them.
 */
function markFirstResult() {
  let marked = false;
  store.onResults(() => {
    if (marked) return;
    marked = true;
    performance.mark('first-reply');
    requestAnimationFrame(() => performance.mark('first-result'));
  });
}

export async function startUi() {
  // Every module is parsed and run by now.
  performance.mark('script-run');
  let view;
  // The page listens for new solutions while its start-up data comes; the
  // shown view has each one's geometry fetched as it is announced.
  const onSolved = (generation) => view?.visible && solvedGeometry.ask(Number(generation));
  const [data] = await Promise.all([startupReply, store.onFeSolved(onSolved)]);
  store.initStore(data);
  // The first cycle runs while the interface is built: its reply is fetched
  // and parsed on the worker's thread, and the panels are ready before it
  // comes.
  store.runUpdate();
  await requestsStarted();
  registerPanels();
  view = new ViewPane();
  const refreshBar = buildBar(document.getElementById('bar'));
  createDock(document.getElementById('dock'), view);
  refreshAll();
  performance.mark('interface-built');
  markFirstResult();
  store.onResults(() => {
    refreshAll();
    refreshBar();
  });
  installKeys();
  startFrameLoop(view);
  await showSplash();
  checkForUpdate();
}

startUi();
