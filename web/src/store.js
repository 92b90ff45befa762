// The page's working settings, the last replies, and the update cycle that
// keeps them current: at most one `update` per display frame, handed to the
// transport, which keeps one in flight and sends the latest settings handed
// over meanwhile as soon as its reply has come. The page fetches each cycle's
// motion and draws it while the back end computes the next reply.

/**
 * @param {object} deps
 * @param {(params) => Promise} deps.update  resolves with the reply, or null when later settings took the place of these before they left
 * @param {(params, have) => Promise} deps.motion
 * @param {(callback) => void} deps.requestFrame  runs the callback on the next display frame
 * @param {(...args) => void} deps.logError
 * @param {(handler) => Promise} deps.listenFeSolved  registers a handler for "fe-solved"
 */
export function createStore({ update, motion, requestFrame, logError, listenFeSolved }) {
  let frameRequested = false;
  // Cycles numbered as they start, and the latest whose motion has been shown.
  let cyclesStarted = 0;
  let cyclesShown = 0;
  // Counts the writes of `tune_mode` by the user or an opened file, so that a
  // reply in flight never overwrites one, even with an equal value.
  let tuneModeWrites = 0;
  const listeners = [];

  const store = {
    startupData: null,
    workingParams: null,
    lastResult: null,
    lastMotion: null,
    /** The key of the motion held, which the back end does not send again. */
    motionKey: '',
    /** The form of the settings that `lastResult` answered. */
    resultForm: null,

    /** Keeps the start-up data; the working settings start as a deep copy of its defaults. */
    initStore(data) {
      store.startupData = data;
      store.workingParams = structuredClone(data.initial);
    },

    isCurved: () => store.workingParams.form !== 'Straight',

    /**
     * Whether the last reply's modes belong to the settings shown: not while
     * the back end still solves for newer settings, nor before the reply to a
     * change of form has come.
     */
    resultsCurrent: () =>
      Boolean(store.lastResult) && !store.lastResult.solving && store.resultForm === store.workingParams.form,

    setParam(key, value) {
      store.workingParams[key] = value;
      if (key === 'tune_mode') tuneModeWrites += 1;
      store.scheduleUpdate();
    },

    /** Settings read from a file: every field but `show_3d`, which follows the dock; the animations restart. */
    loadParams(record) {
      const wp = store.workingParams;
      Object.assign(wp, record, { show_3d: wp.show_3d, t: 0 });
      tuneModeWrites += 1;
      store.scheduleUpdate();
    },

    scheduleUpdate() {
      if (frameRequested) return;
      frameRequested = true;
      requestFrame(() => {
        frameRequested = false;
        store.runUpdate();
      });
    },

    onResults(listener) {
      listeners.push(listener);
    },

    /** A new finite-element solution: one more cycle, then the callback (the geometry fetch) with the event's text, its generation. */
    onFeSolved(callback) {
      return listenFeSolved((generation) => {
        store.scheduleUpdate();
        callback(generation);
      });
    },

    async runUpdate() {
      const cycle = ++cyclesStarted;
      let result;
      try {
        const sentTuneMode = store.workingParams.tune_mode;
        const sentWrites = tuneModeWrites;
        const sentForm = store.workingParams.form;
        result = await update(store.workingParams);
        // Later settings left in the place of these: their cycle draws.
        if (result === null) return;
        if (store.lastResult) {
          result.sound ??= store.lastResult.sound;
          result.bode ??= store.lastResult.bode;
        }
        // A mode picked or a file opened while this cycle was in flight wins
        // over the reply's clamped copy of the one sent; the next cycle
        // clamps it in turn.
        const params = store.workingParams;
        if (params.tune_mode === sentTuneMode && tuneModeWrites === sentWrites) params.tune_mode = result.tune_mode;
        params.target_hz = Math.max(params.target_hz, 1);
        store.lastResult = result;
        store.resultForm = sentForm;
      } catch (error) {
        logError('update failed', error);
        return;
      }
      try {
        // A reply without a solution has no motion to show: it comes with the
        // cycle that the solution's announcement starts.
        const reply = result.fe_generation === 0 ? null : await motion(store.workingParams, store.motionKey);
        // A later cycle's motion came first: this one is older than what is drawn.
        if (cycle < cyclesShown) return;
        cyclesShown = cycle;
        if (reply !== null) {
          store.motionKey = reply.key;
          store.lastMotion = reply;
        }
        for (const listener of listeners) listener(result);
      } catch (error) {
        logError('update failed', error);
      }
    },
  };
  return store;
}
