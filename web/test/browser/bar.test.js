// The top bar: the readouts of the last result, the settings file buttons and
// their note, its one row at the common screen widths, and the splash.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifactPath, nextFrames, scriptDialogs, usingStub, waitForCycles, waitForUpdate } from '../support/host.js';
import { browserSuite } from '../support/suite.js';
import { programVersion } from '../support/version.js';
import { SCREENS, barFaults, barLayout } from '../support/bar-layout.js';

const CYAN = 'rgb(14, 255, 212)';
const AMBER = 'rgb(255, 182, 72)';
const RED = 'rgb(255, 91, 108)';
const INK_SOFT = 'rgb(219, 225, 236)';
const TARGET = 1788;

const readout = (page, label) => page.locator('#bar .readout', { has: page.locator('.label', { hasText: label }) });
const numberBox = (page, label) =>
  page.locator('.field', { has: page.locator('.sub', { hasText: label }) }).locator('input.num');
const note = (page) => page.locator('#bar .report-note');

/** The browser host of the page, for its dialog script. */
const hostOf = (page) => ({ url: page.url() });

async function readoutState(page, label) {
  const el = readout(page, label);
  if (!(await el.isVisible())) return null;
  const value = el.locator('div').nth(1);
  return {
    value: await value.innerText(),
    colour: await value.evaluate((v) => getComputedStyle(v).color),
    small: await el.locator('.small').innerText(),
  };
}

/** The frequency nearest to target · 2^(cents/1200) whose distance the page computes as exactly `cents`. */
function heardAt(cents) {
  let f = TARGET * 2 ** (cents / 1200);
  for (let i = 0; i < 64 && 1200 * Math.log2(f / TARGET) < cents; i++) f = f * (1 + Number.EPSILON);
  return f;
}

/** Sends one more cycle and waits until the panels show its reply. */
async function nextCycle(s, seconds) {
  const from = s.updates.length;
  await numberBox(s.page, 'durée du son').fill(String(seconds));
  await numberBox(s.page, 'durée du son').press('Enter');
  await waitForUpdate(s.updates, (u) => u.params.sound_seconds === seconds, { from });
  await waitForCycles(s, s.updates.length);
}

async function noteState(page) {
  return note(page).evaluate((n) => ({ text: n.textContent, shown: n.classList.contains('shown'), colour: getComputedStyle(n).color }));
}

/** Hovers the note and reads the page's tooltip. */
async function noteTooltip(page) {
  await note(page).hover();
  const text = await page.locator('#tooltip').innerText();
  await page.mouse.move(5, 900);
  return text;
}

browserSuite('top bar', (open) => {
  test('the readouts follow the heard note and the doublet of the last reply', async () => {
    let shaped = {};
    const s = await open({
      setup: (page) =>
        page.route('**/ipc/update', async (route) => {
          const response = await route.fetch();
          const data = await response.json();
          await route.fulfill({ response, json: { ...data, ...shaped } });
        }),
    });
    const { page } = s;
    const heard = (freq) => ({ name: 'EL2', freq, note: 'A6 +0 ct' });
    const pair = [{ freq: 1786.25 }, { freq: 1789.75 }];
    // [case, shaped reply, "note entendue", "écart à la cible", "battement"]; null: hidden.
    const cases = [
      ['3 ct below', { heard: heard(heardAt(-3)), doublet: pair, response: { verdict: 'net' } },
        { value: 'A6 +0 ct', small: `${(TARGET * 2 ** (-3 / 1200)).toFixed(1)} Hz · EL2` },
        { value: '3 ct', colour: CYAN, small: 'sous la cible 1788.0 Hz' },
        { value: '3.5 Hz', colour: INK_SOFT, small: 'net' }],
      ['0.4 ct above', { heard: heard(heardAt(0.4)), doublet: pair, response: null }, undefined,
        { value: '0 ct', colour: CYAN, small: 'sur la cible 1788.0 Hz' },
        { value: '3.5 Hz', colour: INK_SOFT, small: '' }],
      ['exactly 5 ct above', { heard: heard(heardAt(5)), doublet: [pair[0]] }, undefined,
        { value: '5 ct', colour: AMBER, small: 'au-dessus de la cible 1788.0 Hz' }, null],
      ['an octave above', { heard: heard(2 * TARGET), doublet: [] }, undefined,
        { value: '1788 Hz', colour: AMBER, small: 'au-dessus de la cible 1788.0 Hz' }, null],
      ['an octave below', { heard: heard(TARGET / 2 - 0.4) }, undefined,
        { value: '894 Hz', colour: AMBER, small: 'sous la cible 1788.0 Hz' }, undefined],
      ['no heard note', { heard: null, doublet: pair.concat(pair) }, null, null, null],
    ];
    let seconds = 2.5;
    for (const [name, reply, heardNote, gap, beat] of cases) {
      shaped = reply;
      seconds += 0.5;
      await nextCycle(s, seconds);
      const got = await readoutState(page, 'note entendue');
      if (heardNote === null) assert.equal(got, null, name);
      else if (heardNote) assert.deepEqual({ value: got.value, small: got.small }, heardNote, name);
      const gapGot = await readoutState(page, 'écart à la cible');
      assert.deepEqual(gapGot, gap, name);
      if (beat !== undefined) assert.deepEqual(await readoutState(page, 'battement'), beat, name);
      if (name === '3 ct below') await page.locator('#bar').screenshot({ path: artifactPath('bar-readouts.png') });
    }
    assert.deepEqual(s.errors, []);
  });

  test('"Ouvrir" brings every opened value to the panels, keeps the 3-D view and restarts the animations', { skip: usingStub && 'needs the dialog seam' }, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'vibrel-bar-'));
    try {
      const s = await open();
      const { page } = s;
      const file = join(folder, 'arc.json');
      const opened = { form: 'Arc', length_mm: 72.5, fixation: 3, sound_seconds: 4.5, show_3d: false, t: 5, tune_mode: 3 };
      writeFileSync(file, JSON.stringify({ document: 'vibrel-sim : réglages', params: opened }));
      await scriptDialogs(hostOf(page), [file]);
      const from = s.updates.length;
      await page.getByRole('button', { name: 'Ouvrir' }).click();
      const sent = await waitForUpdate(s.updates, (u) => u.params.length_mm === 72.5, { from });
      assert.equal(sent.params.form, 'Arc');
      assert.equal(sent.params.show_3d, true, 'the 3-D view stays shown');
      assert.ok(sent.params.t < 0.001, `t restarts from 0, sent ${sent.params.t}`);
      assert.equal(sent.params.tune_mode, 3);
      await waitForCycles(s, s.updates.length);
      assert.equal(await numberBox(page, 'longueur libre L').count(), 0, 'an arc has no free length');
      assert.equal(await page.locator('.facts .k', { hasText: 'longueur développée L' }).count(), 1);
      assert.match(await page.locator('select').first().evaluate((e) => e.selectedOptions[0].textContent), /^appuyé – appuyé/);
      assert.equal(await numberBox(page, 'durée du son').inputValue(), '4.5');
      assert.deepEqual(await page.$$eval('#bar .forms button.selected', (b) => b.map((x) => x.textContent)), ['Arc']);
      assert.deepEqual(await noteState(page), { text: 'réglages rechargés', shown: true, colour: INK_SOFT });
      assert.deepEqual(s.errors, []);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('file notes: the base name with the full path as tooltip, failures and refusals in red, nothing on cancel', { skip: usingStub && 'needs the dialog seam' }, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'vibrel-bar-'));
    try {
      const s = await open();
      const { page } = s;
      const host = hostOf(page);
      const click = (name) => page.getByRole('button', { name, exact: true }).click();
      const saved = join(folder, 'mes réglages.json');
      await scriptDialogs(host, [saved]);
      await click('Enregistrer');
      await page.waitForFunction(() => document.querySelector('.report-note').textContent.startsWith('réglages enregistrés'));
      assert.deepEqual(await noteState(page), { text: 'réglages enregistrés : mes réglages.json', shown: true, colour: INK_SOFT });
      await page.mouse.move(5, 900);
      await page.screenshot({ path: artifactPath('bar-note.png'), clip: { x: 0, y: 0, width: 1600, height: 110 } });
      assert.equal(await noteTooltip(page), saved);
      assert.ok(readFileSync(saved, 'utf8').startsWith('{\n  "document": "vibrel-sim : réglages"'));

      const expectNote = async (action, text, colour) => {
        await page.evaluate(() => {
          document.querySelector('.report-note').textContent = '';
        });
        await action();
        await page.waitForFunction(() => document.querySelector('.report-note').textContent !== '');
        assert.deepEqual(await noteState(page), { text, shown: true, colour });
      };
      writeFileSync(join(folder, 'fichier'), 'pas un dossier');
      await expectNote(async () => {
        await scriptDialogs(host, [join(folder, 'fichier', 'r.json')]);
        await click('Enregistrer');
      }, 'échec : Not a directory', RED);
      writeFileSync(join(folder, 'cassé.json'), '{"params": ');
      await expectNote(async () => {
        await scriptDialogs(host, [join(folder, 'cassé.json')]);
        await click('Ouvrir');
      }, 'échec : cassé.json : pas du JSON (syntax error while parsing value - unexpected end of input; expected \'[\', \'{\', or a literal at line 1 column 12)', RED);
      await page.route('**/ipc/save_params', (route) => route.fulfill({ status: 400, contentType: 'text/plain', body: 'params : refusé' }));
      await expectNote(() => click('Enregistrer'), 'échec : params : refusé', RED);
      await page.unroute('**/ipc/save_params');

      // A cancelled dialog leaves the note and the settings as they are.
      const before = await noteState(page);
      const sentBefore = s.updates.length;
      await scriptDialogs(host, [null, null]);
      const answered = Promise.all([page.waitForResponse('**/ipc/open_params'), page.waitForResponse('**/ipc/save_params')]);
      await click('Ouvrir');
      await click('Enregistrer');
      await answered;
      await nextFrames(page, 3);
      assert.deepEqual(await noteState(page), before);
      assert.equal(s.updates.length, sentBefore);
      assert.deepEqual(s.errors.filter((e) => !e.includes('status of 400')), []);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('a second note within 8 s replaces the first and stays its own full 8 s', async () => {
    const s = await open({ setup: (page) => page.clock.install() });
    const { page } = s;
    await page.route('**/ipc/save_params', (route) => route.fulfill({ json: 'échec : premier' }));
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('.report-note').textContent === 'échec : premier');
    await page.clock.fastForward(5000);
    await page.unroute('**/ipc/save_params');
    await page.route('**/ipc/save_params', (route) => route.fulfill({ json: '/tmp/second.json' }));
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('.report-note').textContent.endsWith('second.json'));
    await page.clock.fastForward(7000);
    assert.deepEqual(await noteState(page), { text: 'réglages enregistrés : second.json', shown: true, colour: INK_SOFT });
    await page.clock.fastForward(1100);
    assert.equal((await noteState(page)).shown, false);
  });
});

/** Holds the splash's own timer, so that keys and clicks can be tried at leisure. */
const holdSplashTimer = (page) =>
  page.addInitScript(() => {
    const setTimer = window.setTimeout;
    window.setTimeout = (callback, ms, ...rest) => (ms === 2000 ? 0 : setTimer(callback, ms, ...rest));
  });

/** Records when the splash was filled, faded and removed, on the page's clock. */
const recordSplash = (page) =>
  page.addInitScript(() => {
    window.__splash = {};
    new MutationObserver(() => {
      const el = document.getElementById('splash');
      if (!el) return;
      const times = window.__splash;
      if (times.filled === undefined && el.childElementCount > 0) times.filled = performance.now();
      if (times.faded === undefined && el.style.opacity === '0') times.faded = performance.now();
      if (times.gone === undefined && el.classList.contains('gone')) times.gone = performance.now();
    }).observe(document, { subtree: true, childList: true, attributes: true });
  });

const splashShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('splash')).opacity === '1');

/** Hovers an element and reads the page's tooltip (empty when none shows). */
async function tooltipOf(page, locator) {
  await locator.hover();
  const tip = page.locator('#tooltip');
  const text = (await tip.isVisible()) ? await tip.innerText() : '';
  await page.mouse.move(5, 700);
  return text;
}

browserSuite('top bar layout', (open) => {
  test('one row with every text whole from 1280 to 1920 px wide; what gives way stays in a tooltip', async () => {
    const s = await open();
    const { page } = s;
    // The three readouts show once the solved modes have come.
    await page.waitForFunction(() => [...document.querySelectorAll('#bar .readout')].every((r) => r.offsetWidth > 0));
    const all = [];
    for (const [width, height] of [...SCREENS, [1180, 700]]) {
      await page.setViewportSize({ width, height });
      await page.waitForFunction((w) => innerWidth === w, width);
      await nextFrames(page, 2);
      const layout = await page.evaluate(barLayout);
      assert.deepEqual(barFaults(layout), [], `${width} px: ${JSON.stringify(layout.texts)}`);
      all.push([width, layout]);
      if (width === 1920 || width === 1280) await page.locator('#bar').screenshot({ path: artifactPath(`bar-chromium-${width}.png`) });
    }
    const shows = (width, text) => all.find(([w]) => w === width)[1].texts.includes(text);
    // Everything at full size where there is room; the values at every width.
    for (const text of ['vibrel-sim', 'sous la cible 1788.0 Hz', 'Exporter le rapport', 'Frapper et écouter']) assert.ok(shows(1920, text), text);
    for (const [width] of all) for (const text of ['note entendue', 'écart à la cible', 'battement', 'Droit', 'Importée', 'Ouvrir', 'Enregistrer', 'Boîtes', 'Manuel']) {
      assert.ok(shows(width, text), `${text} at ${width} px`);
    }
    // Narrower than the bar's parts, the product's name, then the readouts'
    // second lines, then the longest labels give way, into tooltips.
    assert.ok(!shows(1280, 'vibrel-sim') && !shows(1280, 'sous la cible 1788.0 Hz'));
    assert.ok(shows(1180, 'Rapport') && !shows(1180, 'Exporter le rapport'));
    assert.match(await tooltipOf(page, page.locator('#bar .logo')), /^vibrel-sim · QUIB · v\d/);
    assert.equal(await tooltipOf(page, page.locator('#bar .readout', { hasText: 'écart à la cible' })), 'sous la cible 1788.0 Hz');
    const report = page.getByRole('button', { name: 'Exporter le rapport', exact: true });
    assert.equal(await tooltipOf(page, report), 'Exporter le rapport\nGéométrie et caractéristiques du vibrel : un fichier JSON et un PDF dans le dossier choisi');
    // Where nothing gave way, no tooltip repeats what is shown.
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.waitForFunction(() => innerWidth === 1920);
    assert.equal(await tooltipOf(page, page.locator('#bar .logo')), '');
    assert.equal(await tooltipOf(page, report), 'Géométrie et caractéristiques du vibrel : un fichier JSON et un PDF dans le dossier choisi');
  });
});

browserSuite('splash', (open) => {
  test('the splash shows the maker, the product and its version and ends by itself after 2 s, then fades for 0.5 s', async () => {
    const s = await open({ setup: recordSplash, splash: true });
    await s.page.waitForFunction(() => window.__splash.gone !== undefined, null, { timeout: 15000 });
    const { filled, faded, gone } = await s.page.evaluate(() => window.__splash);
    // Never early; late by as much as the page's start-up keeps its thread
    // busy, which on a loaded machine is seconds.
    assert.ok(faded - filled >= 1990, `ended after ${faded - filled} ms`);
    assert.ok(gone - faded >= 490, `removed ${gone - faded} ms after the fade began`);
    assert.equal(await s.page.locator('#splash').isVisible(), false);
  });

  test('modifier keys alone leave the splash; another key ends it and does nothing else; a click ends it', async () => {
    const s = await open({ setup: holdSplashTimer, splash: true });
    const { page } = s;
    assert.equal(await page.locator('#splash .title').innerText(), 'vibrel-sim');
    assert.equal(await page.locator('#splash .tagline').innerText(), "Fréquences d'un vibrel par axe · battement · son");
    assert.equal(await page.locator('#splash .foot').innerText(), `QUIB · Lausanne · version ${programVersion}`);
    await page.screenshot({ path: artifactPath('splash.png') });
    for (const key of ['Shift', 'Control', 'Alt', 'Control+KeyS', 'Alt+Space']) {
      await page.keyboard.press(key);
      assert.equal(await splashShown(page), true, key);
    }
    const strikes = s.commands.filter((c) => c === 'samples').length;
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.getElementById('splash').classList.contains('gone'));
    await nextFrames(page, 3);
    assert.equal(s.commands.filter((c) => c === 'samples').length, strikes, 'the key that ended the splash did not strike');
    await page.keyboard.press('Space');
    await page.waitForResponse('**/ipc/samples');
    assert.equal(s.commands.filter((c) => c === 'samples').length, strikes + 1, 'afterwards Space strikes');

    const t = await open({ setup: holdSplashTimer, splash: true });
    await t.page.locator('#splash').click();
    await t.page.waitForFunction(() => document.getElementById('splash').classList.contains('gone'));
  });
});
