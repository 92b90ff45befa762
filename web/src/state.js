// The page's single store, and the solved geometry, shared by every module.
import { feGeometry, update, motion, onFeSolvedEvent } from './commands.js';
import { createStore } from './store.js';
import { createSolvedGeometry } from './solved-geometry.js';

const logError = (...args) => console.error(...args);

export const store = createStore({
  update,
  motion,
  requestFrame: (callback) => requestAnimationFrame(callback),
  logError,
  listenFeSolved: onFeSolvedEvent,
});

export const solvedGeometry = createSolvedGeometry(feGeometry, logError);
