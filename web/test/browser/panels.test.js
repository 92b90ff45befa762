// The dock's default layout and the parameter panels: every control writes its
// own field of the next update.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitForUpdate } from '../support/host.js';
import { browserSuite } from '../support/suite.js';

const field = (page, label) => page.locator('.field', { has: page.locator('.sub', { hasText: label }) });
const numberBox = (page, label) => field(page, label).locator('input.num');
const showTab = (page, title) => page.locator('.dv-tab').getByText(title, { exact: true }).click();

async function typeInto(page, label, text) {
  await numberBox(page, label).fill(text);
  await numberBox(page, label).press('Enter');
}

/** [tab to show, action, predicate on the next update's params], each predicate false before its action. */
const CONTROLS = [
  ['Section', (p) => p.locator('button.icon').nth(5).click(), (q) => q.shape === 'Rectangle'],
  ['Section', (p) => typeInto(p, 'b selon x', '4,5'), (q) => q.rect[0] === 4.5 && q.rect[1] === 5],
  ['Section', (p) => p.locator('button.icon').nth(4).click(), (q) => q.shape === 'Regular'],
  ['Section', (p) => typeInto(p, 'nombre de côtés', '6.6'), (q) => q.regular_n === 7],
  ['Section', (p) => p.locator('button.icon').nth(0).click(), (q) => q.shape === 'Round'],
  ['Section', (p) => typeInto(p, 'diamètre', '1.5'), (q) => q.round_d === 1.5],
  ['Longueur, matière', (p) => typeInto(p, 'longueur libre L', '0.05'), (q) => q.length_mm === 0.1],
  ['Longueur, matière', (p) => typeInto(p, 'longueur libre L', '2500'), (q) => q.length_mm === 2500],
  ['Longueur, matière', (p) => p.locator('select').nth(0).selectOption({ index: 3 }), (q) => q.fixation === 3],
  ['Longueur, matière', (p) => p.getByRole('button', { name: 'Modifier une copie (personnalisé)' }).click(), (q) => q.material === 7 && q.custom.e === 2e11],
  ['Longueur, matière', (p) => typeInto(p, "module d'Young E", '150'), (q) => q.custom.e === 150e9],
  ['Longueur, matière', (p) => typeInto(p, 'dilatation α', '20'), (q) => Math.abs(q.custom.alpha - 2e-5) < 1e-18],
  ['Forme', (p) => typeInto(p, 'éléments du calcul', '100.4'), (q) => q.fe_elements === 100],
  ['Frappe', (p) => typeInto(p, 'angle de frappe', '45'), (q) => q.strike_deg === 45],
  ['Frappe', (p) => typeInto(p, 'impulsion du marteau', '0.1'), (q) => q.impulse_mns === 0.1],
  ['Frappe', (p) => typeInto(p, 'point de frappe', '0,5'), (q) => q.strike_pos === 0.5],
  ['Banc', (p) => p.locator('.hrow input[type=checkbox]').nth(0).check(), (q) => q.eta_material === 1e-4],
  ['Banc', (p) => p.locator('.hrow input[type=checkbox]').nth(2).check(), (q) => q.eta_heel[1] === 1e-4],
  ['Animation', (p) => typeInto(p, 'grossissement de la section', '2'), (q) => q.section_zoom === 2],
  ['Animation', (p) => typeInto(p, 'point observé', '0.25'), (q) => q.observe_pos === 0.25],
  ['Animation', (p) => p.getByLabel('enveloppe du mouvement dans la vue 3D').uncheck(), (q) => q.show_envelope === false],
  ['Son', (p) => typeInto(p, 'durée du son', '3'), (q) => q.sound_seconds === 3],
  ['Son', (p) => p.getByLabel('passe-haut').check(), (q) => q.high_pass[0] === true],
  ['Son', (p) => p.locator('select.slope').nth(0).selectOption({ index: 1 }), (q) => q.high_pass[2] === 4],
  ['Son', (p) => p.getByLabel('passe-bas').check(), (q) => q.low_pass[0] === true],
  ['Son', (p) => p.locator('.hrow input.num').nth(1).fill('500').then(() => p.keyboard.press('Enter')), (q) => q.low_pass[1] === 500],
];

browserSuite('dock and parameter panels', (open) => {
  test('the default layout shows every panel in its group, the first tab shown', async () => {
    const s = await open();
    const groups = await s.page.$$eval('.dv-groupview', (views) =>
      views.map((g) => ({
        tabs: [...g.querySelectorAll('.dv-tab')].map((t) => t.textContent.trim()),
        active: g.querySelector('.dv-tab.dv-active-tab')?.textContent.trim(),
      })),
    );
    const expected = [
      ['Section'],
      ['Longueur, matière', 'Forme', 'Frappe'],
      ['Son', 'Animation', 'Banc'],
      ['Vue 3D'],
      ['Son et spectre', 'Réponse en fréquence', 'Mouvement [mm]', 'Ondes'],
      ['Modes de flexion, encastré – libre [Hz]', 'Propriétés de la section'],
      ['Accorder la longueur', 'Réponse à la frappe'],
    ];
    for (const tabs of expected) {
      const group = groups.find((g) => g.tabs[0] === tabs[0]);
      assert.ok(group, `a group led by ${tabs[0]}`);
      assert.deepEqual(group.tabs, tabs);
      assert.equal(group.active, tabs[0]);
    }
    assert.equal(groups.length, expected.length);
    assert.deepEqual(s.errors, []);
  });

  test('the tab menu maximises and floats panels; the default layout brings everything back', async () => {
    const s = await open();
    const tab = (title) => s.page.locator('.dv-tab').getByText(title, { exact: true });
    const menuItems = () =>
      s.page.locator('.tab-menu:not([hidden]) button').evaluateAll((bs) => bs.map((b) => b.textContent + (b.disabled ? ' (off)' : '')));
    const choose = (label) => s.page.locator('.tab-menu button', { hasText: label }).click();

    await tab('Vue 3D').click({ button: 'right' });
    assert.deepEqual(await menuItems(), ['Agrandir']);
    await choose('Agrandir');
    await tab('Vue 3D').click({ button: 'right' });
    assert.deepEqual(await menuItems(), ['Rétablir']);
    await choose('Rétablir');

    await tab('Forme').click({ button: 'right' });
    assert.deepEqual(await menuItems(), ['Agrandir', 'Faire flotter']);
    await choose('Faire flotter');
    await tab('Forme').click({ button: 'right' });
    assert.deepEqual(await menuItems(), ['Agrandir', 'Faire flotter (off)']);
    await s.page.keyboard.press('Escape');

    await s.page.getByRole('button', { name: 'Boîtes' }).click();
    // The button's tooltip makes way for the list it opens.
    assert.equal(await s.page.locator('#tooltip.shown').count(), 0);
    await s.page.locator('.menu .list label', { hasText: 'Ondes' }).locator('input').uncheck();
    assert.equal(await tab('Ondes').count(), 0);
    await s.page.getByRole('button', { name: 'Disposition par défaut' }).click();
    assert.equal(await tab('Ondes').count(), 1);
    assert.equal(await s.page.locator('.dv-groupview').count(), 7);
    assert.equal(await s.page.locator('.menu.open').count(), 0);
    assert.deepEqual(s.errors, []);
  });

  test('every start, a maximise and its restore show the default sizes; "Agrandir" maximises the clicked tab', async () => {
    const s = await open();
    const tab = (title) => s.page.locator('.dv-tab').getByText(title, { exact: true });
    const choose = async (title, label) => {
      await tab(title).click({ button: 'right' });
      await s.page.locator('.tab-menu button', { hasText: label }).click();
    };
    /** Each shown group's leading tab with its width and height, in px. */
    const sizes = () =>
      s.page.$$eval('.dv-groupview', (views) =>
        views.flatMap((g) => {
          const r = g.getBoundingClientRect();
          return r.height > 0 ? [[g.querySelector('.dv-tab').textContent.trim(), r.width, r.height]] : [];
        }),
      );
    const assertSizes = (actual, expected, when) => {
      assert.equal(actual.length, expected.length, when);
      actual.forEach(([name, w, h], i) => {
        assert.equal(name, expected[i][0], when);
        assert.ok(Math.abs(w - expected[i][1]) <= 2 && Math.abs(h - expected[i][2]) <= 2, `${when}: ${name} is ${w} × ${h}, not ${expected[i][1]} × ${expected[i][2]}`);
      });
    };

    const atStart = await sizes();
    const dock = await s.page.locator('#dock').boundingBox();
    const width = (name) => atStart.find(([n]) => n === name)[1];
    // The columns of the default layout: about 23, 30 and 47 % of the dock.
    assert.ok(Math.abs(width('Section') / dock.width - 0.23) < 0.01, `left column ${width('Section')} px`);
    assert.ok(Math.abs(width('Vue 3D') / dock.width - 0.3) < 0.02, `centre column ${width('Vue 3D')} px`);
    await s.page.getByRole('button', { name: 'Boîtes' }).click();
    await s.page.getByRole('button', { name: 'Disposition par défaut' }).click();
    assertSizes(atStart, await sizes(), 'the start against the default layout');

    await choose('Vue 3D', 'Agrandir');
    await choose('Vue 3D', 'Rétablir');
    assertSizes(await sizes(), atStart, 'after a maximise and its restore');

    await choose('Ondes', 'Agrandir');
    const shown = await s.page.$$eval('.dv-groupview', (views) =>
      views.filter((g) => g.getBoundingClientRect().height > 0).map((g) => g.querySelector('.dv-active-tab').textContent.trim()),
    );
    assert.deepEqual(shown, ['Ondes']);
    assert.deepEqual(s.errors, []);
  });

  test('every parameter control changes its own field of the next update', async () => {
    const s = await open();
    for (const [tab, act, check] of CONTROLS) {
      const from = s.updates.length;
      await showTab(s.page, tab);
      await act(s.page);
      await waitForUpdate(s.updates, (u) => check(u.params), { from }).catch(() => {
        throw new Error(`${tab}: ${act.toString()} did not reach the update`);
      });
    }
    assert.deepEqual(s.errors, []);
  });

  test('switching the form rebuilds the panels that depend on it', async () => {
    const s = await open();
    await s.page.getByRole('button', { name: 'Arc', exact: true }).click();
    await showTab(s.page, 'Forme');
    assert.ok(await field(s.page, 'rayon').isVisible());
    assert.ok(await field(s.page, 'orientation de la section').isVisible());
    await showTab(s.page, 'Longueur, matière');
    assert.ok(await s.page.getByText('fixée par la forme').isVisible());
    assert.equal(await field(s.page, 'longueur libre L').count(), 0);
    await showTab(s.page, 'Banc');
    assert.ok(await s.page.getByText('pertes au talon, plan xy').isVisible());
    assert.ok(await s.page.locator('.dv-tab', { hasText: 'Modes EF, encastré – libre [Hz]' }).isVisible());
    assert.ok(await s.page.locator('.dv-tab', { hasText: 'Accorder la taille' }).isVisible());
    await waitForUpdate(s.updates, (u) => u.params.form === 'Arc');
    await s.page.getByRole('button', { name: 'Droit', exact: true }).click();
    assert.ok(await s.page.getByText('pertes au talon, axe 1').isVisible());
  });

  test('a material index past the table shows "personnalisé" and its sliders', async () => {
    const s = await open({
      setup: (page) =>
        page.route('**/ipc/startup', async (route) => {
          const response = await route.fetch();
          const data = await response.json();
          data.initial.material = 8;
          await route.fulfill({ response, json: data });
        }),
    });
    const select = s.page.locator('select').nth(1);
    assert.equal(await select.evaluate((el) => el.options[el.selectedIndex].text), 'personnalisé');
    assert.ok(await field(s.page, "module d'Young E").isVisible());
  });
});
