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
import { arcSpan, segmentChain, stepFile, threeSpanCircle, writeStep } from '../support/step-files.js';
import { browserSuite } from '../support/suite.js';
import { readCount, recordReadReplies, waitForReads } from '../support/read-replies.js';
import { waitFor } from '../support/desktop.js';

const testdata = fileURLToPath(new URL('../../../physics/step/testdata/', import.meta.url));
const TANGENT_WIRE = `${testdata}tangent_wire_ap214_mm.step`;
const HEEL_BAR = `${testdata}rect_bar_heel_nopcurve_ap214_mm.step`;

const importButton = (page) => page.locator('#bar button[data-form="Imported"]');
const dialog = (page) => page.locator('#importer');
const factCell = (page, key) => dialog(page).locator('.facts .k', { hasText: key }).locator('xpath=following-sibling::div[1]');
const factValue = (page, key) => factCell(page, key).innerText();
/** Waits until the facts row `key` shows `value`, whatever it showed before. */
const factShown = (page, key, value) =>
  factCell(page, key).filter({ hasText: new RegExp(`^${value.replace(/[.*+?^$()[\]{}|\\]/g, '\\$&')}$`) }).waitFor();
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

/** A 120-degree arc of radius 50 mm, one rational span trimmed by its parameters, as CAD programs write arcs. */
function arcFile() {
  const file = stepFile();
  const arc = file.member(file.trimmed(arcSpan(file, [0, 0, 0], 50, 0, (2 * Math.PI) / 3), 0, (2 * Math.PI) / 3));
  return { path: writeStep('arc120.step', file), arc };
}

/** The same arc, a circle of radius 30 mm in three spans, and a polyline with a corner of 3 degrees. */
function arcsFile() {
  const file = stepFile();
  const arc = file.member(file.trimmed(arcSpan(file, [0, 0, 0], 50, 0, (2 * Math.PI) / 3), 0, (2 * Math.PI) / 3));
  const circle = file.member(threeSpanCircle(file, [120, 0, 5], 30));
  const bend = Math.tan((3 * Math.PI) / 180);
  const corner = file.member(file.polyline([[0, -80, 0], [40, -80, 0], [80, -80 + 40 * bend, 0]]));
  return { path: writeStep('arcs.step', file), arc, circle, corner };
}

/** One tangent chain of `count` segments turning `turnDeg` each, the i-th 2.003 + i/100 mm long; their ids in order. */
const chainLength = (i) => 2.003 + i / 100;
function chainFile(count, turnDeg) {
  const file = stepFile();
  const ids = segmentChain(file, count, turnDeg, chainLength);
  return { path: writeStep(`chain${count}.step`, file), ids };
}

/** Where on the page a point of the top view is drawn. */
async function onPage(page, [x, y]) {
  return dialog(page)
    .locator('svg.top')
    .evaluate((svg, p) => {
      const at = new DOMPoint(p[0], p[1]).matrixTransform(svg.getScreenCTM());
      return [at.x, at.y];
    }, [x, y]);
}

/** The colour of the page's pixel at (x, y), as "rgb(r, g, b)". */
async function pixel(page, [x, y]) {
  const png = (await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } })).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(1, 1);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const [r, g, b] = ctx.getImageData(0, 0, 1, 1).data;
    return `rgb(${r}, ${g}, ${b})`;
  }, png);
}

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
    const s = await open({ setup: (page) => page.addInitScript(recordReadReplies) });
    const { page } = s;
    await scriptDialogs(host(), [TANGENT_WIRE]);
    await importButton(page).click();
    await joined(page, [31]);
    // The first join asked from here on is answered only once the later one is shown.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    let first = true;
    await page.route('**/ipc/join_step', async (route) => {
      const response = await route.fetch();
      if (first) {
        first = false;
        await held;
      }
      await route.fulfill({ response });
    });
    await row(page, 23).locator('input').check(); // [31, 23], answered late
    await row(page, 16).locator('input').check(); // [31, 23, 16], answered at once
    await joined(page, [31, 23, 16]);
    const read = await readCount(page, 'join_step');
    release();
    await waitForReads(page, 'join_step', read + 1);
    assert.equal(await dialog(page).locator('.facts .v').first().innerText(), '#31 + #23 + #16');
    // Grown from #31 backwards through #23 and #16: the heel is #16's free end.
    assert.equal(await factValue(page, 'talon'), '0.00 ; 0.00 ; 0.00 mm');
    // Swapped, the heel is the far end, where the tip was: its row changes once the new join is drawn.
    await dialog(page).getByRole('button', { name: 'Inverser talon et bout' }).click();
    await factShown(page, 'talon', '70.00 ; 90.00 ; 0.00 mm');
    assert.equal(await factValue(page, 'talon'), '70.00 ; 90.00 ; 0.00 mm');
    assert.equal(await factValue(page, 'bout'), '0.00 ; 0.00 ; 0.00 mm');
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
    // What is tested is that nothing follows: a strike or the manual would be asked for within this time.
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
  test('arcs written as rational spline spans are smooth and join; a 3-degree corner is refused with its angle', { skip }, async () => {
    const s = await open();
    const { page } = s;
    const one = arcFile();
    await scriptDialogs(host(), [one.path]);
    await importButton(page).click();
    await joined(page, [one.arc]);
    assert.deepEqual(await dialog(page).locator('.choices button').allInnerTexts(), [`Vibrel 1 · #${one.arc} · 104.7 mm`]);
    assert.equal(await row(page, one.arc).locator('td.note').innerText(), '');
    assert.equal(await dialog(page).locator('polyline.curve.corner').count(), 0);
    // 100π/3 mm along a radius of 50 mm, from 0 to 120 degrees, resampled
    // as 210 equal chords of at most 0.5 mm.
    assert.equal(await factValue(page, 'longueur développée'), `${(100 * 210 * Math.sin(Math.PI / 630)).toFixed(2)} mm`);
    assert.equal(await factValue(page, 'talon'), '50.00 ; 0.00 ; 0.00 mm');
    assert.equal(await factValue(page, 'bout'), '-25.00 ; 43.30 ; 0.00 mm');
    assert.equal(await dialog(page).getByRole('button', { name: 'Importer', exact: true }).isDisabled(), false);
    await page.screenshot({ path: artifactPath('import-rational-arc.png') });
    await page.keyboard.press('Escape');

    const three = arcsFile();
    await scriptDialogs(host(), [three.path]);
    await importButton(page).click();
    await dialog(page).locator('.file').waitFor();
    assert.deepEqual(await dialog(page).locator('table.curves tbody td.note').allInnerTexts(), ['', '', 'angle vif']);
    assert.equal(await dialog(page).locator('polyline.curve.corner').count(), 1);
    // The circle is the longest smooth curve: proposed and joined alone,
    // 60π mm long, and resampled as 377 equal chords of at most 0.5 mm.
    await joined(page, [three.circle]);
    assert.equal(await factValue(page, 'longueur développée'), `${(60 * 377 * Math.sin(Math.PI / 377)).toFixed(2)} mm`);
    await row(page, three.circle).locator('input').uncheck();
    await row(page, three.corner).locator('input').check();
    await dialog(page)
      .locator('.callout.error', { hasText: `La courbe #${three.corner} a un angle vif de 3.0° : elle ne peut pas être une ligne moyenne.` })
      .waitFor();
    assert.ok(await dialog(page).getByRole('button', { name: 'Importer', exact: true }).isDisabled());
    assert.deepEqual(pageErrors(s), []);
  });

  test('the curve table shows its seven columns whole at 1600 × 960 and wider, and scrolls sideways where a narrow window cuts it', { skip }, async () => {
    const s = await open();
    const { page } = s;
    const { path } = arcsFile();
    await scriptDialogs(host(), [path]);
    await importButton(page).click();
    await dialog(page).locator('table.curves tbody tr').nth(2).waitFor();
    const box = dialog(page).locator('.tablebox');
    // Each cell as wide as its text, the table as wide as its box. (The
    // desktop window's tests see the scrollbar itself: this browser hides
    // every scrollbar.)
    const measure = () =>
      box.evaluate((el) => ({
        cut: [...el.querySelectorAll('th, td')].filter((c) => c.scrollWidth > c.clientWidth).map((c) => c.textContent),
        overflow: el.scrollWidth - el.clientWidth,
      }));
    for (const [width, height] of [[1600, 960], [1920, 1080], [2560, 1440]]) {
      await page.setViewportSize({ width, height });
      assert.deepEqual(await measure(), { cut: [], overflow: 0 }, `${width} × ${height}`);
    }
    await page.setViewportSize({ width: 1600, height: 960 });
    assert.deepEqual(await dialog(page).locator('table.curves th').allInnerTexts(), [
      '',
      'courbe',
      'longueur [mm]',
      'z [mm]',
      'début x ; y ; z [mm]',
      'fin x ; y ; z [mm]',
      '',
    ]);
    await page.screenshot({ path: artifactPath('import-table-1600.png') });
    // Narrower, the box scrolls sideways to the last column.
    await page.setViewportSize({ width: 1100, height: 800 });
    assert.ok((await measure()).overflow > 0, 'the table fits at 1100 pixels');
    const scrolled = await box.evaluate((el) => {
      el.scrollLeft = el.scrollWidth;
      return el.scrollLeft + el.clientWidth - el.scrollWidth;
    });
    assert.equal(scrolled, 0);
    assert.deepEqual(pageErrors(s), []);
  });

  test('too many smooth curves to search: the dialog says why nothing is proposed', { skip }, async () => {
    const s = await open();
    const { page } = s;
    const { path, ids } = chainFile(400, 0);
    await scriptDialogs(host(), [path]);
    await importButton(page).click();
    await dialog(page)
      .locator('.callout.error', { hasText: 'Trop de courbes lisses pour proposer une ligne moyenne (400, au plus 256). Aucune courbe choisie.' })
      .waitFor();
    assert.equal(await dialog(page).locator('.choices button').count(), 0);
    // The curves themselves can still be chosen.
    await row(page, ids[0]).locator('input').check();
    await joined(page, [ids[0]]);
    assert.equal(await dialog(page).locator('.callout.error').isHidden(), true);
    assert.deepEqual(pageErrors(s), []);
  });

  test('200 proposals scroll in their own box, in order, and the closing row stays in sight and answers', { skip }, async () => {
    const s = await open();
    const { page } = s;
    const { path, ids } = chainFile(200, 1);
    await scriptDialogs(host(), [path]);
    await importButton(page).click();
    const proposals = dialog(page).locator('.choices button');
    await proposals.nth(200).waitFor();
    // Each curve alone, longest first (the last added is the longest), then the whole chain.
    const labels = await proposals.allInnerTexts();
    assert.equal(labels.length, 201);
    const longestFirst = [...ids].reverse();
    labels.slice(0, 200).forEach((label, i) => {
      assert.equal(label, `Vibrel ${i + 1} · #${longestFirst[i]} · ${chainLength(199 - i).toFixed(1)} mm`);
    });
    const total = ids.reduce((sum, _, i) => sum + chainLength(i), 0);
    assert.equal(labels[200], `Bout à bout · ${ids.map((id) => `#${id}`).join(' + ')} · ${total.toFixed(1)} mm`);
    await joined(page, [longestFirst[0]]);

    const choices = dialog(page).locator('.choices');
    const scroll = await choices.evaluate((el) => ({ height: el.clientHeight, content: el.scrollHeight }));
    assert.ok(scroll.content > scroll.height + 100, `the proposals do not scroll: ${JSON.stringify(scroll)}`);
    // The closing row lies below the proposals, inside the window, and its
    // buttons are what a click there meets.
    const [card, list, closing] = await Promise.all(
      [dialog(page).locator('.card'), choices, dialog(page).locator('.card > .hrow')].map((l) => l.boundingBox()),
    );
    assert.ok(list.y + list.height <= closing.y, 'the proposals end above the closing row');
    assert.ok(closing.y + closing.height <= card.y + card.height && card.y + card.height <= 960, 'the closing row is in sight');
    for (const name of ['Annuler', 'Importer']) {
      const button = dialog(page).getByRole('button', { name, exact: true });
      const b = await button.boundingBox();
      const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.textContent, [b.x + b.width / 2, b.y + b.height / 2]);
      assert.equal(hit, name);
    }
    // The whole chain, at the end of the list.
    await proposals.nth(200).click();
    await joined(page, ids);
    await page.screenshot({ path: artifactPath('import-chain-200.png') });
    const from = s.updates.length;
    await dialog(page).getByRole('button', { name: 'Importer', exact: true }).click();
    assert.equal(await dialog(page).count(), 0);
    const sent = await waitForUpdate(s.updates, (u) => u.params.form === 'Imported', { from });
    assert.equal(sent.params.imported_from, `chain200.step, ${ids.map((id) => `#${id}`).join(' + ')}`);
    assert.deepEqual(pageErrors(s), []);
  });

  test('a helix of one turn ends above its start: the heel\'s circle is drawn over the tip\'s square', { skip }, async () => {
    const s = await open();
    const { page } = s;
    const file = stepFile();
    const turn = [];
    for (let i = 0; i <= 360; i += 1) {
      const a = (i * Math.PI) / 180;
      turn.push([20 * Math.cos(a), 20 * Math.sin(a), (10 * i) / 360]);
    }
    const helix = file.member(file.polyline(turn));
    await scriptDialogs(host(), [writeStep('helix.step', file)]);
    await importButton(page).click();
    await joined(page, [helix]);
    // Both ends at (20, 0) seen from above, 10 mm apart in height.
    assert.equal(await factValue(page, 'talon'), '20.00 ; 0.00 ; 0.00 mm');
    assert.match(await factValue(page, 'bout'), /^20\.00 ; -?0\.00 ; 10\.00 mm$/);
    const fill = (cls) => dialog(page).locator(`svg.top .${cls}`).evaluate((el) => getComputedStyle(el).fill);
    const [heel, tip] = [await fill('heel'), await fill('tip')];
    assert.notEqual(heel, tip);
    // Read where the point lies once the dialog's layout has settled: rows
    // added to the table meanwhile may still move the view.
    let seen;
    await waitFor('the heel\'s colour where the point lies', async () => {
      seen = await pixel(page, await onPage(page, [20, 0]));
      return seen === heel || undefined;
    }, 10000).catch(() => {});
    assert.equal(seen, heel);
    assert.deepEqual(pageErrors(s), []);
  });
});
