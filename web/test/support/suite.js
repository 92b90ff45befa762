// The start-up shared by every browser test file: one host and one Chromium per
// suite, and per test a page that has completed its first update cycle, closed
// when the test ends, passed or failed.
import { after, afterEach, before, describe } from 'node:test';
import { hostAvailable, launchBrowser, openPage, startHost, waitForCycles } from './host.js';
import { assertQuietPages } from './page-console.js';

/**
 * Runs `body(open)` as a suite on a host started with `hostOptions` (the
 * stand-in's replies; the real back end ignores them). `open({ setup, cycles })`
 * opens a page (`setup` runs before the navigation, `locale` is the
 * browser's) and waits for `cycles`
 * complete update cycles, 1 unless told; it returns the session of `openPage`.
 * It then ends the splash with a click, which would otherwise take the keys
 * a test presses in its first seconds, unless `splash` is set.
 * `host()` is the suite's host, for `scriptDialogs`.
 */
export function browserSuite(name, hostOptions, body) {
  if (typeof hostOptions === 'function') [hostOptions, body] = [{}, hostOptions];
  describe(name, { skip: !hostAvailable() && 'no browser host built' }, () => {
    let host;
    let browser;
    const pages = [];
    before(async () => {
      [host, browser] = await Promise.all([startHost(hostOptions), launchBrowser()]);
    });
    // Routes still answering when the test ends are dropped, not failed; what
    // the pages wrote to the console until then is checked.
    afterEach(async () => {
      await Promise.all(pages.splice(0).map((page) => page.unrouteAll({ behavior: 'ignoreErrors' }).then(() => page.close())));
      assertQuietPages();
    });
    after(async () => {
      await browser?.close();
      await host?.close();
    });
    body(async ({ setup, locale, cycles = 1, splash = false } = {}) => {
      const s = await openPage(browser, host, { setup, locale });
      pages.push(s.page);
      await waitForCycles(s, cycles);
      if (!splash) {
        // The page fills the splash and starts listening to it once its
        // interface is built, which may come after the first reply.
        await s.page.locator('#splash .title').waitFor({ state: 'attached' });
        await s.page.evaluate(() => document.getElementById('splash').click());
      }
      return s;
    }, () => host);
  });
}
