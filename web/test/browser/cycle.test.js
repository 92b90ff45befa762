// Start-up and the update cycle's rules, in Chromium against the browser host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nextFrames, silenceEvents, waitForCycles, waitForReply, waitForUpdate } from '../support/host.js';
import { browserSuite } from '../support/suite.js';

/** Notes the display frame (its time) in which the page starts each `update`, which it hands to its reply worker. */
const recordUpdateFrames = () => {
  window.__updateFrames = [];
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (String(message?.url).endsWith('/ipc/update')) window.__updateFrames.push(document.timeline.currentTime);
    return post.call(this, message, ...rest);
  };
};

browserSuite('update cycle', (open) => {
  test('start-up: startup once, update with empty keys, motion once a solution is held, and the keys come back', async () => {
    const s = await open();
    const cycle = s.commands.filter((c) => ['startup', 'update', 'motion'].includes(c));
    assert.deepEqual(cycle.slice(0, 2), ['startup', 'update']);
    assert.equal(s.commands.filter((c) => c === 'startup').length, 1);
    const first = s.updates[0];
    assert.equal(first.haveSound, '');
    assert.equal(first.haveBode, '');
    assert.equal(first.params.form, 'Straight');

    await s.page.locator('.field', { hasText: 'durée du son' }).locator('input.num').fill('3');
    await s.page.keyboard.press('Enter');
    const longer = await waitForUpdate(s.updates, (u) => u.params.sound_seconds === 3);
    // Its reply, with the new sound, is among those checked below.
    await waitForReply(s, (reply, update) => update === longer, { from: s.updates.indexOf(longer) });
    assert.ok(s.commands.includes('motion'));

    // Every request carries the keys of the last sound, Bode and motion data received.
    const updateReplies = await Promise.all(s.responses.update.map((r) => r.json()));
    const held = { sound: '', bode: '' };
    s.updates.slice(0, updateReplies.length).forEach((sent, i) => {
      assert.equal(sent.haveSound, held.sound, `update ${i}`);
      assert.equal(sent.haveBode, held.bode, `update ${i}`);
      held.sound = updateReplies[i].sound?.key ?? held.sound;
      held.bode = updateReplies[i].bode?.key ?? held.bode;
    });
    assert.notEqual(held.sound, '');
    assert.ok(updateReplies.length >= 2);
    assert.deepEqual(s.errors, []);
  });

  test('a slider dragged over 50 positions: one update in flight, one follow-up with the last value', async () => {
    let inFlight = 0;
    let most = 0;
    let dragging = false;
    let dragDone;
    const dragEnded = new Promise((resolve) => {
      dragDone = resolve;
    });
    const s = await open({
      setup: async (page) => {
        await silenceEvents(page);
        await page.route('**/ipc/update', async (route) => {
          inFlight += 1;
          most = Math.max(most, inFlight);
          // The update that starts with the drag stays in flight until it ends.
          if (dragging) await dragEnded;
          const response = await route.fetch();
          inFlight -= 1;
          await route.fulfill({ response });
        });
      },
    });
    const before = s.updates.length;
    const cycles = s.replies.cycles;
    const track = s.page.locator('.field', { hasText: 'durée du son' }).locator('input[type=range]');
    const box = await track.boundingBox();
    const y = box.y + box.height / 2;
    dragging = true;
    await s.page.mouse.move(box.x + 7, y);
    await s.page.mouse.down();
    for (let i = 1; i <= 50; i++) await s.page.mouse.move(box.x + 7 + (i * (box.width - 14)) / 50, y);
    await s.page.mouse.up();
    dragging = false;
    await nextFrames(s.page, 2);
    dragDone();
    const shown = Number(await s.page.locator('.field', { hasText: 'durée du son' }).locator('input.num').inputValue());
    // The cycles of the first change and of its follow-up; then what is tested
    // is that nothing follows them: another update would be sent within this time.
    await waitForCycles(s, cycles + 2);
    await new Promise((r) => setTimeout(r, 600));
    const sent = s.updates.slice(before);
    assert.equal(most, 1, 'never more than one update in flight');
    assert.equal(sent.length, 2, 'the first change and one follow-up');
    assert.equal(sent[1].params.sound_seconds, 6);
    assert.equal(shown, 6);
  });

  test('a quick drag, several moves per display frame, starts at most one update in any frame', async () => {
    const s = await open({ setup: (page) => page.addInitScript(recordUpdateFrames) });
    const from = await s.page.evaluate(() => window.__updateFrames.length);
    const moves = 240;
    await s.page.evaluate(async (n) => {
      const field = [...document.querySelectorAll('.field')].find((f) => f.textContent.includes('longueur libre L'));
      const range = field.querySelector('input[type=range]');
      for (let i = 0; i < n; i++) {
        range.value = String(Number(range.max) * ((i % 40) / 40));
        range.dispatchEvent(new Event('input'));
        if (i % 4 === 3) await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    }, moves);
    await waitForCycles(s, s.updates.length);
    const frames = (await s.page.evaluate(() => window.__updateFrames)).slice(from);
    // One per frame of the drag at most, and the cycles of the solutions that come after it.
    assert.ok(frames.length >= 2 && frames.length <= moves / 4 + 2, `${frames.length} updates for ${moves} moves`);
    assert.equal(new Set(frames).size, frames.length, `update frames ${frames}`);
  });

  test('an aborted update logs "update failed" and sends no motion', async () => {
    // No "fe-solved": no cycle of its own may be under way when updates start failing.
    const s = await open({ setup: silenceEvents });
    await s.page.route('**/ipc/update', (route) => route.abort());
    s.expectConsole(/update failed/);
    const motions = s.commands.filter((c) => c === 'motion').length;
    const failed = s.page.waitForEvent('console', (m) => m.type() === 'error' && m.text().includes('update failed'));
    await s.page.locator('.field', { hasText: 'durée du son' }).locator('input.num').fill('4');
    await s.page.keyboard.press('Enter');
    await failed;
    await nextFrames(s.page, 3);
    assert.equal(s.commands.filter((c) => c === 'motion').length, motions);
  });
});
