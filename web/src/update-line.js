// The reply worker's side of the update cycle: at most one `update` in flight,
// and the latest settings handed over meanwhile wait in its place. They leave
// as soon as the reply in flight has been parsed, with the keys of the sound
// and Bode curves that it brought, without waiting for the page's thread,
// which may be drawing a frame or the previous results. No DOM and no worker
// globals, so it can be tested alone.

/**
 * @param {(body: string, call) => Promise<object>} fetchParsed  sends one `update` with the given body and resolves with its parsed reply
 */
export function createUpdateLine(fetchParsed) {
  // The keys of the last sound and Bode curves received, which the page holds.
  const held = { sound: '', bode: '' };
  let inFlight = false;
  // The settings that leave next: { call, resolve, reject }.
  let waiting = null;

  async function sendWaiting() {
    const { call, resolve, reject } = waiting;
    waiting = null;
    inFlight = true;
    try {
      const reply = await fetchParsed(JSON.stringify({ params: call.params, haveSound: held.sound, haveBode: held.bode }), call);
      if (reply.sound) held.sound = reply.sound.key;
      if (reply.bode) held.bode = reply.bode.key;
      resolve(reply);
    } catch (error) {
      reject(error);
    } finally {
      inFlight = false;
      if (waiting) sendWaiting();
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
