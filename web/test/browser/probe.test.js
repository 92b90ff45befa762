// Every command of the back end's table, called from a page of the browser
// host through the page's own command module, as the page calls them: the
// shape of each reply, the raw samples, the written WAV file, the refusals.
// The page's own start-up is held back, so that only these calls reach the
// back end and the sound it keeps is the one asked for here.
import { after, afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { hostAvailable, launchBrowser, startHost, usingStub } from '../support/host.js';
import { programVersion } from '../support/version.js';
import { assertQuietPages, watchConsole } from '../support/page-console.js';

const sources = fileURLToPath(new URL('../../src/', import.meta.url));

/** Loads the page with the command modules served under /__probe/ and its main script left out. */
async function openProbePage(browser, host) {
  const page = await browser.newPage();
  watchConsole(page);
  await page.route('**/assets/main-*.js', (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
  await page.route('**/__probe/**', (route) => {
    const url = new URL(route.request().url());
    const path = url.pathname.slice('/__probe/'.length);
    // The build bundles an inline worker from `?worker&inline`; here it is the same source as a module worker.
    const body = url.search === '?worker&inline'
      ? `export default class extends Worker { constructor() { super(${JSON.stringify(url.pathname)}, { type: 'module' }); } }`
      : readFileSync(join(sources, path));
    return route.fulfill({ contentType: 'text/javascript', body });
  });
  await page.goto(host.url);
  await page.evaluate(async () => {
    const commands = await import('/__probe/commands.js');
    window.__solved = [];
    await commands.onFeSolvedEvent((generation) => window.__solved.push(Number(generation)));
  });
  return page;
}

/**
 * Calls a command of the page's module: { value }, { bytes } for raw bytes, or
 * { error } with the refusal text. Typed plot columns come back as arrays.
 */
const call = (page, name, ...args) =>
  page.evaluate(
    async ([name, args]) => {
      const commands = await import('/__probe/commands.js');
      try {
        const value = await commands[name](...args);
        if (value instanceof ArrayBuffer) return { bytes: value.byteLength };
        return { value: JSON.parse(JSON.stringify(value, (key, v) => (ArrayBuffer.isView(v) ? Array.from(v) : v))) };
      } catch (error) {
        return { error };
      }
    },
    [name, args],
  );

const value = async (reply) => {
  const r = await reply;
  assert.ok(!('error' in r), `refused: ${r.error}`);
  return 'bytes' in r ? r.bytes : r.value;
};

const UPDATE_KEYS = [
  'valid', 'shape_key', 'polygon', 'props', 'rose', 'curve_valid', 'developed_mm', 'cut', 'length_mm', 'fixation_name',
  'fixation_abbr', 'bending', 'torsion', 'fe_torsion', 'fe', 'doublet', 'strike', 'view_center', 'heard', 'target_note',
  'tune_mode', 'tuning', 'beat_tune', 'response', 'material', 'material_g', 'material_celerity', 'shape0', 'solving',
  'fe_generation', 'sound', 'bode', 'bode_marks',
];

const isPoint = (p, n = 2) => Array.isArray(p) && p.length === n && p.every((x) => typeof x === 'number');

describe('command probe through the browser host', { skip: (!hostAvailable() || usingStub) && 'no browser host built' }, () => {
  let host;
  let browser;
  let page;
  let folder;
  let params;
  // 2.3 s of sound is 110399 samples: the count is truncated, not rounded.
  const seconds = 2.3;
  const sampleCount = Math.trunc(seconds * 48000);

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'vibrel-probe-'));
    [host, browser] = await Promise.all([startHost({}, { cwd: folder }), launchBrowser()]);
    page = await openProbePage(browser, host);
  });
  afterEach(assertQuietPages);
  after(async () => {
    await browser?.close();
    await host?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test('the page comes from the host; startup gives the settings to start from', async () => {
    assert.equal(await page.title(), 'vibrel-sim');
    const start = await value(call(page, 'startup'));
    assert.deepEqual(Object.keys(start), ['initial', 'version', 'fixations', 'materials', 'icons']);
    assert.equal(start.version, programVersion);
    assert.equal(start.initial.form, 'Straight');
    for (const list of [start.fixations, start.materials, start.icons]) assert.ok(list.length > 0);
    params = { ...start.initial, sound_seconds: seconds };
  });

  test('update answers at once, solves on the worker, and sends nothing the page holds', async () => {
    const first = await value(call(page, 'update', params, '', ''));
    assert.deepEqual(Object.keys(first), UPDATE_KEYS);
    assert.equal(first.valid, true);
    assert.equal(first.solving, true);
    assert.deepEqual(Object.keys(first.sound), ['key', 'peaks', 'spectrum', 'wave']);
    // The spectrum's transform is the power of two above the sample count; its
    // bins stop below the upper frequency that the highest partial gives.
    const df = 48000 / 131072;
    const upper = Math.min(1.3 * Math.max(...first.sound.peaks) + 100, 20000);
    // The page receives the spectrum's points and the waveform's slices as plot columns.
    const [hz, db] = first.sound.spectrum;
    assert.equal(hz.length, Math.floor(upper / df));
    assert.equal(db.length, hz.length);
    assert.ok([...hz, ...db].every(Number.isFinite));
    assert.equal(hz[1], df);
    // 1500 slices of 73 samples, then what remains: 1513 slices, a lowest and a highest point each.
    const [times, lows, highs] = first.sound.wave;
    assert.deepEqual([times.length, lows.length, highs.length], [1513, 1513, 1513]);
    assert.ok(lows.every((low, i) => low <= highs[i]));
    // The Bode curves come as both plots' columns: x, the total, then one per mode.
    assert.deepEqual(Object.keys(first.bode), ['key', 'modes', 'pointCount', 'columns']);
    const { amplitude, phase } = first.bode.columns;
    assert.equal(amplitude.length, first.bode.modes.length + 2);
    assert.equal(phase.length, amplitude.length);
    for (const column of [...amplitude, ...phase]) assert.equal(column.length, first.bode.pointCount);
    assert.ok(first.bode.modes.every((m) => Object.keys(m).join() === 'label,freq'));

    await page.waitForFunction(() => window.__solved.length > 0, null, { timeout: 30000 });
    const [generation] = await page.evaluate(() => window.__solved);
    const held = await value(call(page, 'update', params, first.sound.key, ''));
    assert.equal(held.solving, false);
    assert.equal(held.fe_generation, generation);
    assert.equal(held.sound, null);
    assert.ok(held.fe.length > 0);
    assert.equal((await value(call(page, 'update', params, first.sound.key, held.bode.key))).bode, null);
  });

  test('motion and fe_geometry of the solved model', async () => {
    const m = await value(call(page, 'motion', params, ''));
    assert.deepEqual(Object.keys(m), ['key', 'observe_node', 'coeffs', 't', 'lo', 'hi', 'envelope']);
    assert.ok(m.t.length >= 600);
    for (const list of [m.lo, m.hi]) {
      assert.equal(list.length, m.t.length);
      assert.ok(list.every((p) => isPoint(p, 3)));
    }
    assert.equal(await value(call(page, 'motion', params, m.key)), null);

    const g = await value(call(page, 'feGeometry'));
    assert.deepEqual(Object.keys(g), ['generation', 'nodes', 'frames', 'shapes']);
    assert.ok(g.generation >= 1);
    assert.ok(g.nodes.every((p) => isPoint(p, 3)));
    assert.equal(m.envelope.length, g.nodes.length);
    assert.equal(g.shapes.length, m.coeffs.length);
    for (const shape of g.shapes) assert.equal(shape.length, 6 * g.nodes.length);
  });

  test('samples as raw bytes; save_wav writes the same sound in the current folder', async () => {
    assert.equal(await value(call(page, 'samples')), 4 * sampleCount);
    const path = await value(call(page, 'saveWav'));
    assert.equal(dirname(path), folder);
    assert.match(basename(path), /^vibrel-\d+Hz-\d+Hz\.wav$/);
    assert.equal(statSync(path).size, 44 + 2 * sampleCount);
  });

  test('open_manual twice answers twice; the browser opens no window of its own', async () => {
    assert.equal(await value(call(page, 'openManual')), null);
    assert.equal(await value(call(page, 'openManual')), null);
    assert.equal(browser.contexts().flatMap((c) => c.pages()).length, 1);
  });

  test('cut_plan and cut_unison on a curved vibrel', async () => {
    // Round wire on the default arc, a 10 mm pass at mid-length: a doublet that
    // a cut from the inner flank brings to unison.
    const arc = { ...params, form: 'Arc', shape: 'Round', cut_pos_mm: 39.27, cut_length_mm: 10 };
    const [plan, unison] = await Promise.all([value(call(page, 'cutPlan', arc)), value(call(page, 'cutUnison', arc))]);
    assert.deepEqual(Object.keys(plan), ['pos_mm', 'length_mm', 'angle_deg', 'depth_mm', 'before', 'after', 'mixing']);
    assert.ok(isPoint(plan.before) && isPoint(plan.after));
    assert.ok(isPoint(unison));
  });

  test('refusals: no token, an unknown command, a missing key', async () => {
    const bare = await page.evaluate(async () => {
      const r = await fetch('/ipc/startup', { method: 'POST', body: '{}' });
      return { status: r.status, text: await r.text() };
    });
    assert.deepEqual(bare, { status: 403, text: 'jeton absent ou faux' });
    const unknown = await page.evaluate(async () => {
      const { invokeCommand } = await import('/__probe/host.js');
      return invokeCommand('no_such_command').catch((error) => error);
    });
    assert.equal(unknown, 'Command no_such_command not found');
    assert.deepEqual(await call(page, 'update', undefined, '', ''), { error: 'command update missing required key params' });
  });
});
