// The 3-D view: the straight default and an arc are drawn, a wire free at both
// ends without supports; a closed view asks for no geometry. Screenshots of
// the whole window are kept as artefacts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, nextFrames, waitForCycles, waitForReply, waitForUpdate } from '../support/host.js';
import { recordReadReplies } from '../support/read-replies.js';
import { browserSuite } from '../support/suite.js';

/** Pixels of the view's canvas that differ from the background. */
async function drawnPixels(page) {
  const png = (await page.locator('.view3d canvas').screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const { data: px } = ctx.getImageData(0, 0, image.width, image.height);
    let count = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (Math.abs(px[i] - 10) + Math.abs(px[i + 1] - 14) + Math.abs(px[i + 2] - 21) > 40) count++;
    }
    return count;
  }, png);
}

const since = (commands, from, name) => commands.slice(from).filter((c) => c === name).length;

/** Waits until the view, loaded after the first results, has its canvas, then for frames drawn on it. */
async function viewDrawn(page) {
  await page.locator('.view3d canvas').waitFor();
  await nextFrames(page, 3);
}

/**
 * Waits for the solution of the form that `sent` accepts, sent from update
 * `from` on, and for its geometry read by the page: a curved wire is drawn
 * from it. Needs recordReadReplies.
 */
async function solvedAndFetched(s, sent, from) {
  const solved = await waitForReply(s, (r, u) => sent(u.params) && !r.solving && r.fe.length > 0, { from });
  await waitForCycles(s, s.updates.length);
  await s.page.waitForFunction((generation) => window.__read.fe_geometry?.last?.generation >= generation, solved.fe_generation);
  await viewDrawn(s.page);
}

browserSuite('3-D view', (open) => {
  test('the straight default and then an arc are drawn', async () => {
    const s = await open({ setup: (page) => page.addInitScript(recordReadReplies) });
    await viewDrawn(s.page);
    const straight = await drawnPixels(s.page);
    assert.ok(straight > 2000, `${straight} pixels drawn`);
    await s.page.screenshot({ path: artifactPath('window-straight.png') });

    const from = s.commands.length;
    const sentFrom = s.updates.length;
    await s.page.getByRole('button', { name: 'Arc', exact: true }).click();
    await waitForUpdate(s.updates, (u) => u.params.form === 'Arc');
    const start = Date.now();
    while (since(s.commands, from, 'fe_geometry') === 0) {
      assert.ok(Date.now() - start < 30000, '"fe-solved" led to no geometry fetch');
      await new Promise((r) => setTimeout(r, 50));
    }
    await solvedAndFetched(s, (p) => p.form === 'Arc', sentFrom);
    const arc = await drawnPixels(s.page);
    assert.ok(arc > 2000, `${arc} pixels drawn`);
    assert.notEqual(arc, straight);
    await s.page.screenshot({ path: artifactPath('window-arc.png') });
    assert.deepEqual(s.errors, []);
  });

  test('"libre – libre": the wire without supports, rebuilt without a word on the console', async () => {
    const s = await open();
    await s.page.locator('.dv-tab').getByText('Longueur, matière', { exact: true }).click();
    await s.page.locator('select').nth(0).selectOption({ index: 4 });
    await waitForUpdate(s.updates, (u) => u.params.fixation === 4);
    await waitForCycles(s, s.updates.length);
    // Each of these lengths rebuilds the wire, and with it its (no) supports.
    for (const length of ['80', '70']) {
      const box = s.page.locator('.field', { has: s.page.locator('.sub', { hasText: 'longueur libre L' }) }).locator('input.num');
      await box.fill(length);
      await box.press('Enter');
      await waitForUpdate(s.updates, (u) => u.params.length_mm === Number(length));
      await waitForCycles(s, s.updates.length);
      await viewDrawn(s.page);
      assert.ok((await drawnPixels(s.page)) > 2000, `the ${length} mm wire is drawn`);
    }
    // The suite fails the test on any console error, such as an empty list of parts handed to the scene.
  });

  test('an invalid spiral draws no vibrel, not the last valid one', async () => {
    const s = await open({ setup: (page) => page.addInitScript(recordReadReplies) });
    // Only the canvas counts: the hint written over it is hidden.
    await s.page.addStyleTag({ content: '.view3d .overlay-hint { visibility: hidden; }' });
    const from = s.updates.length;
    await s.page.getByRole('button', { name: 'Spirale', exact: true }).click();
    await s.page.locator('.dv-tab').getByText('Forme', { exact: true }).click();
    const box = (label) => s.page.locator('.field', { has: s.page.locator('.sub', { hasText: label }) }).locator('input.num');
    await solvedAndFetched(s, (p) => p.form === 'Spiral', from);
    assert.ok((await drawnPixels(s.page)) > 500, 'the valid spiral is drawn');
    for (const [label, value] of [['pas radial par tour', '-10'], ['nombre de tours', '6']]) {
      await box(label).fill(value);
      await box(label).press('Enter');
    }
    await waitForUpdate(s.updates, (u) => u.params.spiral_pitch_mm === -10 && u.params.spiral_turns === 6);
    // The Form panel says so, and so do the panels of the modes.
    await s.page.getByText('Forme invalide : le rayon devient nul').first().waitFor();
    await nextFrames(s.page, 3);
    const left = await drawnPixels(s.page);
    await s.page.screenshot({ path: artifactPath('window-invalid-spiral.png') });
    assert.ok(left < 20, `${left} pixels drawn`);
    assert.deepEqual(s.errors, []);
  });

  test('the envelope\'s scale and "calcul des modes…" stand apart at the top left', async () => {
    // Every reply says that a solve is under way, so that both texts show together.
    const s = await open({
      setup: (page) =>
        page.route('**/ipc/update', async (route) => {
          const response = await route.fetch();
          await route.fulfill({ response, json: { ...(await response.json()), solving: true } });
        }),
    });
    await s.page.locator('.dv-tab', { hasText: 'Animation' }).first().click();
    await s.page.getByLabel('enveloppe du mouvement dans la vue 3D').check();
    const envelope = s.page.locator('.overlay-envelope', { hasText: 'mouvement réel et enveloppe ×' });
    const solving = s.page.locator('.overlay-solving', { hasText: 'calcul des modes…' });
    await envelope.waitFor();
    await solving.waitFor();
    const [a, b] = [await envelope.boundingBox(), await solving.boundingBox()];
    const apart = a.y + a.height <= b.y || b.y + b.height <= a.y || a.x + a.width <= b.x || b.x + b.width <= a.x;
    assert.ok(apart, `the texts overlap: ${JSON.stringify([a, b])}`);
    await s.page.locator('.view3d').screenshot({ path: artifactPath('view3d-overlays.png') });
    assert.deepEqual(s.errors, []);
  });

  test('closing the view sends show_3d false and stops its geometry fetches', async () => {
    const s = await open();
    await s.page.getByRole('button', { name: 'Arc', exact: true }).click();
    await waitForUpdate(s.updates, (u) => u.params.form === 'Arc');

    // The Waves panel keeps its own copy of the geometry: one fetch per new generation.
    const repliesFrom = s.responses.update.length;
    await s.page.getByRole('button', { name: 'Boîtes' }).click();
    await s.page.locator('.menu .list label', { hasText: 'Vue 3D' }).locator('input').uncheck();
    const closedAt = s.commands.length;
    const updatesAt = s.updates.length;
    await s.page.locator('.dv-tab').getByText('Forme', { exact: true }).click();
    const radius = s.page.locator('.field', { hasText: 'rayon' }).first().locator('input.num');
    for (const value of ['20', '25']) {
      await radius.fill(value);
      await radius.press('Enter');
      await waitForUpdate(s.updates, (u) => u.params.arc_radius_mm === Number(value), { from: updatesAt });
    }
    // Solved while the view is closed: the page hears of it and updates, and
    // the reply announces a generation that a shown view would fetch.
    await waitForReply(s, (r, u) => u.params.arc_radius_mm === 25 && !r.solving, { from: updatesAt, timeout: 60000 });
    await waitForCycles(s, s.updates.length);
    const last = await waitForUpdate(s.updates, (u) => u.params.arc_radius_mm === 25, { from: updatesAt });
    assert.equal(last.params.show_3d, false);
    const replies = await Promise.all(s.responses.update.slice(repliesFrom).map((r) => r.json()));
    const generations = new Set(replies.map((reply) => reply.fe_generation));
    assert.ok(since(s.commands, closedAt, 'fe_geometry') <= generations.size, 'the closed view fetched no geometry');

    // Re-opened within the active group, the view is shown again and fetches the
    // generation that the last reply announced while it was closed.
    const openedAt = s.commands.length;
    await s.page.getByRole('button', { name: 'Boîtes' }).click();
    await s.page.locator('.menu .list label', { hasText: 'Vue 3D' }).locator('input').check();
    for (const start = Date.now(); since(s.commands, openedAt, 'fe_geometry') === 0; await new Promise((r) => setTimeout(r, 50))) {
      assert.ok(Date.now() - start < 30000, `the shown view fetches the new generation: ${s.commands.slice(closedAt)}`);
    }
    const duration = s.page.locator('.field', { hasText: 'durée du son' }).locator('input.num');
    await duration.fill('3');
    await duration.press('Enter');
    await waitForUpdate(s.updates, (u) => u.params.sound_seconds === 3 && u.params.show_3d === true);
    assert.ok(since(s.commands, openedAt, 'fe_geometry') >= 1, `the shown view fetches the new generation: ${s.commands.slice(closedAt)}`);
  });
});
