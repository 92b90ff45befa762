// The report button of the top bar: an export through the real back end and
// its note, a refused export in red, a cancelled one that shows nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { artifactPath, nextFrames, scriptDialogs, usingStub } from '../support/host.js';
import { browserSuite } from '../support/suite.js';

const RED = 'rgb(255, 91, 108)';
const INK_SOFT = 'rgb(219, 225, 236)';

const note = (page) => page.locator('#bar .report-note');
const noteState = (page) =>
  note(page).evaluate((n) => ({ text: n.textContent, shown: n.classList.contains('shown'), colour: getComputedStyle(n).color }));

async function noteTooltip(page) {
  await note(page).hover();
  const text = await page.locator('#tooltip').innerText();
  await page.mouse.move(5, 900);
  return text;
}

browserSuite('report button', (open) => {
  test('"Exporter le rapport" writes both files, names them in the note and shows the full paths as tooltip', { skip: usingStub && 'needs the dialog seam' }, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'vibrel-report-'));
    try {
      const s = await open();
      const { page } = s;
      const host = { url: page.url() };
      const button = page.getByRole('button', { name: 'Exporter le rapport', exact: true });
      await button.hover();
      assert.equal(await page.locator('#tooltip').innerText(),
        'Géométrie et caractéristiques du vibrel : un fichier JSON et un PDF dans le dossier choisi');

      await scriptDialogs(host, [folder]);
      const sent = page.waitForRequest('**/ipc/export_report');
      await button.click();
      const args = JSON.parse((await sent).postData());
      assert.match(args.stamp, /^\d{4}-\d\d-\d\d_\d{6}$/);
      // The long fr-CH date: day, month's name, year, then hours and minutes.
      assert.match(args.date, /^\d{1,2} [a-zéû]+ \d{4} à \d\d:\d\d$/);
      assert.equal(args.params.form, 'Straight');
      await page.waitForFunction(() => document.querySelector('.report-note').textContent.startsWith('écrit'), null, { timeout: 20000 });
      const base = `vibrel-rapport-${args.stamp}`;
      assert.deepEqual(await noteState(page), { text: `écrit : ${base}.json et ${base}.pdf`, shown: true, colour: INK_SOFT });
      assert.equal(await noteTooltip(page), `${join(folder, `${base}.json`)}\n${join(folder, `${base}.pdf`)}`);
      assert.deepEqual(readdirSync(folder).sort(), [`${base}.json`, `${base}.pdf`]);
      await page.screenshot({ path: artifactPath('bar-report-note.png'), clip: { x: 0, y: 0, width: 1600, height: 110 } });

      // A folder that cannot be written: the reply in red, nothing written.
      const notAFolder = join(folder, 'fichier');
      writeFileSync(notAFolder, 'pas un dossier');
      await scriptDialogs(host, [notAFolder]);
      await page.evaluate(() => {
        document.querySelector('.report-note').textContent = '';
      });
      await button.click();
      await page.waitForFunction(() => document.querySelector('.report-note').textContent !== '', null, { timeout: 20000 });
      assert.deepEqual(await noteState(page), { text: 'échec : Not a directory', shown: true, colour: RED });

      // A cancelled dialog leaves the note as it is.
      const before = await noteState(page);
      await scriptDialogs(host, [null]);
      const answered = page.waitForResponse('**/ipc/export_report');
      await button.click();
      await answered;
      await nextFrames(page, 3);
      assert.deepEqual(await noteState(page), before);
      assert.equal(existsSync(join(folder, 'fichier')), true);
      assert.deepEqual(s.errors, []);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
