// Every command of the page once in the program's own window (WebKitGTK
// under Xvfb, the real back end, the file dialogs answered through the test
// seams): the kinds of reply and their content types, the settings files,
// the report, the WAV file, STEP import, milling, the manual window, and last
// the update card, whose restart ends the program. The tests run in order on
// one program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { consoleErrors, desktopAvailable, launchDesktop, waitFor, within } from '../support/desktop.js';
import { buttonNamed, click, firstResults, press, scriptDialogs, scriptUpdater, tabTitled } from '../support/desktop-page.js';
import { recordReadReplies } from '../support/read-replies.js';
import { REPLY_KINDS, checkReplyKinds, fetchReplies } from '../support/reply-kinds.js';
import { MIB, programOf, startUpdateServer } from '../support/update-server.js';

const TANGENT_WIRE = fileURLToPath(new URL('../../../physics/step/testdata/tangent_wire_ap214_mm.step', import.meta.url));

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

describe('commands in the window', { skip: missing }, () => {
  let run;
  let folder;
  const context = () => `\n--- program stderr ---\n${run?.program?.stderrText ?? ''}`;

  /** Polls `script` in the page until it returns something other than null or undefined. */
  const pageValue = (what, script, ms = 30000) =>
    waitFor(what, () => run.webdriver.run(script).then((v) => v ?? undefined), ms);
  /** The file buttons' note once it reads `pattern`: [text, colour]. */
  const noteMatching = (pattern) =>
    pageValue(`the note to read ${pattern}`, `const n = document.querySelector('#bar .report-note');
      return n.classList.contains('shown') && ${pattern}.test(n.textContent) ? [n.textContent, getComputedStyle(n).color] : null;`);
  const clearNote = () => run.webdriver.run(`document.querySelector('#bar .report-note').classList.remove('shown');`);
  /** The value beside a facts key, or null. */
  const fact = (key) => `[...document.querySelectorAll('.facts .k')].find((k) => k.textContent.trim() === ${JSON.stringify(key)})?.nextElementSibling.textContent`;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'vibrel-window-commands-'));
    run = await launchDesktop();
    await firstResults(run);
  });
  after(async () => {
    await run?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  test('every kind of reply carries its status and content type', async () => {
    const replies = await run.webdriver.run(`return (${fetchReplies})(arguments[0]);`, REPLY_KINDS.map(([, path, body]) => [path, body]));
    checkReplyKinds(assert, replies, 'desktop window');
  });

  test('"Enregistrer" writes the settings, "Ouvrir" brings a file\'s back or says why not; a cancelled dialog changes nothing', async () => {
    const saved = join(folder, 'mes réglages.json');
    await scriptDialogs(run, [saved]);
    await click(run, buttonNamed('Enregistrer'));
    assert.deepEqual(await noteMatching('/^réglages enregistrés/'), ['réglages enregistrés : mes réglages.json', 'rgb(219, 225, 236)']);
    const written = JSON.parse(readFileSync(saved, 'utf8'));
    assert.equal(written.document, 'vibrel-sim : réglages');
    assert.equal(written.params.sound_seconds, 2.5);

    const opened = join(folder, 'arc.json');
    writeFileSync(opened, JSON.stringify({ ...written, params: { ...written.params, form: 'Arc', sound_seconds: 4.5 } }));
    await scriptDialogs(run, [opened]);
    await click(run, buttonNamed('Ouvrir'));
    assert.deepEqual(await noteMatching('/^réglages rechargés$/'), ['réglages rechargés', 'rgb(219, 225, 236)']);
    // The opened settings reach the panels and come back from the back end: an
    // arc's developed length, which reads "calcul en cours…" until then.
    await pageValue('the arc drawn', `return document.querySelector('#bar .forms button.selected')?.textContent === 'Arc' && ${fact('longueur développée L')}?.endsWith(' mm') ? true : null`);
    const seconds = await run.webdriver.run(
      `return [...document.querySelectorAll('.field')].find((f) => f.querySelector('.sub')?.textContent.includes('durée du son')).querySelector('input.num').value`);
    assert.equal(seconds, '4.5');

    writeFileSync(join(folder, 'cassé.json'), '{"params": ');
    await scriptDialogs(run, [join(folder, 'cassé.json')]);
    await click(run, buttonNamed('Ouvrir'));
    const [refused, colour] = await noteMatching('/^échec/');
    assert.match(refused, /^échec : cassé\.json : pas du JSON \(.+\)$/);
    assert.equal(colour, 'rgb(255, 91, 108)');

    await clearNote();
    await run.webdriver.run(`(${recordReadReplies})();`);
    await scriptDialogs(run, [null, null]);
    await click(run, buttonNamed('Ouvrir'));
    await click(run, buttonNamed('Enregistrer'));
    await pageValue('both cancelled replies read', `return ['open_params', 'save_params'].every((c) => window.__read[c]?.count > 0) ? true : null`);
    await run.webdriver.run('return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    assert.equal(await run.webdriver.run(`return document.querySelector('#bar .report-note').classList.contains('shown')`), false);
    assert.equal(await run.webdriver.run(`return document.querySelector('#bar .forms button.selected').textContent`), 'Arc');
  });

  test('"Exporter le rapport" writes the JSON summary and the PDF into the chosen folder', async () => {
    const reports = join(folder, 'rapports');
    mkdirSync(reports);
    await clearNote();
    await scriptDialogs(run, [reports]);
    await click(run, buttonNamed('Exporter le rapport'));
    const [text] = await noteMatching('/^écrit : /');
    const files = readdirSync(reports).sort();
    assert.equal(files.length, 2, files.join());
    assert.match(files[0], /^vibrel-rapport-\d{4}-\d{2}-\d{2}_\d{6}\.json$/);
    assert.equal(files[1], files[0].replace(/json$/, 'pdf'));
    assert.equal(text, `écrit : ${files[0]} et ${files[1]}`);
    assert.equal(JSON.parse(readFileSync(join(reports, files[0]), 'utf8')).params.form, 'Arc');
    assert.equal(readFileSync(join(reports, files[1])).subarray(0, 5).toString('latin1'), '%PDF-');
  });

  test('"Enregistrer WAV" writes the sound as a WAV file in the program\'s folder', async () => {
    await click(run, tabTitled('Son et spectre'));
    await click(run, buttonNamed('Enregistrer WAV'));
    const path = await pageValue('the written path', `return [...document.querySelectorAll('.pane .hint')].map((h) => h.textContent).find((t) => t.endsWith('.wav')) ?? null`);
    assert.match(path, new RegExp(`^${run.dir}/vibrel-\\d+Hz-\\d+Hz\\.wav$`));
    // 4.5 s at 48000 Hz, two bytes a sample, after the 44-byte header.
    assert.equal(statSync(path).size, 44 + 2 * 4.5 * 48000);
    assert.equal(readFileSync(path).subarray(0, 4).toString('latin1'), 'RIFF');
  });

  test('milling the arc: a plan and the depth at a position, in the tuning panel', async () => {
    await click(run, buttonNamed('Chercher où et combien fraiser'));
    const position = await pageValue('a milling plan', `return ${fact('milieu de la passe')} ?? null`, 120000);
    const [before, doublet] = await run.webdriver.run(`return [${fact('EL4 avant')}, [${fact('EL4 dans le plan')}, ${fact('EL4 hors plan')}]]`);
    assert.match(position, /^\d+\.\d mm du talon$/);
    // The plan starts from the doublet the update reply showed.
    assert.equal(before, `${doublet[0].replace(' Hz', '')} / ${doublet[1]}`);
    assert.equal(await run.webdriver.run(`return document.querySelector('.callout.error:not([hidden])')?.textContent ?? null`), null);
    // At the sliders' position the back end finds a depth, or says in a sentence why there is none.
    await click(run, buttonNamed('Profondeur à cette position'));
    const outcome = await pageValue('the depth at the position', `return ${fact('milieu de la passe')} ? null
      : ${fact('profondeur')} ?? document.querySelector('.callout.error:not([hidden])')?.textContent ?? null`, 120000);
    assert.match(outcome, /^(\d+\.\d{3} mm|\p{Lu}.*\.)$/u);
  });

  test('STEP import: the wire file\'s first proposal becomes the imported centre line', async () => {
    await scriptDialogs(run, [TANGENT_WIRE]);
    await click(run, '//*[@id="bar"]//button[@data-form="Imported"]');
    const file = await pageValue('the import dialog', `return document.querySelector('#importer .file')?.textContent ?? null`);
    assert.equal(file, 'tangent_wire_ap214_mm.step · 3 courbes · cocher les courbes qui forment la ligne moyenne du vibrel');
    await pageValue('the first proposal joined', `return document.querySelector('#importer .facts .v')?.textContent === '#31' ? true : null`);
    await click(run, '//*[@id="importer"]//button[normalize-space(.)="Importer"]');
    // Curve #31 is 60 mm long: the back end's reply shows it as the developed length.
    await pageValue('the imported line drawn', `return !document.getElementById('importer') && ${fact('longueur développée L')}?.startsWith('60.00 mm') ? true : null`, 60000);
    assert.equal(await run.webdriver.run(`return document.querySelector('#bar .forms button.selected').textContent`), 'Importée');
  });

  test('"Manuel" and F1 each open the manual window', async () => {
    const main = await run.webdriver.handle();
    for (const [name, open] of [
      ['"Manuel"', () => click(run, buttonNamed('Manuel'))],
      ['F1', async () => {
        await click(run, '//*[@id="bar"]//*[contains(@class, "ident")]');
        await press(run, '\uE031');
      }],
    ]) {
      await open();
      const manual = await waitFor(`${name} to open the manual`, async () => (await run.webdriver.handles()).find((h) => h !== main));
      await run.webdriver.switchTo(manual);
      await pageValue('the manual\'s text', `return document.querySelector('article.doc h1') ? true : null`);
      assert.equal((await run.webdriver.handles()).length, 2);
      await run.webdriver.closeWindow();
      await run.webdriver.switchTo(main);
    }
    assert.deepEqual(consoleErrors(run.program), [], context());
  });

  test('the update card downloads, installs over the program and restarts it', async () => {
    const server = await startUpdateServer();
    try {
      const program = server.programCopy('program-installed');
      const body = programOf(2 * MIB);
      await scriptUpdater(run, server.updaterScript(server.offer('sized', '0.0.11', body), program));
      // The page asks for an update when it starts: started again, it asks the test's server.
      await run.webdriver.run('location.reload();');
      const title = await pageValue('the update card', `return document.querySelector('#update .title')?.textContent ?? null`, 60000);
      assert.equal(title, 'Version 0.0.11 disponible');
      await run.webdriver.run(`window.__statuses = [];
        new MutationObserver(() => window.__statuses.push(document.querySelector('#update .status').textContent))
          .observe(document.querySelector('#update .status'), { childList: true, characterData: true, subtree: true });`);
      await click(run, buttonNamed('Installer et redémarrer'));
      // The statuses, read until the restart takes the page away.
      let statuses = [];
      await waitFor('the new program to run', async () => {
        statuses = (await within(run.webdriver.run('return window.__statuses').catch(() => null), 2000)) ?? statuses;
        return existsSync(`${program}.mark`) ? true : undefined;
      }, 60000);
      assert.ok(readFileSync(program).equals(body), 'the program file is the downloaded one');
      const percents = statuses.filter((t) => /^téléchargement : \d+ %$/.test(t)).map((t) => Number(t.match(/\d+/)[0]));
      assert.ok(percents.length >= 1, statuses.join(' | '));
      assert.deepEqual(percents, [...percents].sort((a, b) => a - b));
      // The restart replaced the program by the installed one, which has ended.
      assert.deepEqual(await within(run.program.exited, 10000), { code: 0, signal: null }, context());
    } finally {
      server.close();
    }
  });
});
