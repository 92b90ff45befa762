// The page's side of the reply worker: a command sent there is fetched and
// parsed on the worker's thread (see reply-worker.js), which is bundled into
// the main script.
import ReplyWorker from './reply-worker.js?worker&inline';

let worker = null;
let nextId = 0;
const pending = new Map();

function startWorker() {
  worker = new ReplyWorker();
  worker.onmessage = ({ data: { id, reply, error } }) => {
    const { resolve, reject } = pending.get(id);
    pending.delete(id);
    if (error === undefined) resolve(reply);
    else reject(error);
  };
  // A worker that failed answers nothing more: its calls fail, and the next call starts another.
  worker.onerror = (event) => {
    worker.terminate();
    worker = null;
    for (const { reject } of pending.values()) reject(event.message || 'the reply worker failed');
    pending.clear();
  };
}

/** Starts the worker ahead of its first call, so that its start-up overlaps the page's own. */
export function prepareOffThread() {
  if (!worker) startWorker();
}

/** Sends a command's request ({url, init}) through the worker; resolves with its shaped JSON reply, rejects with the error text. */
export function invokeOffThread({ url, init }) {
  prepareOffThread();
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, url, init });
  });
}
