// The page's single store, shared by every module.
import { update, motion, onFeSolvedEvent } from './commands.js';
import { createStore } from './store.js';

export const store = createStore({
  update,
  motion,
  requestFrame: (callback) => requestAnimationFrame(callback),
  logError: (...args) => console.error(...args),
  listenFeSolved: onFeSolvedEvent,
});
