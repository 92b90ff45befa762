// The reply worker's side of the update cycle: at most one `update` in flight,
// and the latest settings handed over meanwhile wait in its place. They leave
// as soon as the reply in flight has come, with the keys of the sound and
// Bode curves that it brought, read from its text before it is parsed, and
// without waiting for the page's thread, which may be drawing a frame or the
// previous results. No DOM and no worker globals, so it can be tested alone.
import { replyKeys } from './reply-keys.js';

/**
 * @param {(body: string, call) => Promise<string>} fetchText  sends one `update` with the given body and resolves with its reply's text
 */
export function createUpdateLine(fetchText) {
  // The keys of the last sound and Bode curves received, which the page holds.
  const held = { sound: '', bode: '' };
  const hold = (keys) => {
    if (keys.sound !== null) held.sound = keys.sound;
    if (keys.bode !== null) held.bode = keys.bode;
  };
  let inFlight = false;
  // The settings that leave next: { call, resolve, reject }.
  let waiting = null;
  // Updates numbered as they leave; the one that left with keys read wrongly
  // from a reply's text, whose missing sound or Bode curves cannot be trusted;
  // and whether a reading was ever wrong, after which every update waits for
  // the parse of the reply before it.
  let sent = 0;
  let doubtful = 0;
  let readingFailed = false;

  async function sendWaiting() {
    const { call, resolve, reject } = waiting;
    waiting = null;
    inFlight = true;
    const number = ++sent;
    let released = false;
    const release = () => {
      if (released) return;
      released = true;
      inFlight = false;
      if (waiting) sendWaiting();
    };
    try {
      const text = await fetchText(JSON.stringify({ params: call.params, haveSound: held.sound, haveBode: held.bode }), call);
      const before = { ...held };
      const read = readingFailed ? null : replyKeys(text);
      let sentOnRead = 0;
      if (read) {
        hold(read);
        release();
        if (sent !== number) sentOnRead = sent;
      }
      const reply = JSON.parse(text);
      const parsed = { sound: reply.sound?.key ?? null, bode: reply.bode?.key ?? null };
      if (read && (read.sound !== parsed.sound || read.bode !== parsed.bode)) {
        readingFailed = true;
        doubtful = sentOnRead;
      }
      Object.assign(held, before);
      hold(parsed);
      if (number === doubtful && (reply.sound === null || reply.bode === null)) {
        throw new Error('the keys sent with this update were misread from the reply before it');
      }
      resolve(reply);
    } catch (error) {
      reject(error);
    } finally {
      release();
    }
  }

  return {
    /**
     * Sends `call.params` once no other update is in flight. Resolves with the
     * parsed reply, or with null when later settings took their place before
     * they left.
     */
    submit(call) {
      return new Promise((resolve, reject) => {
        waiting?.resolve(null);
        waiting = { call, resolve, reject };
        if (!inFlight) sendWaiting();
      });
    },
  };
}
