// The transport to the back end, the same for the desktop window and the
// browser host: a command is a POST of its JSON arguments to /ipc/<name> on the
// page's own origin, carrying the token from the page's address. Events come as
// server-sent events on /events (browser host) or through window.__vibrelEmit,
// which the desktop host calls.

const token = new URLSearchParams(window.location.search).get('token') ?? '';
const headers = (extra) => (token ? { ...extra, 'X-Vibrel-Token': token } : extra);
const listeners = new Map();

/**
 * A command's request: its address and the options of its POST, which carry the token.
 * `windowLabel` names the calling window to the browser host, which cannot tell
 * one tab from another; the desktop host knows its caller and ignores it.
 */
export const commandRequest = (name, args = {}, windowLabel = undefined) => ({
  url: new URL(`/ipc/${name}`, window.location.href).href,
  init: {
    method: 'POST',
    headers: headers({ 'Content-Type': 'application/json', ...(windowLabel ? { 'X-Vibrel-Window': windowLabel } : {}) }),
    body: JSON.stringify(args),
  },
});

/** A command's response once it has come; a refused call rejects with the reply's text. */
async function post(name, args, windowLabel) {
  const { url, init } = commandRequest(name, args, windowLabel);
  const response = await fetch(url, init);
  if (!response.ok) throw await response.text();
  return response;
}

/** Calls a named command; resolves with its JSON reply, rejects with the error text. */
export async function invokeCommand(name, args = {}, windowLabel = undefined) {
  return (await post(name, args, windowLabel)).json();
}

/**
 * Calls a command whose reply is raw bytes; resolves with an ArrayBuffer,
 * rejects with the error text. The command, not the reply's headers, says
 * that the reply is bytes.
 */
export async function invokeForBytes(name, args = {}) {
  return (await post(name, args)).arrayBuffer();
}

function emit(name, payload) {
  for (const handler of listeners.get(name) ?? []) handler(payload);
}
window.__vibrelEmit = emit;

let streaming = null;

/** Reads the event stream of the browser host; the token travels in a header, so fetch rather than EventSource. */
async function streamEvents() {
  const response = await fetch(new URL('/events', window.location.href), { headers: headers({}) });
  if (!response.ok || !response.body) throw new Error(`events: ${response.status}`);
  readStream(response.body.pipeThrough(new TextDecoderStream()).getReader());
}

async function readStream(reader) {
  let buffer = '';
  for (;;) {
    // A stream cut off (the host has gone, restarting after an update, say) ends like one closed.
    const { value, done } = await reader.read().catch(() => ({ done: true }));
    if (done) return;
    buffer += value.replace(/\r\n?/g, '\n');
    let end;
    while ((end = buffer.indexOf('\n\n')) >= 0) {
      const block = buffer.slice(0, end);
      buffer = buffer.slice(end + 2);
      let event = 'message';
      const data = [];
      for (const line of block.split('\n')) {
        if (line.startsWith('event:')) event = line.slice(6).trim();
        else if (line.startsWith('data:')) data.push(line.slice(5).trimStart());
      }
      if (data.length) emit(event, data.join('\n'));
    }
  }
}

/**
 * Registers a handler for an event sent to every window; resolves once the registration stands.
 * The shell sends a window only the events it has asked for, if its permissions let it listen.
 */
export async function listenEvent(name, handler) {
  if (!listeners.has(name)) await invokeCommand('plugin:event|listen', { event: name });
  if (!listeners.has(name)) listeners.set(name, []);
  listeners.get(name).push(handler);
  if (window.location.protocol.startsWith('http')) {
    streaming ??= streamEvents();
    await streaming;
  }
}
