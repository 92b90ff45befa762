// The STEP import dialogs against the real back end, the files chosen through
// the host's test dialogs: wire curves ticked and joined, a solid's vibrel
// picked, and what the dialogs must not let through (markup from the file,
// keys to the page behind).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { artifactPath, scriptDialogs, usingStub, waitForUpdate } from '../support/host.js';
import { browserSuite } from '../support/suite.js';

const testdata = fileURLToPath(new URL('../../../physics/step/testdata/', import.meta.url));
const TANGENT_WIRE = `${testdata}tangent_wire_ap214_mm.step`;
const HEEL_BAR = `${testdata}rect_bar_heel_nopcurve_ap214_mm.step`;

const importButton = (page) => page.locator('#bar button[data-form="Imported"]');
const dialog = (page) => page.locator('#importer');
const factValue = (page, key) => dialog(page).locator('.facts .k', { hasText: key }).locator('xpath=following-sibling::div[1]').innerText();
const row = (page, id) => dialog(page).locator('table.curves tbody tr', { has: page.locator('td.id', { hasText: new RegExp(`^#${id}$`) }) });
const attr = (locator, name) => locator.getAttribute(name);

/** The `ids` of every `join_step` request, in order. */
function recordJoins(page) {
  const joins = [];
  page.on('request', (r) => r.url().endsWith('/ipc/join_step') && joins.push(JSON.parse(r.postData()).ids));
  return joins;
}

/** The page's errors, but for the browser's own line on each refused command. */
const pageErrors = (s) => s.errors.filter((e) => !e.includes('status of 400'));

/** Waits until the dialog's latest join has been answered and drawn. */
const joined = (page, ids) => page.locator('#importer .facts .v', { hasText: new RegExp(`^${ids.map((id) => `#${id}`).join(' \\+ ')}$`) }).waitFor();

browserSuite('STEP import dialogs', (open, host) => {
  const skip = usingStub && 'needs the real back end';

  test('wire curves: proposals, ticking in order, the joined line with its heel, tip and profile, then "Importer"', { skip }, async () => {
    const s = await open();
    const { page } = s;
    const joins = recordJoins(page);
    await scriptDialogs(host(), [TANGENT_WIRE]);
    await importButton(page).click();
    await dialog(page).locator('.file').waitFor();
    assert.equal(
      await dialog(page).locator('.file').innerText(),
      'tangent_wire_ap214_mm.step · 3 courbes · cocher les courbes qui forment la ligne moyenne du vibrel',
    );
    const proposals = dialog(page).locator('.choices button');
    assert.deepEqual(await proposals.allInnerTexts(), [
      'Vibrel 1 · #31 · 60.0 mm',
      'Vibrel 2 · #23 · 47.1 mm',
      'Vibrel 3 · #16 · 40.0 mm',
      'Bout à bout · #16 + #23 + #31 · 147.1 mm',
    ]);
    // The first proposal is chosen and joined at once.
    await joined(page, [31]);
    assert.deepEqual(await proposals.evaluateAll((els) => els.map((el) => el.classList.contains('selected'))), [true, false, false, false]);

    await proposals.nth(3).click();
    await joined(page, [16, 23, 31]);
    assert.equal(await factValue(page, 'longueur développée'), '147.12 mm');
    assert.equal(await factValue(page, 'talon'), '0.00 ; 0.00 ; 0.00 mm');
    assert.equal(await factValue(page, 'bout'), '70.00 ; 90.00 ; 0.00 mm');
    const heel = dialog(page).locator('circle.heel');
    const tip = dialog(page).locator('rect.tip');
    assert.deepEqual([Number(await attr(heel, 'cx')), Number(await attr(heel, 'cy'))], [0, 0]);
    const m = 0.04 * 90;
    assert.deepEqual([Number(await attr(tip, 'x')), Number(await attr(tip, 'y'))], [70 - m / 4, -90 - m / 4]);
    // A flat line: its profile runs along height 95 of 100.
    const profile = (await attr(dialog(page).locator('polyline.profile'), 'points')).split(' ');
    assert.ok(profile.every((p) => p.endsWith(',95.0000')), 'flat profile');
    assert.equal(profile.at(-1), '1000.0000,95.0000');
    assert.deepEqual(await dialog(page).locator('.sidebox .axis').allInnerTexts(), ['z de 0.00 à 0.00 mm', '0 à 147.1 mm depuis le talon']);

    // Unticking every curve: no line, no markers, nothing to import.
    for (const id of [16, 23, 31]) await row(page, id).locator('input').uncheck();
    await dialog(page).locator('.callout.error', { hasText: 'Aucune courbe choisie.' }).waitFor();
    assert.ok(await dialog(page).getByRole('button', { name: 'Importer', exact: true }).isDisabled());
    assert.ok(await dialog(page).getByRole('button', { name: 'Inverser talon et bout' }).isDisabled());
    assert.equal(await heel.evaluate((el) => getComputedStyle(el).display), 'none');
    assert.deepEqual(await dialog(page).locator('.sidebox .axis').allInnerTexts(), ['', '']);
    assert.equal(await dialog(page).locator('.facts').count(), 0);

    // Ticked 31 then 23 (the row or the line), they join in that order; 31
    // unticked and ticked again comes after 23.
    await row(page, 31).locator('td.id').click();
    await dialog(page).locator('polyline.hit').nth(1).dispatchEvent('click');
    await joined(page, [31, 23]);
    await row(page, 31).locator('input').uncheck();
    await row(page, 31).locator('input').check();
    await joined(page, [23, 31]);
    assert.deepEqual(joins.slice(-4), [[31], [31, 23], [23], [23, 31]]);
    assert.equal(await dialog(page).locator('.choices button.selected').count(), 0);

    // A gap's refusal, as a sentence; nothing to import meanwhile.
    await row(page, 31).locator('input').uncheck();
    await row(page, 16).locator('input').check();
    await joined(page, [23, 16]);
    await row(page, 23).locator('input').uncheck();
    await row(page, 31).locator('input').check();
    await dialog(page)
      .locator('.callout.error', { hasText: '#31 ne se raccorde pas aux autres courbes choisies (écart de plus de 0.02 mm).' })
      .waitFor();
    assert.ok(await dialog(page).getByRole('button', { name: 'Importer', exact: true }).isDisabled());

    await proposals.nth(3).click();
    await joined(page, [16, 23, 31]);
    await page.screenshot({ path: artifactPath('import-wire-curves.png') });
    const from = s.updates.length;
    await dialog(page).getByRole('button', { name: 'Importer', exact: true }).click();
    assert.equal(await dialog(page).count(), 0);
    const sent = await waitForUpdate(s.updates, (u) => u.params.form === 'Imported', { from });
    assert.equal(sent.params.imported_from, 'tangent_wire_ap214_mm.step, #16 + #23 + #31');
    assert.equal(sent.params.imported.length, 296);
    assert.deepEqual(sent.params.imported[0], [0, 0, 0]);
    assert.equal(sent.params.import_scale, 1);
    assert.deepEqual(pageErrors(s), []);
  });

  test('a stale join reply is dropped: the later choice is shown, whichever reply arrives last', { skip }, async () => {
    const s = await open();
    const { page } = s;
    await scriptDialogs(host(), [TANGENT_WIRE]);
    await importButton(page).click();
    await joined(page, [31]);
    let delayed = true;
    await page.route('**/ipc/join_step', async (route) => {
      const response = await route.fetch();
      if (delayed) {
        delayed = false;
        await new Promise((r) => setTimeout(r, 800));
      }
      await route.fulfill({ response });
    });
    await row(page, 23).locator('input').check(); // [31, 23], answered late
    await row(page, 16).locator('input').check(); // [31, 23, 16], answered at once
    await joined(page, [31, 23, 16]);
    await new Promise((r) => setTimeout(r, 1200));
    assert.equal(await dialog(page).locator('.facts .v').first().innerText(), '#31 + #23 + #16');
    // Grown from #31 backwards through #23 and #16: the heel is #16's free end.
    assert.equal(await factValue(page, 'talon'), '0.00 ; 0.00 ; 0.00 mm');
    await dialog(page).getByRole('button', { name: 'Inverser talon et bout' }).click();
    await dialog(page).locator('.facts .v', { hasText: /^70\.00 ; 90\.00 ; 0\.00 mm$/ }).first().waitFor();
    assert.equal(await factValue(page, 'talon'), '70.00 ; 90.00 ; 0.00 mm');
    assert.deepEqual(s.errors, []);
  });

  test('a solid of revolution: one vibrel and its dashed support; importing sets the section and the results follow the bent bar', { skip }, async () => {
    const s = await open();
    const { page } = s;
    // Each update reply with the parameters it was asked for: the default arc
    // (15 mm, 300°) is as long as the bar, so the length alone can't tell them apart.
    const replies = [];
    page.on('response', async (r) => {
      if (new URL(r.url()).pathname !== '/ipc/update') return;
      const reply = await r.json().catch(() => null);
      if (reply) replies.push({ params: JSON.parse(r.request().postData()).params, reply });
    });
    await scriptDialogs(host(), [HEEL_BAR]);
    await importButton(page).click();
    await dialog(page).locator('.file').waitFor();
    assert.equal(
      await dialog(page).locator('.file').innerText(),
      'rect_bar_heel_nopcurve_ap214_mm.step · solide de révolution · 1 vibrel · choisir celui à importer, avec sa section',
    );
    assert.equal(await dialog(page).locator('polyline.curve').count(), 2);
    assert.equal(await dialog(page).locator('polyline.curve.corner').count(), 1);
    assert.equal(await dialog(page).locator('polyline.hit').count(), 1);
    const vibrel = dialog(page).locator('.choices button');
    assert.equal(await vibrel.innerText(), 'Vibrel 1 · rayon 50.00 mm · 90.0° · 78.5 mm');
    // Held by the heel block at 90°: the heel is drawn there, at (0, −50).
    const heel = dialog(page).locator('circle.heel');
    const heelAt = async () => [Number(await attr(heel, 'cx')), Number(await attr(heel, 'cy'))].map((v) => Math.round(v * 1e6) / 1e6);
    assert.deepEqual(await heelAt(), [0, -50]);
    await dialog(page).getByRole('button', { name: 'Inverser talon et bout' }).click();
    assert.deepEqual(await heelAt(), [50, 0]);
    await vibrel.click();
    assert.deepEqual(await heelAt(), [0, -50]);
    assert.equal(await factValue(page, 'section, selon'), '4.00 × 4.00 mm');
    assert.equal(await factValue(page, 'longueur développée'), '78.54 mm');
    await page.screenshot({ path: artifactPath('import-solid.png') });

    const from = s.updates.length;
    await dialog(page).getByRole('button', { name: 'Importer', exact: true }).click();
    const sent = await waitForUpdate(s.updates, (u) => u.params.form === 'Imported', { from });
    assert.equal(sent.params.shape, 'Imported');
    assert.equal(sent.params.section_angle_deg, 0);
    assert.equal(sent.params.section_from, 'rect_bar_heel_nopcurve_ap214_mm.step, vibrel 1');
    assert.equal(sent.params.section_pts.length, 4);
    assert.equal(sent.params.imported.length, 159);

    // The same bar built by the program's own arc rings at the same frequencies.
    const solved = async (predicate) => {
      const start = Date.now();
      for (;;) {
        const found = replies.findLast(({ params, reply }) => predicate(params) && !reply.solving && reply.fe.length >= 2);
        if (found) return found.reply.fe.slice(0, 2).map((row) => row.freq);
        if (Date.now() - start > 60000) throw new Error('no solved reply');
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    const imported = await solved((p) => p.form === 'Imported');
    await page.locator('table.modes td.pick').first().waitFor({ timeout: 60000 });
    await page.getByRole('button', { name: 'Arc', exact: true }).click();
    await page.locator('.dv-tab', { hasText: 'Section' }).first().click();
    await page.locator('button.icon').nth(5).click();
    for (const [label, value] of [['b selon x', '4'], ['h selon y', '4']]) {
      const box = page.locator('.field', { has: page.locator('.sub', { hasText: label }) }).locator('input.num');
      await box.fill(value);
      await box.press('Enter');
    }
    await page.locator('.dv-tab', { hasText: 'Forme' }).first().click();
    for (const [label, value] of [['rayon', '50'], ['angle enroulé', '90']]) {
      const box = page.locator('.field', { has: page.locator('.sub', { hasText: new RegExp(`^${label}`) }) }).locator('input.num').first();
      await box.fill(value);
      await box.press('Enter');
    }
    const arc = await solved((p) => p.form === 'Arc' && p.shape === 'Rectangle' && p.rect.join() === '4,4' && p.arc_radius_mm === 50 && p.arc_angle_deg === 90);
    for (let i = 0; i < 2; i += 1) assert.ok(Math.abs(imported[i] / arc[i] - 1) < 0.01, `mode ${i + 1}: ${imported[i]} Hz imported, ${arc[i]} Hz as an arc`);
    assert.deepEqual(s.errors, []);
  });

  test('texts from the file stay text: a name made of markup shows as it is, in the dialog and in the error card', { skip }, async () => {
    const s = await open();
    const { page } = s;
    let alerted = false;
    page.on('dialog', (d) => {
      alerted = true;
      d.dismiss();
    });
    const folder = mkdtempSync(`${tmpdir()}/vibrel-import-`);
    const name = '<img src=x onerror=alert(1)>.step';
    copyFileSync(TANGENT_WIRE, `${folder}/${name}`);
    await scriptDialogs(host(), [`${folder}/${name}`]);
    await importButton(page).click();
    await dialog(page).locator('.file', { hasText: name }).waitFor();
    assert.equal(await dialog(page).locator('img').count(), 0);
    await page.keyboard.press('Escape');

    const note = `${folder}/<b>notes.step`;
    writeFileSync(note, 'Ceci n\'est pas une géométrie.\n');
    await scriptDialogs(host(), [note]);
    await importButton(page).click();
    const card = dialog(page).locator('.card.small');
    await card.waitFor();
    assert.match(await card.locator('.callout.error').innerText(), /^<b>notes\.step : ce n'est pas un fichier STEP \(ISO 10303-21\), ni vibrel tourné/);
    assert.equal(await dialog(page).locator('b').count(), 0);
    await card.getByRole('button', { name: 'Fermer' }).click();
    assert.equal(await dialog(page).count(), 0);
    assert.equal(alerted, false);
    assert.deepEqual(pageErrors(s), []);
  });

  test('the dialog keeps the keyboard: Space and F1 reach nothing behind it, Escape cancels; its tooltip shows above it', { skip }, async () => {
    const s = await open();
    const { page } = s;
    await scriptDialogs(host(), [TANGENT_WIRE]);
    await importButton(page).click();
    await joined(page, [31]);
    const before = s.commands.length;
    await page.keyboard.press('Space');
    await page.keyboard.press('F1');
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(s.commands.slice(before).filter((c) => c === 'samples' || c === 'open_manual'), []);

    await dialog(page).getByRole('button', { name: 'Inverser talon et bout' }).hover();
    const tooltip = page.locator('#tooltip');
    assert.equal(await tooltip.innerText(), 'Le talon est le bout tenu ; le rond le montre sur le dessin');
    const [tipLayer, dialogLayer] = await page.evaluate(() =>
      ['tooltip', 'importer'].map((id) => Number(getComputedStyle(document.getElementById(id)).zIndex)),
    );
    assert.ok(tipLayer > dialogLayer, `tooltip at ${tipLayer}, dialog at ${dialogLayer}`);

    const from = s.updates.length;
    await page.keyboard.press('Escape');
    assert.equal(await dialog(page).count(), 0);
    assert.equal(await tooltip.evaluate((el) => el.classList.contains('shown')), false);
    // Cancelled: the form stays, and the keys reach the page again.
    const strikes = s.commands.length;
    await page.keyboard.press('Space');
    for (let i = 0; i < 100 && !s.commands.slice(strikes).includes('samples'); i += 1) await new Promise((r) => setTimeout(r, 50));
    assert.ok(s.commands.slice(strikes).includes('samples'), 'Space strikes once the dialog is closed');
    assert.ok(s.updates.slice(from).every((u) => u.params.form !== 'Imported'));

    // A cancelled file dialog opens nothing.
    await scriptDialogs(host(), [null]);
    const answered = page.waitForResponse((r) => r.url().endsWith('/ipc/open_step'));
    await importButton(page).click();
    await answered;
    assert.equal(await dialog(page).count(), 0);
    assert.deepEqual(s.errors, []);
  });
});
