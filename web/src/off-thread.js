// The page's side of the reply worker: a command sent there is fetched and
// parsed on the worker's thread (see reply-worker.js), which is bundled into
// the main script.
import ReplyWorker from './reply-worker.js?worker&inline';

let worker = null;
let nextId = 0;
// Per call in flight: its promise's settlers, and whether the worker has started its request.
const pending = new Map();
// Settlers of `requestsStarted` calls still waiting.
let startWaiters = [];

function settleStartWaiters() {
  if ([...pending.values()].some((call) => !call.started)) return;
  for (const resolve of startWaiters) resolve();
  startWaiters = [];
}

function startWorker() {
  worker = new ReplyWorker();
  worker.onmessage = ({ data: { id, started, reply, error } }) => {
    const call = pending.get(id);
    if (started) {
      call.started = true;
      settleStartWaiters();
      return;
    }
    pending.delete(id);
    if (error === undefined) call.resolve(reply);
    else call.reject(error);
    settleStartWaiters();
  };
  // A worker that failed answers nothing more: its calls fail, and the next call starts another.
  worker.onerror = (event) => {
    worker.terminate();
    worker = null;
    for (const { reject } of pending.values()) reject(event.message || 'the reply worker failed');
    pending.clear();
    settleStartWaiters();
  };
}

/** Starts the worker ahead of its first call, so that its start-up overlaps the page's own. */
export function prepareOffThread() {
  if (!worker) startWorker();
}

/**
 * Sends a command's request ({url, init}) through the worker; resolves with
 * its shaped JSON reply, rejects with the error text. A request with `params`
 * is an update, which the worker's update line sends with its keys.
 */
export function invokeOffThread({ url, init, params }) {
  prepareOffThread();
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject, started: false });
    worker.postMessage({ id, url, init, params });
  });
}

/**
 * Resolves once the worker has started the request of every call in flight.
 * In the desktop window a worker's request leaves only when the page's thread
 * is free, so the page waits for this before a long stretch of work of its own.
 */
export function requestsStarted() {
  return new Promise((resolve) => {
    startWaiters.push(resolve);
    settleStartWaiters();
  });
}
