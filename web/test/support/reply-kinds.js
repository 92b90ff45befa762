// Every kind of reply that a host gives its page, with the status and the
// content type it must carry, the same in the desktop window and in the
// browser host: the page tells a refusal from an answer by the status and
// reads the type from the headers.
const TEXT = 'text/plain; charset=utf-8';

/** [kind, path, POST body (a text; null for a GET), status, Content-Type, body check]. */
export const REPLY_KINDS = [
  ['a JSON reply', '/ipc/startup', '{}', 200, 'application/json', (r) => JSON.parse(r.text).fixations.length === 5],
  // 2.5 s of the default sound, four bytes a sample.
  ['raw bytes', '/ipc/samples', '{}', 200, 'application/octet-stream', (r) => r.size === 4 * 2.5 * 48000],
  ['a command\'s error text', '/ipc/join_step', '{"ids":[3,-1],"reverse":false}', 400, TEXT,
    (r) => r.text.startsWith('invalid args `ids` for command `join_step`: ')],
  ['an unknown command', '/ipc/Update', '{}', 400, TEXT, (r) => r.text === 'Command Update not found'],
  ['a body that is not JSON', '/ipc/startup', '{', 400, TEXT, (r) => r.text === 'corps JSON illisible'],
  ['a page', '/index.html', null, 200, 'text/html; charset=utf-8', (r) => r.text.startsWith('<!doctype html>')],
  ['a file that does not exist', '/absent.js', null, 404, TEXT, (r) => r.text === 'introuvable'],
];

/**
 * Runs in the page: fetches each [path, body] of `requests` as the page does
 * (a POST with the token when there is a body), in order; for each its status,
 * Content-Type, size in bytes and text.
 */
export async function fetchReplies(requests) {
  const token = new URLSearchParams(location.search).get('token');
  const out = [];
  for (const [path, body] of requests) {
    const headers = { 'Content-Type': 'application/json', ...(token ? { 'X-Vibrel-Token': token } : {}) };
    const response = await fetch(path, body === null ? { headers } : { method: 'POST', headers, body });
    const bytes = await response.arrayBuffer();
    out.push({
      status: response.status,
      type: response.headers.get('Content-Type'),
      size: bytes.byteLength,
      text: new TextDecoder().decode(bytes),
    });
  }
  return out;
}

/** Compares the replies of fetchReplies over REPLY_KINDS with the table. */
export function checkReplyKinds(assert, replies, host) {
  REPLY_KINDS.forEach(([kind, , , status, type, check], i) => {
    const got = replies[i];
    assert.deepEqual({ status: got.status, type: got.type }, { status, type }, `${host}: ${kind}`);
    assert.ok(check(got), `${host}: ${kind}: ${got.size} bytes, ${got.text.slice(0, 200)}`);
  });
}
