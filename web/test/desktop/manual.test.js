// The manual in its own desktop window: every entry of the contents and every
// cross-reference, clicked in a freshly opened manual, brings its heading to
// the top of the window and keeps it there while the figures near it arrive.
// The manual's window shares the main window's web process and its memory of
// images, where a figure once loaded is at hand at once. So the program is
// told to forget what a closed window loaded (a test seam), each jump is made
// in a manual window of its own, and the test first checks that such a window
// meets its figures as the program's first manual window does, none at hand.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { artifactPath } from '../support/host.js';
import { consoleErrors, desktopAvailable, launchDesktop, waitFor } from '../support/desktop.js';
import { click, forgetClosedWindows } from '../support/desktop-page.js';
import { figuresAtHand, listJumps, loadEveryFigure, missedLanding, settleAndMeasure } from '../support/manual-jumps.js';

// Jumps whose landing the test keeps as a screenshot.
const SHOWN_JUMPS = ['s-5.3', 's-9.1', 's-12'];

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

/** A page function, run in the current window with the given arguments. */
const inPage = (fn) => `return (${fn})(...arguments);`;

describe('manual window', { skip: missing }, () => {
  let run;
  let main;

  before(async () => {
    run = await launchDesktop();
    main = await run.webdriver.handle();
    await forgetClosedWindows(run);
  });
  after(() => run?.close());

  /** Opens the manual's window, runs `body()` in it and closes the window. */
  async function inNewManual(body) {
    await run.webdriver.switchTo(main);
    await run.webdriver.run("return fetch('/ipc/open_manual', { method: 'POST', body: '{}' }).then((r) => r.status)");
    // A program on a busy machine may take a while to open its second window.
    await run.webdriver.switchTo(await waitFor('the manual window', async () => (await run.webdriver.handles()).find((h) => h !== main), 60000));
    try {
      await waitFor('the manual\'s contents', () =>
        run.webdriver.run("return document.readyState === 'complete' && document.querySelectorAll('nav.toc a').length > 0")
          .then((ready) => ready || undefined), 60000);
      return await body();
    } finally {
      await run.webdriver.closeWindow();
      await waitFor('the manual window to close', async () => ((await run.webdriver.handles()).length === 1 ? true : undefined), 60000);
    }
  }

  const quietProgram = () => assert.deepEqual(consoleErrors(run.program), [], `--- program stderr ---\n${run.program.stderrText}`);

  test('a manual window opened after one that loaded every figure has none of the far ones at hand', async () => {
    const loaded = await inNewManual(() => run.webdriver.run(inPage(loadEveryFigure)));
    // The manual's 22 figures.
    assert.equal(loaded, 22);
    assert.deepEqual(await inNewManual(() => run.webdriver.run(inPage(figuresAtHand))), []);
    quietProgram();
  });

  test('every entry of the contents and every cross-reference lands on its heading once the figures near it have loaded', async () => {
    const jumps = await inNewManual(() => run.webdriver.run(inPage(listJumps)));
    assert.equal(jumps.filter((j) => j.kind === 'contents').length, 28);
    assert.ok(jumps.length > 48, `${jumps.length} jumps`);
    const missed = [];
    for (const jump of jumps) {
      const landing = await inNewManual(async () => {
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
    assert.deepEqual(missed.sort(), []);
    quietProgram();
  });
});
