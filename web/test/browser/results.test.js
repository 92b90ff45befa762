// The result panels: properties, modes, tuning, response, spectrum, Bode,
// motion and waves, on the real physics when the back end is built.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, unlinkSync } from 'node:fs';
import { artifactPath, nextFrames, usingStub, waitForCycles, waitForReply, waitForUpdate } from '../support/host.js';
import { browserSuite } from '../support/suite.js';
import { RICH_REPLIES } from '../support/rich-replies.js';
import { logTickText, logTicks } from '../../src/plots/scales.js';

const field = (page, label) => page.locator('.field', { has: page.locator('.sub', { hasText: label }) });
const showTab = (page, title) => page.locator('.dv-tab', { hasText: title }).first().click();

async function typeInto(page, label, text) {
  const box = field(page, label).locator('input.num');
  await box.fill(text);
  await box.press('Enter');
}

/** The pane of the panel whose tab is shown under this title. */
const shownPane = (page, title) =>
  page.locator('.dv-groupview', { has: page.locator('.dv-tab.dv-active-tab', { hasText: title }) }).locator('.pane').first();

/** The target's number box, which has no label line of its own. */
const targetBox = (page) => page.locator('.pane', { hasText: 'cible :' }).locator('.row input.num').first();

async function setTarget(page, hz) {
  await targetBox(page).fill(String(hz));
  await targetBox(page).press('Enter');
}

/** The value of a facts row as shown. */
const fact = (page, key) => page.locator('.facts .k', { hasText: key }).first().locator('xpath=following-sibling::div[1]').innerText();
const firstNumber = (text) => Number(/-?\d+(\.\d+)?/.exec(text)[0]);

// Records the texts drawn on each canvas: the plots' tick labels are painted, not written in the page.
// `drawnTexts` holds every text a canvas has shown, `lastDraw` those since it was last cleared, in order,
// and `tickEdges` those of them painted right-aligned (a plot's y ticks) with the left edge of each in CSS pixels.
const recordCanvasTexts = (page) =>
  page.addInitScript(() => {
    const { clearRect, fillText } = CanvasRenderingContext2D.prototype;
    CanvasRenderingContext2D.prototype.clearRect = function (...args) {
      this.canvas.lastDraw = [];
      this.canvas.tickEdges = [];
      return clearRect.apply(this, args);
    };
    CanvasRenderingContext2D.prototype.fillText = function (text, x, ...rest) {
      (this.canvas.drawnTexts ??= new Set()).add(String(text));
      (this.canvas.lastDraw ??= []).push(String(text));
      if (this.textAlign === 'right') {
        (this.canvas.tickEdges ??= []).push([String(text), (x - this.measureText(String(text)).width) / devicePixelRatio]);
      }
      return fillText.call(this, text, x, ...rest);
    };
  });

/** Waits until every update sent so far has completed its cycle: the panels show its results. */
const settled = (s) => waitForCycles(s, s.updates.length);

/** Records the JSON of every `update` reply. */
function recordReplies(page) {
  const replies = [];
  page.on('response', async (r) => {
    if (new URL(r.url()).pathname === '/ipc/update') replies.push(await r.json().catch(() => null));
  });
  return replies;
}

/** The text of every panel, each tab shown in turn. */
async function everyPanelText(page) {
  const texts = [];
  for (const title of await page.locator('.dv-tab').allInnerTexts()) {
    await showTab(page, title.trim());
    texts.push(await shownPane(page, title.trim()).innerText());
  }
  return texts;
}

/** The width of a plot's axis-label column, in CSS pixels. */
const LABEL_COLUMN = 18;

browserSuite('result panels', { replies: RICH_REPLIES }, (open) => {
  test('the manual\'s numbers on the real physics: EL1 of a 90 mm wire, the length for 1788 Hz, a 300° arc', { skip: usingStub && 'needs the real physics' }, async (t) => {
    const s = await open();
    const { page } = s;
    await showTab(page, 'Section');
    await page.locator('button.icon').nth(0).click();
    await typeInto(page, 'diamètre', '0.6');
    await showTab(page, 'Longueur, matière');
    await typeInto(page, 'longueur libre L', '90');
    await page.locator('select').nth(0).selectOption({ index: 0 });
    await page.locator('select').nth(1).selectOption({ index: 0 });
    await waitForUpdate(s.updates, (u) => u.params.shape === 'Round' && u.params.length_mm === 90);
    await settled(s);
    const el1 = page.locator('table.modes tr', { has: page.locator('td.pick', { hasText: /^EL1$/ }) });
    const f1 = Number(await el1.locator('td.num').nth(2).innerText());
    assert.ok(Math.abs(f1 - 52) < 1, `EL1 at ${f1} Hz`);
    t.diagnostic(`EL1 of the 90 mm wire: ${f1} Hz`);

    // 1788 Hz is the target the page starts with: typed again, it changes
    // nothing, and the results shown are those of the wire above.
    await setTarget(page, 1788);
    assert.equal(s.updates.at(-1).params.target_hz, 1788);
    const length = firstNumber(await fact(page, 'L pour la cible'));
    assert.ok(Math.abs(length - 15.4) < 0.15, `L pour la cible ${length} mm`);
    t.diagnostic(`L pour la cible 1788 Hz: ${length} mm`);

    const straight = s.updates.length;
    await page.getByRole('button', { name: 'Arc', exact: true }).click();
    await showTab(page, 'Forme');
    await typeInto(page, 'rayon', '15');
    await typeInto(page, 'angle enroulé', '300');
    // The straight wire's table has rows too: the arc's come with its solution.
    await waitForReply(s, (reply, update) => update.params.form === 'Arc' && update.params.arc_radius_mm === 15
      && update.params.arc_angle_deg === 300 && !reply.solving && reply.fe.length >= 2, { from: straight });
    await settled(s);
    const freqs = await page.locator('table.modes tbody tr').evaluateAll((rows) => rows.slice(0, 2).map((r) => Number(r.children[2].textContent)));
    assert.ok(Math.abs(freqs[0] - 105.2) < 1.1 && Math.abs(freqs[1] - 118.7) < 1.2, `first modes ${freqs}`);
    t.diagnostic(`first modes of the 300° arc: ${freqs.join(' and ')} Hz`);
    assert.deepEqual(s.errors, []);
  });

  test('a new reply rewrites the bending table in place: the same rows, the reply\'s values, the picked mode marked', { skip: usingStub && 'needs the real physics' }, async () => {
    let replies;
    const s = await open({ setup: (page) => (replies = recordReplies(page)) });
    const { page } = s;
    const table = page.locator('table.modes');
    await table.locator('td.pick', { hasText: /^EL1$/ }).waitFor({ timeout: 60000 });
    await settled(s);
    await table.evaluate((t) => (t.dataset.kept = 'yes'));
    const shownRows = () =>
      table.locator('tbody tr').evaluateAll((rows) => rows.map((r) => [...r.children].map((td) => td.textContent)));
    const firstHz = [];
    for (const mm of [45, 120]) {
      await typeInto(page, 'longueur libre L', String(mm));
      await waitForUpdate(s.updates, (u) => u.params.length_mm === mm);
      await settled(s);
      const reply = await waitForUpdate(replies, (r) => r?.length_mm === mm);
      const rows = await shownRows();
      assert.equal(rows.length, reply.bending.length);
      reply.bending.forEach((row, i) => {
        // mode, nodes, note 1, tick, f₁ EB, f₁ Timo, f₁ EF, tick, f₂ EB, f₂ Timo, f₂ EF, gap, τ₁, τ₂
        const [name, nodes, note1, , f1, f1t, , , f2] = rows[i];
        assert.deepEqual([name, nodes, note1, f1, f1t, f2], [row.name, String(row.nodes), row.note1 ?? 'inaudible', row.f1.toFixed(1), row.f1t.toFixed(1), row.f2.toFixed(1)]);
      });
      firstHz.push(Number(rows[0][4]));
    }
    // A wire 120/45 times as long rings (45/120)² times as low.
    assert.ok(Math.abs(firstHz[1] / firstHz[0] - (45 / 120) ** 2) < 0.01, `EL1 at ${firstHz} Hz`);

    await table.locator('td.pick', { hasText: /^EL2$/ }).click();
    await waitForUpdate(s.updates, (u) => u.params.tune_mode === 1);
    await settled(s);
    assert.deepEqual(await table.locator('td.pick.selected').allInnerTexts(), ['EL2']);
    assert.equal(await page.locator('table.modes[data-kept="yes"]').count(), 1);
    assert.deepEqual(s.errors, []);
  });

  test('Bode ticks from 20 Hz to 10 kHz are labelled; plots keep their objects across cycles', async () => {
    let replies;
    const s = await open({
      setup: (page) => {
        replies = recordReplies(page);
        return recordCanvasTexts(page);
      },
    });
    const { page } = s;
    await showTab(page, 'Réponse en fréquence');
    const bode = shownPane(page, 'Réponse en fréquence');
    await bode.locator('.uplot').nth(1).waitFor();
    await nextFrames(page, 2);
    const ticks = await bode.locator('.uplot canvas').first().evaluate((c) => [...(c.drawnTexts ?? [])]);
    // Every 1, 2 and 5 of each decade that the response spans carries its label.
    // The replies' bodies are read apart from the page: wait for the first with Bode points.
    const points = (await waitForUpdate(replies, (r) => r?.bode?.points.length)).bode.points;
    const span = logTicks(10 ** points[0][0], 10 ** points.at(-1)[0]).map(logTickText);
    const expected = usingStub ? ['20', '50', '100', '200', '500', '1k', '2k', '5k', '10k'] : span;
    assert.ok(expected.length >= 3, `ticks expected over ${span}`);
    for (const label of expected) assert.ok(ticks.includes(label), `tick ${label} among ${ticks}`);

    // Once the model is solved, the Bode modes are final: the cycles below change no panel's key.
    await waitForUpdate(replies, (r) => r?.solving === false);
    await settled(s);
    await showTab(page, 'Réponse à la frappe');
    const marked = await page.$$eval('.pane .uplot canvas', (canvases) => canvases.map((c) => (c.dataset.kept = 'yes')).length);
    assert.ok(marked >= 3);
    await showTab(page, 'Accorder la longueur');
    for (const hz of [1700, 1750, 1790]) {
      await setTarget(page, hz);
      await waitForUpdate(s.updates, (u) => u.params.target_hz === hz);
    }
    await settled(s);
    await showTab(page, 'Réponse à la frappe');
    assert.equal(await page.locator('canvas[data-kept="yes"]').count(), marked);
    assert.deepEqual(s.errors, []);
  });

  test('unticking a mode removes its label from the next request and changes the Bode key; "aucun" and "tous"', async () => {
    const s = await open();
    const { page } = s;
    await settled(s);
    const from = s.updates.length;
    await page.getByRole('button', { name: 'Arc', exact: true }).click();
    await page.locator('table.modes td.pick', { hasText: '·' }).first().waitFor({ timeout: 60000 });
    // The arc's own labels come with its solution; those of a reply still solving are provisional.
    await waitForReply(s, (r, u) => u.params.form === 'Arc' && !r.solving && r.fe.length > 0, { from, timeout: 60000 });
    await settled(s);
    const labels = await page.locator('table.modes td.pick').allInnerTexts();
    const keyBefore = s.updates.at(-1).haveBode;

    await page.locator('table.modes td.tick input').first().uncheck();
    const unticked = await waitForUpdate(s.updates, (u) => u.params.excluded.includes(labels[0]));
    // The reply to that very request: one that came before it holds the old key.
    const reply = await waitForReply(s, (r, u) => u === unticked, { from: s.updates.indexOf(unticked) });
    await settled(s);
    assert.ok(reply.bode, 'the reply sends the Bode curves of the new key');
    assert.notEqual(reply.bode.key, keyBefore);
    assert.notEqual(reply.bode.key, unticked.haveBode);

    await page.getByRole('button', { name: 'aucun', exact: true }).click();
    const none = await waitForUpdate(s.updates, (u) => u.params.excluded.length === labels.length);
    assert.deepEqual([...none.params.excluded].sort(), [...labels].sort());
    await page.getByRole('button', { name: 'tous', exact: true }).click();
    await waitForUpdate(s.updates, (u) => u.params.excluded.length === 0, { from: s.updates.indexOf(none) + 1 });
    await settled(s);
    assert.ok(await page.locator('table.modes td.tick input').evaluateAll((inputs) => inputs.every((i) => i.checked)));
  });

  test('an invalid hexagon shows "Section invalide : …" alone in Properties, Modes and Tuning', async () => {
    const s = await open();
    const { page } = s;
    await showTab(page, 'Section');
    await page.locator('button.icon').nth(8).click();
    await typeInto(page, 'paire 1 : face +', '5');
    await waitForUpdate(s.updates, (u) => u.params.hex_d_plus[0] === 5);
    for (const tab of ['Modes de flexion', 'Accorder la longueur', 'Propriétés de la section']) {
      await showTab(page, tab);
      const pane = shownPane(page, tab);
      await pane.locator('.callout.error', { hasText: /^Section invalide : / }).waitFor();
      assert.equal(await pane.locator('table, .facts, canvas, button').count(), 0, tab);
    }
  });

  test('spectrum: "Écouter" plays; "Enregistrer WAV" shows the written file; a refused write shows in the alert colour', async () => {
    const s = await open();
    const { page } = s;
    await showTab(page, 'Son et spectre');
    const played = page.waitForResponse((r) => r.url().endsWith('/ipc/samples'));
    await page.getByRole('button', { name: 'Écouter', exact: true }).click();
    await played;

    const message = shownPane(page, 'Son et spectre').locator('.hint').first();
    const colour = () => message.evaluate((el) => getComputedStyle(el).color);
    await page.getByRole('button', { name: 'Enregistrer WAV' }).click();
    await page.waitForFunction(() => [...document.querySelectorAll('.pane .hint')].some((h) => h.textContent.endsWith('.wav')));
    const path = await message.innerText();
    assert.match(path, /vibrel-\d+Hz-\d+Hz\.wav$/);
    assert.ok(existsSync(path), `${path} was written`);
    unlinkSync(path);
    assert.equal(await colour(), 'rgb(154, 163, 178)');

    await page.route('**/ipc/save_wav', (route) => route.fulfill({ json: 'échec : Permission non accordée (os error 13)' }));
    await page.getByRole('button', { name: 'Enregistrer WAV' }).click();
    await page.waitForFunction(() => [...document.querySelectorAll('.pane .hint')].some((h) => h.textContent.startsWith('échec')));
    assert.equal(await colour(), 'rgb(255, 91, 108)');
  });

  test('milling on a curved vibrel: busy while the search runs, the page keeps updating, then a plan or its error', async () => {
    // The search's request is held until the page has shown that it keeps updating.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const s = await open({
      setup: (page) =>
        page.route('**/ipc/cut_plan', async (route) => {
          await held;
          await route.continue();
        }),
    });
    const { page } = s;
    await page.getByRole('button', { name: 'Arc', exact: true }).click();
    const search = page.getByRole('button', { name: 'Chercher où et combien fraiser' });
    await search.waitFor({ timeout: 60000 });
    await search.click();
    await page.getByRole('button', { name: 'calcul en cours…' }).waitFor();
    await setTarget(page, 1500);
    await waitForUpdate(s.updates, (u) => u.params.target_hz === 1500);
    await settled(s);
    assert.match(await page.locator('.pane', { hasText: 'cible :' }).innerText(), /cible : /);
    assert.ok(await page.getByRole('button', { name: 'calcul en cours…' }).isVisible());
    release();
    const outcome = page.locator('.facts .k', { hasText: 'milieu de la passe' }).or(page.locator('.callout.error', { hasText: /^\p{Lu}.*\.$/u }));
    await outcome.first().waitFor({ timeout: 120000 });
    await search.waitFor();

    await page.unroute('**/ipc/cut_plan');
    await page.route('**/ipc/cut_plan', (route) => route.fulfill({ status: 500, contentType: 'text/plain', body: 'pas de modes calculés' }));
    await search.click();
    await page.locator('.callout.error', { hasText: 'Pas de modes calculés.' }).waitFor();
    // The browser itself notes the refused request; nothing else may have failed.
    assert.deepEqual(s.errors.filter((e) => !e.includes('status of 500')), []);
  });

  test('"Appliquer L" writes the length only when the reply sent a finite one', async () => {
    let nullLength = true;
    const s = await open({
      setup: (page) =>
        page.route('**/ipc/update', async (route) => {
          const response = await route.fetch();
          const data = await response.json();
          if (nullLength && data.tuning) data.tuning.l_tim = null;
          await route.fulfill({ response, json: data });
        }),
    });
    const { page } = s;
    const apply = page.locator('button.primary', { hasText: 'Appliquer L' });
    await apply.waitFor();
    assert.equal(await apply.innerText(), 'Appliquer L = — mm');
    const length = s.updates.at(-1).params.length_mm;
    await apply.click();
    nullLength = false;
    await setTarget(page, 1700);
    const retargeted = await waitForUpdate(s.updates, (u) => u.params.target_hz === 1700);
    assert.equal(s.updates.at(-1).params.length_mm, length);
    // The length for the new target, from the reply to that request.
    const { tuning } = await waitForReply(s, (r, u) => u === retargeted, { from: s.updates.indexOf(retargeted) });
    await settled(s);
    const lTim = tuning.l_tim;
    await page.locator('button.primary', { hasText: `Appliquer L = ${lTim.toFixed(3)} mm` }).click();
    await waitForUpdate(s.updates, (u) => u.params.length_mm === lTim);
  });

  test('a window with every result panel filled, kept as screenshots', async () => {
    const s = await open({ cycles: 2 });
    const { page } = s;
    await page.screenshot({ path: artifactPath('results-first-tabs.png') });
    for (const tab of ['Propriétés de la section', 'Réponse à la frappe', 'Mouvement [mm]']) await showTab(page, tab);
    await nextFrames(page, 3);
    await page.screenshot({ path: artifactPath('results-second-tabs.png') });
    await showTab(page, 'Ondes');
    await shownPane(page, 'Ondes').locator('.mode-chip').first().waitFor();
    await nextFrames(page, 3);
    await page.screenshot({ path: artifactPath('results-waves.png') });
    await showTab(page, 'Réponse en fréquence');
    await page.locator('.pane .uplot').nth(1).waitFor();
    await nextFrames(page, 3);
    await page.screenshot({ path: artifactPath('results-bode.png') });
    assert.deepEqual(s.errors, []);
  });

  test('the straight table shows every column in the default layout, and its cells take the sheet\'s faces', { skip: usingStub && 'needs the real physics' }, async () => {
    let replies;
    const s = await open({ setup: (page) => (replies = recordReplies(page)) });
    await waitForUpdate(replies, (r) => r?.solving === false, { timeout: 60000 });
    await settled(s);
    const frame = s.page.locator('.table-scroll').first();
    const [inner, outer] = await frame.evaluate((e) => [e.scrollWidth, e.clientWidth]);
    assert.ok(inner <= outer, `the table is ${inner} px wide in a frame of ${outer} px`);
    const face = (selector) => s.page.locator(selector).first().evaluate((e) => getComputedStyle(e).fontFamily);
    assert.match(await face('table.modes th'), /JetBrains Mono/);
    assert.match(await face('table.modes td.num'), /JetBrains Mono/);
    assert.match(await face('table.modes td.pick'), /Space Grotesk/);
    assert.equal(await shownPane(s.page, 'Modes').locator('.hint').evaluate((e) => getComputedStyle(e).color), 'rgb(94, 103, 117)');
  });

  test('while a form switch is solved, the results shown are marked as not yet current', { skip: usingStub && 'needs the real physics' }, async () => {
    const s = await open();
    await waitForReply(s, (r) => !r.solving, { timeout: 60000 });
    await settled(s);
    const modes = () => shownPane(s.page, 'Modes');
    assert.equal(await modes().evaluate((e) => e.classList.contains('stale')), false);

    const from = s.updates.length;
    // At once, before any reply: the straight vibrel's modes stand under the
    // new title, dimmed. The click and the look are one task of the page's
    // thread, so that no reply comes between them on a slow machine.
    const atOnce = await s.page.evaluate(() => {
      [...document.querySelectorAll('#bar button')].find((b) => b.textContent.trim() === 'Arc').click();
      const tab = [...document.querySelectorAll('.dv-tab.dv-active-tab')].find((t) => t.textContent.includes('Modes'));
      const pane = tab.closest('.dv-groupview').querySelector('.pane');
      const note = pane.querySelector('.stale-note');
      return { curvedTitle: tab.textContent.includes('Modes EF'), stale: pane.classList.contains('stale'), note: note.textContent, noteShown: !note.hidden };
    });
    assert.deepEqual(atOnce, { curvedTitle: true, stale: true, note: 'calcul en cours…', noteShown: true });
    const solving = await waitForReply(s, (r, u) => u.params.form === 'Arc' && r.solving, { from });
    assert.ok(solving, 'the arc is solved after its first reply');
    await waitForReply(s, (r, u) => u.params.form === 'Arc' && !r.solving, { from, timeout: 60000 });
    await settled(s);
    assert.equal(await modes().evaluate((e) => e.classList.contains('stale')), false);
    assert.equal(await modes().locator('.stale-note').isVisible(), false);
    assert.ok(await modes().locator('td.pick', { hasText: /plan xy|selon z/ }).first().isVisible());
    assert.deepEqual(s.errors, []);
  });

  test('an absurd length or target prints no infinite number and no note beyond hearing', { skip: usingStub && 'needs the real physics' }, async () => {
    const s = await open();
    await showTab(s.page, 'Longueur, matière');
    await typeInto(s.page, 'longueur libre L', '1e308');
    await waitForUpdate(s.updates, (u) => u.params.length_mm === 1e308);
    await setTarget(s.page, '1e308');
    await waitForUpdate(s.updates, (u) => u.params.target_hz === 1e308);
    await settled(s);
    await nextFrames(s.page, 3);
    const text = await s.page.locator('#app').innerText();
    assert.doesNotMatch(text, /-?inf\b|Infinity|NaN/);
    // No note name with an octave of three digits or more.
    assert.doesNotMatch(text, /(do|ré|mi|fa|sol|la|si)#?-?\d{3,}/);
    assert.ok((await shownPane(s.page, 'Modes').locator('td.faint', { hasText: 'inaudible' }).count()) > 0);
    assert.match(await s.page.locator('.sub', { hasText: 'cible :' }).innerText(), /cible : inaudible/);
    // Every readout writes such values in the page's exponent form, never in JavaScript's own ("1e+308").
    assert.equal(await s.page.locator('#bar .readout .small', { hasText: 'cible' }).innerText(), 'sous la cible 1.00e+308 Hz');
    const everywhere = [text, ...(await everyPanelText(s.page))].join('\n');
    assert.doesNotMatch(everywhere, /(^|[^.\d])\d+e\+\d/m);
    assert.match(everywhere, /longueur développée\s+1\.00e\+308 mm/);
    assert.deepEqual(s.errors, []);
  });

  for (const locale of ['en-US', 'fr-FR']) {
    test(`plot ticks and hover readouts use the page's number format under ${locale}`, async () => {
      const s = await open({ locale, setup: recordCanvasTexts });
      const spectrum = shownPane(s.page, 'Son et spectre');
      await spectrum.locator('.uplot').nth(1).waitFor();
      await nextFrames(s.page, 2);
      // The painted texts but the axis titles ("t [s]").
      const painted = await spectrum.locator('.uplot canvas').evaluateAll((cs) => cs.flatMap((c) => [...(c.drawnTexts ?? [])]));
      const ticks = painted.filter((t) => !/[a-z]/i.test(t));
      for (const tick of ticks) assert.match(tick, /^-?\d+(\.\d+)?$/, `tick "${tick}" among ${ticks}`);
      assert.ok(ticks.some((t) => Number(t) >= 1000), `a frequency tick of 1000 Hz or more among ${ticks}`);
      assert.ok(ticks.some((t) => /^\d\.\d+$/.test(t)), `a time tick with decimals among ${ticks}`);
      const plot = spectrum.locator('.uplot').first();
      const box = await plot.locator('.u-over').boundingBox();
      await s.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      assert.match(await spectrum.locator('.hover').first().innerText(), /^\d+\.\d Hz · -?\d+\.\d dB$/);
    });
  }

  test('every motion band shows a scale, the axial one of a straight wire flat on the others\' and no "-0" tick', { skip: usingStub && 'needs the real physics' }, async () => {
    const s = await open({ setup: recordCanvasTexts });
    await showTab(s.page, 'Mouvement [mm]');
    const motion = shownPane(s.page, 'Mouvement');
    await motion.locator('.uplot').nth(2).waitFor();
    await nextFrames(s.page, 2);
    // A plot paints its x ticks, then the y label and the y ticks.
    const lastDrawOf = (i) => motion.locator('.uplot').nth(i).locator('canvas').evaluate((c) => c.lastDraw ?? []);
    for (const [i, letter] of ['x', 'y', 'z'].entries()) {
      const texts = await lastDrawOf(i);
      const label = texts.indexOf(`${letter} [mm]`);
      assert.ok(label >= 0, `${letter}: its label among ${texts}`);
      const yTicks = texts.slice(label + 1);
      for (const tick of texts) assert.doesNotMatch(tick, /^[-−]0(\.0*)?$/, `${letter}: tick "${tick}" among ${texts}`);
      // The zero line alone would leave the amplitude unreadable.
      assert.ok(yTicks.length >= 3 && yTicks.some((t) => Number(t) !== 0), `${letter}: a scale, not ${yTicks}`);
    }
    assert.ok(await motion.locator('.hint', { hasText: 'x : négligeable devant les autres directions' }).isVisible());
    assert.equal(await motion.locator('.hint', { hasText: 'y : négligeable' }).isVisible(), false);
    assert.deepEqual(s.errors, []);
  });

  test('the motion plots\' tick texts keep clear of their axis labels, and the three plots stay aligned', { skip: usingStub && 'needs the real physics' }, async () => {
    const s = await open({ setup: recordCanvasTexts });
    const { page } = s;
    const seen = [];
    // The default strike, then the lightest, which moves the wire by thousandths of a millimetre.
    assert.equal(s.updates.at(-1).params.impulse_mns, 0.02);
    for (const impulse of [0.02, 0.001]) {
      if (impulse !== 0.02) {
        await showTab(page, 'Frappe');
        await typeInto(page, 'impulsion du marteau', String(impulse));
        await waitForUpdate(s.updates, (u) => u.params.impulse_mns === impulse);
      }
      await settled(s);
      await showTab(page, 'Mouvement [mm]');
      const plots = shownPane(page, 'Mouvement').locator('.uplot');
      await plots.nth(2).waitFor();
      await nextFrames(page, 2);
      for (const i of [0, 1, 2]) {
        const edges = await plots.nth(i).locator('canvas').evaluate((c) => c.tickEdges ?? []);
        assert.ok(edges.length >= 3, `plot ${i}: ${JSON.stringify(edges)}`);
        for (const [tick, left] of edges) assert.ok(left >= LABEL_COLUMN - 0.5, `plot ${i} at ${impulse} mN·s: "${tick}" starts at ${left} px, in the label's column`);
        seen.push(...edges.map(([tick]) => tick));
      }
      const lefts = await plots.locator('.u-over').evaluateAll((overs) => overs.map((o) => o.getBoundingClientRect().left));
      assert.equal(new Set(lefts).size, 1, `plotting areas at ${lefts}`);
    }
    // The wide texts of small amplitudes were among them.
    assert.ok(seen.some((tick) => tick.length >= 6), `ticks ${[...new Set(seen)]}`);
  });

  test('with no mode to come, Bode, Motion and Waves say why in the words of the form and of the modes table', { skip: usingStub && 'needs the real physics' }, async () => {
    let replies;
    const s = await open({ setup: (page) => (replies = recordReplies(page)) });
    const { page } = s;
    const saysWhy = async (words, tabs = ['Réponse en fréquence', 'Mouvement [mm]', 'Ondes']) => {
      for (const tab of tabs) {
        await showTab(page, tab);
        const pane = shownPane(page, tab);
        assert.deepEqual(await pane.locator('.callout.error').allInnerTexts(), [words], tab);
        assert.doesNotMatch(await pane.innerText(), /en cours/, tab);
      }
    };
    await page.getByRole('button', { name: 'Spirale', exact: true }).click();
    await showTab(page, 'Forme');
    await typeInto(page, 'rayon au talon', '5');
    await typeInto(page, 'pas radial par tour', '-10');
    await waitForUpdate(replies, (r) => r?.curve_valid === false && !r.solving, { timeout: 60000 });
    await settled(s);
    const invalid = 'Forme invalide : le rayon devient nul ou négatif. Réduire le pas ou augmenter le rayon.';
    await saysWhy(invalid);
    // The modes table of a curved form too.
    await saysWhy(invalid, [(await page.locator('.dv-tab', { hasText: 'Modes EF' }).innerText()).trim()]);

    // A length no solve can take: the solve fails and nothing is being solved.
    await page.getByRole('button', { name: 'Droit', exact: true }).click();
    await showTab(page, 'Longueur, matière');
    const from = replies.length;
    await typeInto(page, 'longueur libre L', '1e308');
    await waitForUpdate(replies, (r) => r?.length_mm === 1e308 && !r.solving && r.fe.length === 0, { from, timeout: 60000 });
    await settled(s);
    await saysWhy('Pas de modes : forme invalide ou calcul impossible.');
    assert.deepEqual(s.errors, []);
  });

  test('a response without points says why: no mode counted, or a point of strike on a support', { skip: usingStub && 'needs the real physics' }, async () => {
    let replies;
    const s = await open({ setup: (page) => (replies = recordReplies(page)) });
    const { page } = s;
    const bodeSays = async () => {
      await showTab(page, 'Réponse en fréquence');
      const pane = shownPane(page, 'Réponse en fréquence');
      return { line: await pane.locator('.muted').allInnerTexts(), plots: await pane.locator('.uplot').count() };
    };
    const solved = async (from, which) => {
      await waitForUpdate(replies, (r) => r?.solving === false && r.fe.length > 0 && which(r), { from, timeout: 60000 });
      await settled(s);
    };
    let from = replies.length;
    await page.getByRole('button', { name: 'Arc', exact: true }).click();
    await solved(from, (r) => r.fe[0].family === 'plan xy' || r.fe[0].family === 'selon z');
    // Struck at its free tip, the default.
    assert.equal(s.updates.at(-1).params.strike_pos, 1);
    from = s.updates.length;
    await page.getByRole('button', { name: 'aucun', exact: true }).click();
    await waitForUpdate(s.updates, (u) => u.params.excluded.length > 0, { from });
    await settled(s);
    assert.deepEqual(await bodeSays(), { line: ['Aucun mode compté : cocher des modes dans le tableau des modes.'], plots: 0 });
    // Every update before "aucun" counted all modes: only the requests after it tell.
    from = s.updates.length;
    await page.getByRole('button', { name: 'tous', exact: true }).click();
    await waitForUpdate(s.updates, (u) => u.params.excluded.length === 0, { from });
    await settled(s);
    assert.deepEqual(await bodeSays(), { line: [], plots: 2 });
    // Clamped at the tip as well: the point of strike is the support.
    await showTab(page, 'Longueur, matière');
    from = replies.length;
    await page.locator('select').nth(0).selectOption({ index: 1 });
    await waitForUpdate(s.updates, (u) => u.params.fixation === 1);
    await solved(from, (r) => r.fixation_abbr === 'EE');
    assert.deepEqual(await bodeSays(), { line: ['Le point de frappe est sur un appui : il ne bouge pas.'], plots: 0 });
    assert.deepEqual(s.errors, []);
  });

  test('Waves chips give two significant digits, the zeros that count kept', { skip: usingStub && 'needs the real physics' }, async () => {
    let replies;
    const s = await open({ setup: (page) => (replies = recordReplies(page)) });
    const { page } = s;
    const reply = await waitForUpdate(replies, (r) => r?.solving === false && r.fe.length > 0, { timeout: 60000 });
    await settled(s);
    await showTab(page, 'Ondes');
    const chips = shownPane(page, 'Ondes').locator('.mode-chip');
    await chips.first().waitFor();
    const freqOf = new Map(reply.fe.map((row) => [row.label, row.freq]));
    const first = await chips.first().innerText();
    // Two significant digits as JavaScript writes them, below 100 where it writes no exponent.
    const twoDigits = (x) => (x < 100 ? x.toPrecision(2) : String(Number(x.toPrecision(2))));
    // Speeds at which the first chip turns 1.02 and 0.1046 times per second.
    const labelOf = (chip) => chip.split(' · ').slice(0, -2).join(' · ');
    for (const turns of [1.02, 0.1046]) {
      const speed = (turns / freqOf.get(labelOf(first))).toPrecision(4);
      const from = s.updates.length;
      await typeInto(page, 'vitesse de rotation', speed);
      // The slider's change asks for a cycle; the chips are written at its end.
      await waitForUpdate(s.updates, () => true, { from });
      await settled(s);
      const texts = await chips.allInnerTexts();
      assert.ok(texts.length > 1, `${texts}`);
      for (const text of texts) {
        const freq = freqOf.get(labelOf(text));
        assert.equal(text, `${labelOf(text)} · ${freq.toFixed(1)} Hz · ${twoDigits(freq * Number(speed))} tr/s`);
      }
      assert.equal(texts[0].split(' · ').at(-1), turns === 1.02 ? '1.0 tr/s' : '0.10 tr/s');
    }
    assert.deepEqual(s.errors, []);
  });
});
