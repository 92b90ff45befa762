// The STEP import dialog's lists in the desktop window, whose engine draws
// overlay scrollbars unless told otherwise: where the curve table or the
// proposals overflow their box, a scrollbar takes room and stays in sight.
// The file dialog of the desktop program has no test seam, so the dialog's
// boxes are built here with its classes and the page's own style sheet.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopAvailable, launchDesktop, waitFor } from '../support/desktop.js';

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

describe('desktop import dialog', { skip: missing }, () => {
  let run;
  before(async () => {
    run = await launchDesktop();
    await waitFor('the page', () => run.webdriver.run('return document.readyState').then((s) => (s === 'complete' ? true : undefined)));
  });
  after(() => run?.close());

  test('the curve table and the proposals show a scrollbar that takes room where they overflow', async () => {
    // A card as wide as the window allows: the table fits whole; narrowed
    // to 1000 pixels, it overflows sideways; 200 proposals overflow their box.
    const measured = await run.webdriver.run(`
      const overlay = document.createElement('div');
      overlay.id = 'importer';
      const cells = '<td><input type="checkbox"></td><td class="id">#1234</td><td class="num">604.5</td>'
        + '<td class="num">-10.00 à 10.00</td><td class="num">-125.00 ; -43.30 ; 10.00</td>'
        + '<td class="num">-125.00 ; -43.30 ; 10.00</td><td class="note">angle vif</td>';
      overlay.innerHTML = '<div class="card curves-dialog"><div class="title">Importer une géométrie</div>'
        + '<div class="views"><div class="view"></div><div class="aside"><div class="choices">'
        + '<button type="button">Vibrel 1 · #1234 · 604.5 mm</button>'.repeat(200) + '</div>'
        + '<div class="tablebox"><table class="curves"><thead><tr>' + '<th>x</th>'.repeat(7) + '</tr></thead><tbody>'
        + ('<tr>' + cells + '</tr>').repeat(40) + '</tbody></table></div></div></div>'
        + '<div class="hrow"><button type="button">Annuler</button></div></div>';
      document.body.append(overlay);
      const box = overlay.querySelector('.tablebox');
      const choices = overlay.querySelector('.choices');
      const sizes = () => ({
        table: { overflow: box.scrollWidth - box.clientWidth, room: box.offsetHeight - box.clientHeight - 2 },
        choices: { overflow: choices.scrollHeight - choices.clientHeight, room: choices.offsetWidth - choices.clientWidth },
      });
      const wide = sizes();
      overlay.querySelector('.card').style.maxWidth = '1000px';
      return { wide, narrow: sizes() };`);
    assert.deepEqual(measured.wide.table, { overflow: 0, room: 0 });
    assert.ok(measured.narrow.table.overflow > 0 && measured.narrow.table.room >= 8, JSON.stringify(measured.narrow.table));
    assert.ok(measured.wide.choices.overflow > 0 && measured.wide.choices.room >= 8, JSON.stringify(measured.wide.choices));
  });
});
