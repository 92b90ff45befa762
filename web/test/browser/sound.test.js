// The strike sound: "Frapper et écouter", Space and "Écouter" each play one
// buffer at 48000 Hz of the sound's length, whatever headers carry the samples.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nextFrames } from '../support/host.js';
import { recordPlayback } from '../support/playback.js';
import { browserSuite } from '../support/suite.js';

/** Waits for the playback after the first `count`; a page error ends the wait. The playbacks so far. */
async function nextPlayback({ page, errors }, count) {
  for (const start = Date.now(); ; await new Promise((r) => setTimeout(r, 25))) {
    const played = await page.evaluate(() => window.__played);
    if (played.length > count) return played;
    assert.deepEqual(errors, [], 'the strike failed');
    assert.ok(Date.now() - start < 30000, 'no playback within 30 s');
  }
}

function assertWholeSound(played, seconds, name) {
  const { length, rate, context, state, peak } = played;
  assert.deepEqual({ length, rate, context, state }, { length: seconds * 48000, rate: 48000, context: 48000, state: 'running' }, name);
  assert.ok(Math.abs(peak - 0.8) < 1e-6, `${name}: peak ${peak}`);
}

browserSuite('strike sound', (open) => {
  test('"Frapper et écouter", Space and "Écouter" each play the strike once; in a number box Space types instead', async () => {
    const s = await open({ setup: (page) => page.addInitScript(recordPlayback) });
    const { page } = s;
    const strikes = [
      ['"Frapper et écouter"', () => page.getByRole('button', { name: 'Frapper et écouter' }).click()],
      // The focus is still on the button just clicked, which Space must not press a second time.
      ['Space', () => page.keyboard.press('Space')],
      ['"Écouter"', async () => {
        await page.locator('.dv-tab', { hasText: 'Son et spectre' }).first().click();
        await page.getByRole('button', { name: 'Écouter', exact: true }).click();
      }],
    ];
    for (const [name, strike] of strikes) {
      const count = await page.evaluate(() => window.__played.length);
      await strike();
      const played = await nextPlayback(s, count);
      assert.equal(played.length, count + 1, `${name} started one playback`);
      assertWholeSound(played.at(-1), 2.5, name);
    }

    const box = page.locator('.field', { hasText: 'durée du son' }).locator('input.num');
    await box.click();
    await box.press('End');
    await page.keyboard.press('Space');
    await nextFrames(page, 5);
    assert.match(await box.inputValue(), / $/);
    assert.equal(await page.evaluate(() => window.__played.length), strikes.length);
    assert.deepEqual(s.errors, []);
  });

  test('samples whose reply names no content type still play: the command says they are bytes', async () => {
    const s = await open({
      setup: async (page) => {
        await page.addInitScript(recordPlayback);
        // The reply as a host that loses its content type sends it.
        await page.route('**/ipc/samples', async (route) => {
          const response = await route.fetch();
          await route.fulfill({ status: 200, headers: { 'cache-control': 'no-store' }, body: await response.body() });
        });
      },
    });
    const answered = s.page.waitForResponse('**/ipc/samples');
    await s.page.getByRole('button', { name: 'Frapper et écouter' }).click();
    assert.equal(await (await answered).headerValue('content-type'), null);
    const played = await nextPlayback(s, 0);
    assertWholeSound(played[0], 2.5, 'no content type');
    assert.deepEqual(s.errors, []);
  });
});
