// The manual in its own desktop window: every entry of the contents and every
// cross-reference, clicked in a freshly opened manual, brings its heading to
// the top of the window and keeps it there while the figures near it arrive.
// The manual's window shares the main window's web process and its memory of
// images, where a figure once loaded is at hand at once: so each jump is made
// in the first manual window of a program of its own, as a user meets it.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { artifactPath } from '../support/host.js';
import { consoleErrors, desktopAvailable, launchDesktop, waitFor } from '../support/desktop.js';
import { click } from '../support/desktop-page.js';
import { listJumps, missedLanding, settleAndMeasure } from '../support/manual-jumps.js';

// Jumps whose landing the test keeps as a screenshot.
const SHOWN_JUMPS = ['s-5.3', 's-9.1', 's-12'];
// Programs run side by side, each on a display of its own.
const PROGRAMS_AT_ONCE = 3;

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

/** A page function, run in the current window with the given arguments. */
const inPage = (fn) => `return (${fn})(...arguments);`;

/** Starts the program, opens its manual window and runs `body(run)` in it; the program always ends. */
async function inFreshManual(body) {
  const run = await launchDesktop();
  try {
    const main = await run.webdriver.handle();
    await run.webdriver.run("return fetch('/ipc/open_manual', { method: 'POST', body: '{}' }).then((r) => r.status)");
    // A program starting on a busy machine may take a while to open its second window.
    await run.webdriver.switchTo(await waitFor('the manual window', async () => (await run.webdriver.handles()).find((h) => h !== main), 60000));
    await waitFor('the manual\'s contents', () =>
      run.webdriver.run("return document.readyState === 'complete' && document.querySelectorAll('nav.toc a').length > 0")
        .then((ready) => ready || undefined), 60000);
    const value = await body(run);
    assert.deepEqual(consoleErrors(run.program), [], `--- program stderr ---\n${run.program.stderrText}`);
    return value;
  } finally {
    await run.close();
  }
}

describe('manual window', { skip: missing }, () => {
  test('every entry of the contents and every cross-reference lands on its heading once the figures near it have loaded', async () => {
    const jumps = await inFreshManual((run) => run.webdriver.run(inPage(listJumps)));
    assert.equal(jumps.filter((j) => j.kind === 'contents').length, 28);
    assert.ok(jumps.length > 48, `${jumps.length} jumps`);
    const missed = [];
    const waiting = [...jumps];
    const jumpAll = async () => {
      for (let jump = waiting.shift(); jump; jump = waiting.shift()) {
        const landing = await inFreshManual(async (run) => {
          await click(run, jump.xpath);
          const measured = await run.webdriver.run(inPage(settleAndMeasure), jump.id);
          if (jump.kind === 'contents' && SHOWN_JUMPS.includes(jump.id)) {
            writeFileSync(artifactPath(`desktop-manual-jump-${jump.id}.png`), await run.webdriver.screenshot());
          }
          return measured;
        });
        const why = missedLanding(landing);
        if (why) missed.push(`${jump.kind} « ${jump.text} » → ${jump.id}: ${why}`);
      }
    };
    await Promise.all(Array.from({ length: PROGRAMS_AT_ONCE }, jumpAll));
    assert.deepEqual(missed.sort(), []);
  });
});
