// The strike sound: Space plays one buffer at 48000 Hz of the sound's length.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nextFrames } from '../support/host.js';
import { browserSuite } from '../support/suite.js';

/** Records every buffer that starts playing: its length, rate and peak. */
const recordPlayback = () => {
  window.__played = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    let peak = 0;
    for (const x of this.buffer.getChannelData(0)) peak = Math.max(peak, Math.abs(x));
    window.__played.push({ length: this.buffer.length, rate: this.buffer.sampleRate, context: this.context.sampleRate, peak });
    return start.apply(this, args);
  };
};

browserSuite('strike sound', (open) => {
  test('Space plays the strike once; in a number box it types instead', async () => {
    const s = await open({ setup: (page) => page.addInitScript(recordPlayback) });
    await s.page.locator('#bar .ident').click();
    await s.page.keyboard.press('Space');
    await s.page.waitForFunction(() => window.__played.length === 1, null, { timeout: 30000 });
    const [played] = await s.page.evaluate(() => window.__played);
    assert.equal(played.rate, 48000);
    assert.equal(played.context, 48000);
    assert.equal(played.length, 2.5 * 48000);
    assert.ok(Math.abs(played.peak - 0.8) < 1e-6, `peak ${played.peak}`);

    const box = s.page.locator('.field', { hasText: 'durée du son' }).locator('input.num');
    await box.click();
    await box.press('End');
    await s.page.keyboard.press('Space');
    await nextFrames(s.page, 5);
    assert.match(await box.inputValue(), / $/);
    assert.equal(await s.page.evaluate(() => window.__played.length), 1);
    assert.deepEqual(s.errors, []);
  });
});
