// The top bar in the desktop window, which draws its text with the system's
// engine: one row with every text whole at the common screen widths, the
// window resized as a user would. The page writes nothing to the console meanwhile.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { artifactPath } from '../support/host.js';
import { desktopAvailable, launchDesktop, screenPng, waitFor } from '../support/desktop.js';
import { SCREENS, barFaults, barLayout } from '../support/bar-layout.js';

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

const CYAN = [0x0e, 0xff, 0xd4];

/** The errors and warnings the window's pages wrote (automation mode sends the console to standard output). */
const consoleProblems = (program) => program.stdoutText.split('\n').filter((l) => /CONSOLE \w+ (ERROR|WARN)/.test(l));

describe('desktop window: top bar', { skip: missing }, () => {
  let run;
  before(async () => {
    run = await launchDesktop();
  });
  after(() => run?.close());

  test('one row with every text whole from 1280 to 1920 px wide', async () => {
    // The three readouts show once the solved modes have come.
    await waitFor('the three readouts in the bar', () =>
      run.webdriver.run("return [...document.querySelectorAll('#bar .readout')].every((r) => r.offsetWidth > 0) || undefined"), 60000);
    // Ended by a click, the splash fades out: the pictures wait until it has gone.
    await run.webdriver.run("document.getElementById('splash').click()");
    await waitFor('the splash to go', () => run.webdriver.run("return document.getElementById('splash').classList.contains('gone') || undefined"));
    for (const [width, height] of SCREENS) {
      await run.webdriver.call('POST', '/window/rect', { width, height });
      await waitFor(`the page at ${width} px`, () => run.webdriver.run('return innerWidth').then((w) => (w === width ? true : undefined)));
      await run.webdriver.run('return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))');
      const layout = await run.webdriver.run(`return (${barLayout})()`);
      assert.deepEqual(barFaults(layout), [], `${width} px: ${JSON.stringify(layout.texts)}`);
      for (const text of ['note entendue', 'écart à la cible', 'battement', 'Importée', 'Boîtes', 'Manuel']) assert.ok(layout.texts.includes(text), `${text} at ${width} px: ${JSON.stringify(layout.texts)}`);
      if (width === 1920 || width === 1280) {
        // The screen shows the page a few frames after the page has laid it out: the pictures wait for the strike button.
        const strike = await run.webdriver.run("const r = document.querySelector('#bar button.primary').getBoundingClientRect(); return [Math.round(r.left + 5), Math.round(r.top + r.height / 2)]");
        await waitFor(`the bar on the screen at ${width} px`, () => (run.framebuffer.pixel(...strike).join() === CYAN.join() ? true : undefined));
        const bar = Math.ceil(layout.height);
        writeFileSync(artifactPath(`bar-desktop-${width}.png`), screenPng(run.framebuffer, 0, 0, width, bar));
        writeFileSync(artifactPath(`window-desktop-${width}.png`), screenPng(run.framebuffer, 0, 0, width, height));
      }
    }
    assert.deepEqual(consoleProblems(run.program), [], run.program.stdoutText);
  });
});
