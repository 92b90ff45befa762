// A bounded soak: slider steps with the Motion panel open, which rebuilds its
// three plots after every completed update cycle.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitForCycles } from '../support/host.js';
import { browserSuite } from '../support/suite.js';
import { RICH_REPLIES } from '../support/rich-replies.js';

const STEPS = 2000;

/** Drags the target slider, a few steps per display frame as a quick hand does. */
const dragSteps = (page, steps) =>
  page.evaluate(async (n) => {
    const pane = [...document.querySelectorAll('.pane')].find((p) => p.textContent.includes('cible :'));
    const range = pane.querySelector('input[type=range]');
    for (let i = 0; i < n; i++) {
      range.value = String(300 + (i % 400));
      range.dispatchEvent(new Event('input'));
      if (i % 4 === 3) await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  }, steps);

browserSuite('soak', { replies: RICH_REPLIES }, (open) => {
  test(`${STEPS} slider steps with the Motion panel open leave the plots and the heap flat`, async () => {
    const s = await open();
    const { page } = s;
    // Without the 3-D view, whose software rendering would take most of each frame.
    await page.getByRole('button', { name: 'Boîtes' }).click();
    await page.locator('.menu .list label', { hasText: 'Vue 3D' }).locator('input').click();
    await page.mouse.click(1, 1);
    await page.locator('.dv-tab', { hasText: 'Mouvement [mm]' }).click();
    await page.locator('.pane .uplot').nth(2).waitFor();

    const cdp = await page.context().newCDPSession(page);
    const measure = async () => {
      await waitForCycles(s, s.updates.length);
      await cdp.send('HeapProfiler.collectGarbage');
      const { usedSize } = await cdp.send('Runtime.getHeapUsage');
      const plots = await page.evaluate(() => document.querySelectorAll('.uplot').length);
      return { usedSize, plots, cycles: s.replies.cycles };
    };
    await dragSteps(page, 200);
    const start = await measure();
    await dragSteps(page, STEPS);
    const end = await measure();
    const cycles = end.cycles - start.cycles;
    // Each rebuild that kept its plots alive would hold on to about 90 kB.
    assert.ok(cycles > 50, `${cycles} update cycles`);
    assert.equal(end.plots, start.plots);
    const growth = end.usedSize - start.usedSize;
    assert.ok(growth < 2e6, `heap grew by ${growth} bytes over ${cycles} cycles`);
    assert.deepEqual(s.errors, []);
  });
});
