// The finite-element geometry of the latest solution (nodes, frames and mode
// shapes, hundreds of kilobytes), which the 3-D view and the Waves panel both
// draw: fetched once per solution, one fetch at a time, and shared. No DOM,
// so it can be tested alone.

/**
 * @param {() => Promise<object|null>} fetchGeometry  fetches the geometry of the latest solution, with its `generation`
 * @param {(...args) => void} logError
 */
export function createSolvedGeometry(fetchGeometry, logError) {
  let held = null;
  // The latest solution asked for, and whether a fetch is under way.
  let wanted = 0;
  let fetching = false;

  return {
    /** The geometry last received, or null. */
    held: () => held,

    /**
     * Asks for the geometry of solution `generation` or a later one, unless
     * it is held or asked for already. A solution announced during a fetch
     * is fetched after it, unless the fetch brought it.
     */
    async ask(generation) {
      if (!(generation > Math.max(wanted, held?.generation ?? 0))) return;
      wanted = generation;
      if (fetching) return;
      fetching = true;
      try {
        let asked;
        do {
          asked = wanted;
          const geometry = await fetchGeometry();
          if (geometry) held = geometry;
        } while (wanted > asked && !(held?.generation >= wanted));
      } catch (error) {
        logError('fe_geometry failed', error);
      } finally {
        fetching = false;
      }
    },
  };
}
