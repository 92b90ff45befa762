// The strike sound in the program's own window (WebKitGTK under Xvfb, the
// real back end): "Frapper et écouter", the Space key and the spectrum
// panel's "Écouter" each start one buffer at 48000 Hz holding the whole sound.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { consoleErrors, desktopAvailable, launchDesktop, waitFor } from '../support/desktop.js';
import { buttonNamed, click, firstResults, press, tabTitled } from '../support/desktop-page.js';
import { recordPlayback } from '../support/playback.js';

const RATE = 48000;

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

describe('strike sound in the window', { skip: missing }, () => {
  let run;
  const context = () => `\n--- program stderr ---\n${run?.program?.stderrText ?? ''}--- console ---\n${run?.program?.stdoutText ?? ''}`;

  before(async () => {
    run = await launchDesktop();
    await firstResults(run);
    await run.webdriver.run(`(${recordPlayback})();`);
  });
  after(() => run?.close());

  test('"Frapper et écouter", Space and "Écouter" each play the whole sound once at 48000 Hz', async () => {
    // The length the user set, read where the user reads it.
    const seconds = Number(await run.webdriver.run(
      `const field = [...document.querySelectorAll('.field')].find((f) => f.querySelector('.sub')?.textContent.includes('durée du son'));
       return field.querySelector('input.num').value;`,
    ));
    assert.equal(seconds, 2.5);
    const strikes = [
      ['"Frapper et écouter"', () => click(run, buttonNamed('Frapper et écouter'))],
      // The focus is still on the button just clicked, which Space must not press a second time.
      ['Space', () => press(run, ' ')],
      ['"Écouter"', async () => {
        await click(run, tabTitled('Son et spectre'));
        await click(run, buttonNamed('Écouter'));
      }],
    ];
    for (const [name, strike] of strikes) {
      const count = await run.webdriver.run('return window.__played.length');
      await strike();
      // A failed strike ends the wait with its reason.
      const { played, rejections } = await waitFor(`${name} to start a playback`, () =>
        run.webdriver.run(
          `return window.__played.length > arguments[0] || window.__rejections.length ? { played: window.__played, rejections: window.__rejections } : null`,
          count,
        ).then((p) => p ?? undefined), 30000);
      assert.deepEqual(rejections, [], name);
      assert.equal(played.length, count + 1, `${name} started one playback`);
      const { length, rate, context: contextRate, state, peak } = played.at(-1);
      assert.deepEqual({ length, rate, contextRate, state }, { length: seconds * RATE, rate: RATE, contextRate: RATE, state: 'running' }, name);
      assert.ok(Math.abs(peak - 0.8) < 1e-6, `${name}: peak ${peak}`);
    }
    await run.webdriver.run('return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    assert.equal(await run.webdriver.run('return window.__played.length'), strikes.length, 'one playback per strike');
    assert.deepEqual(consoleErrors(run.program), [], context());
  });
});
