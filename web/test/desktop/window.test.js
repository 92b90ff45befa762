// The real desktop program under Xvfb, driven by WebKitWebDriver: the main
// window's title, size and background before the page paints, the worker
// thread, the page loaded from the embedded files with its first reply drawn,
// one manual window however often it is asked for, closed by Escape but never
// by the main window's script, and the exit once the main window closes. The tests run in order on one program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { artifactPath } from '../support/host.js';
import {
  consoleErrors, desktopAvailable, launchDesktop, screenPng, threadNames, topWindows, waitFor, watchWindow, windowIconSizes, within,
} from '../support/desktop.js';

const MAIN = { title: 'QUIB · vibrel-sim · fréquences par axe', width: 1600, height: 960 };
const MANUAL = { title: 'QUIB · vibrel-sim · manuel', width: 1040, height: 900 };
const BACKGROUND = [0x0a, 0x0e, 0x15];

/** Calls a command from the current page as the page itself does: a POST to /ipc/<name>. */
const invoke = (run, name, args = {}) =>
  run.webdriver.run(
    `return fetch('/ipc/' + arguments[0], { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(arguments[1]) })
       .then(async (r) => ({ status: r.status, body: await r.text() }));`,
    name,
    args,
  );

const windowsTitled = async (run, title) => (await topWindows(run.display)).filter((w) => w.title === title);

// On a developer's machine without the tools the suite is skipped; in CI a
// missing tool is a failure, never a silent skip.
const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

describe('desktop window', { skip: missing }, () => {
  let run;
  let watch;
  let mainHandle;
  // Whatever fails, the program's own words come with the failure.
  const context = () => `\n--- program stderr ---\n${run?.program?.stderrText ?? ''}--- console ---\n${run?.program?.stdoutText ?? ''}`;

  before(async () => {
    run = await launchDesktop({ watch: (framebuffer) => (watch = watchWindow(framebuffer, { ...MAIN, background: BACKGROUND })) });
    mainHandle = await run.webdriver.handle();
  });
  after(async () => {
    watch?.stop();
    await run?.close();
  });

  test('the main window: title, inner size, position and a "fe-solver" thread', async () => {
    const [main, ...others] = await windowsTitled(run, MAIN.title);
    assert.equal(others.length, 0, 'one main window');
    assert.deepEqual(main, { ...MAIN, x: 0, y: 0 });
    const inner = await run.webdriver.run('return [innerWidth, innerHeight, devicePixelRatio]');
    assert.deepEqual(inner, [MAIN.width, MAIN.height, 1]);
    await waitFor('a thread named fe-solver', () => (threadNames(run.program.pid).includes('fe-solver') ? true : undefined), 5000);
  });

  test('the page loads from the embedded files and draws the first reply', async () => {
    const page = await run.webdriver.run('return { url: location.href, title: document.title }');
    assert.deepEqual(page, { url: 'app://localhost/index.html', title: 'vibrel-sim' });
    const loaded = await run.webdriver.run(
      // A face loads when first used: ask for each, then see that it came.
      `return Promise.all(['Space Grotesk', 'JetBrains Mono'].map((f) => document.fonts.load('16px "' + f + '"')))
         .then((faces) => ({
           scripts: [...document.scripts].map((s) => s.src),
           sheets: [...document.styleSheets].map((s) => [s.href, s.cssRules.length]),
           fonts: faces.map((loaded) => loaded.length > 0 && loaded.every((face) => face.status === 'loaded')),
         }));`,
    );
    assert.ok(loaded.scripts.length > 0 && loaded.scripts.every((s) => /^app:\/\/localhost\/assets\/main-[\w-]{8}\.js$/.test(s)), loaded.scripts.join());
    assert.equal(loaded.sheets.length, 2);
    for (const [href, rules] of loaded.sheets) assert.ok(href.startsWith('app://localhost/assets/') && rules > 0, `${href}: ${rules} rules`);
    assert.deepEqual(loaded.fonts, [true, true]);

    // The tuning panel's current frequency and note come from the back end's first reply.
    const current = await waitFor('the first reply to be drawn', () =>
      run.webdriver.run(
        `const key = [...document.querySelectorAll('.facts .k')].find((k) => k.textContent.trim() === 'actuel');
         return key ? key.nextElementSibling.textContent : undefined;`,
      ).then((t) => (t && /\d Hz/.test(t) ? t : undefined)),
      60000,
    );
    assert.match(current, /^\d+(\.\d+)? Hz · \S+ [+-]\d+ ct/);

    // The 3-D view has its WebGL canvas, and the screen shows the wire drawn on it.
    const canvas = await waitFor('the 3-D view laid out', () =>
      run.webdriver.run(
        `const c = document.querySelector('.view3d canvas');
         if (!c) return null;
         const r = c.getBoundingClientRect();
         return { webgl: !!c.getContext('webgl2'), x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height) };`,
      ).then((c) => (c && c.width > 200 && c.height > 200 ? c : undefined)),
      60000,
    );
    assert.ok(canvas.webgl, 'a WebGL canvas in the 3-D view');
    const drawn = await waitFor('the wire on the 3-D canvas', () => {
      // The middle of the view, clear of the texts laid over the canvas.
      const [w, h] = [Math.round(canvas.width * 0.8), Math.round(canvas.height / 2)];
      const count = run.framebuffer
        .region(canvas.x + Math.round(canvas.width * 0.1), canvas.y + Math.round(canvas.height / 4), w, h)
        .filter((p) => Math.abs(p[0] - BACKGROUND[0]) + Math.abs(p[1] - BACKGROUND[1]) + Math.abs(p[2] - BACKGROUND[2]) > 40).length;
      return count > 500 ? count : undefined;
    }, 60000, 200);
    assert.ok(drawn > 500);
    writeFileSync(artifactPath('desktop-window.png'), screenPng(run.framebuffer, 0, 0, MAIN.width, MAIN.height));
    assert.deepEqual(consoleErrors(run.program), [], context());
  });

  test('the window shows its background colour before the page paints', async () => {
    assert.ok(watch.shown, 'the window never showed');
    const [origin, paint] = await run.webdriver.run(
      `return [performance.timeOrigin, performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')?.startTime];`,
    );
    assert.ok(paint !== undefined, 'the page reports no first contentful paint');
    const firstPaint = origin + paint;
    const before = watch.samples.filter((s) => s.at < firstPaint);
    assert.ok(before.length > 0, `the window first showed ${(watch.shown - firstPaint).toFixed(0)} ms after the page's first paint`);
    assert.ok(before.some((s) => s.shown === 3 * MAIN.width), 'the whole window showed before the page painted');
    const stray = before.find((s) => s.foreign > 0);
    assert.equal(stray, undefined, `a colour other than the background before the page painted: ${JSON.stringify(stray)}`);
  });

  test('open_manual twice leaves one manual window, not reloaded', async () => {
    assert.deepEqual(await invoke(run, 'open_manual'), { status: 200, body: 'null' });
    const handles = await waitFor('the manual window', async () => {
      const all = await run.webdriver.handles();
      return all.length === 2 ? all : undefined;
    });
    const manualHandle = handles.find((h) => h !== mainHandle);
    await run.webdriver.switchTo(manualHandle);
    // A new window may show an empty page before the manual's.
    await waitFor('the manual page', () =>
      run.webdriver.run("return document.readyState === 'complete' && location.href === 'app://localhost/manual.html'")
        .then((loaded) => loaded || undefined),
    );
    const page = await run.webdriver.run('window.__firstLoad = true; return [location.href, innerWidth, innerHeight]');
    assert.deepEqual(page, ['app://localhost/manual.html', MANUAL.width, MANUAL.height]);

    await run.webdriver.switchTo(mainHandle);
    assert.deepEqual(await invoke(run, 'open_manual'), { status: 200, body: 'null' });
    assert.deepEqual((await run.webdriver.handles()).sort(), handles.sort());
    await run.webdriver.switchTo(manualHandle);
    assert.equal(await run.webdriver.run('return window.__firstLoad === true'), true, 'the manual page was reloaded');
    const manuals = await windowsTitled(run, MANUAL.title);
    assert.deepEqual(manuals.map((w) => [w.width, w.height]), [[MANUAL.width, MANUAL.height]]);
  });

  test('both windows carry the maker\'s mark at 32, 128 and 256 pixels', async () => {
    for (const { title } of [MAIN, MANUAL]) {
      assert.deepEqual(await windowIconSizes(run.display, title), [[32, 32], [128, 128], [256, 256]], title);
    }
  });

  test('the main window cannot close a window by script', async () => {
    await run.webdriver.switchTo(mainHandle);
    const refused = await invoke(run, 'plugin:window|close');
    assert.deepEqual(refused, { status: 400, body: 'plugin:window|close not allowed on window "main"' });
    assert.equal((await run.webdriver.handles()).length, 2);
    assert.equal((await windowsTitled(run, MANUAL.title)).length, 1);
  });

  test('Escape in the manual window closes it; opened again, it shows its text', async (t) => {
    const manualHandle = (await run.webdriver.handles()).find((h) => h !== mainHandle);
    await run.webdriver.switchTo(manualHandle);
    const headings = await run.webdriver.run("return document.querySelectorAll('nav.toc a').length");
    assert.equal(headings, 28);
    const escape = '\uE00C';
    // The window goes on the key's press: the driver may then find no window for its release.
    await run.webdriver.call('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: escape }, { type: 'keyUp', value: escape }] }],
    }).catch((e) => assert.match(e.message, /no such window/));
    await waitFor('the manual window to close', async () => ((await windowsTitled(run, MANUAL.title)).length === 0 ? true : undefined), 5000);
    assert.deepEqual(await run.webdriver.handles(), [mainHandle]);

    // Opened again for the last test, which closes it with the main window;
    // the time from the call to the manual's first painted text is reported.
    await run.webdriver.switchTo(mainHandle);
    const asked = Date.now();
    assert.deepEqual(await invoke(run, 'open_manual'), { status: 200, body: 'null' });
    const handle = await waitFor('the manual window', async () => (await run.webdriver.handles()).find((h) => h !== mainHandle));
    await run.webdriver.switchTo(handle);
    const painted = await waitFor('the manual\'s first paint', () =>
      run.webdriver.run(
        `const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
         return paint && document.querySelector('article.doc h1') ? [performance.timeOrigin, paint.startTime] : null;`,
      ).then((v) => v ?? undefined));
    t.diagnostic(`manual text painted ${(painted[0] + painted[1] - asked).toFixed(0)} ms after open_manual, ${painted[1].toFixed(0)} ms after its page began to load`);
    await run.webdriver.switchTo(mainHandle);
  });

  test('closing the main window closes the manual and the program exits with status 0', async () => {
    await run.webdriver.switchTo(mainHandle);
    // The driver may lose its connection as the program ends: the exit is what counts.
    await run.webdriver.closeWindow().catch(() => {});
    const exit = (await within(run.program.exited, 10000)) ?? 'still running after 10 s';
    assert.deepEqual(exit, { code: 0, signal: null }, `the program did not exit cleanly${context()}`);
    assert.deepEqual(consoleErrors(run.program), [], context());
  });
});
