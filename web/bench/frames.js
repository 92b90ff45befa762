// Frame times of the page in Chromium while a slider is dragged on the default
// straight vibrel, with the 3-D view open (or closed with --no-3d), and the
// update cycles started per display frame. Run by hand; prints the median and
// the 95th percentile, and the `update` replies that the page received per
// second of the drag. Uses the back end's browser host, or the stand-in with
// VIBREL_HOST=stub.
//
//   node bench/frames.js [--no-3d] [--steps N] [--slider LABEL] [--pace MS] [--trace FILE] [-- chromium flags…]
//
// Each pointer move waits until the page has handled the one before, so a
// busy page is dragged more slowly; with --pace, a move leaves every MS
// milliseconds whatever the page does, as a hand moves the pointer (16 for a
// move per display frame).
//
// The slider dragged is "durée du son" unless --slider names another shown
// on start (e.g. "longueur libre L", which moves the 3-D picture as it goes).
//
// Chromium flags after "--" replace the tests' GPU flag (--disable-gpu), e.g.
// `-- --use-angle=swiftshader --enable-unsafe-swiftshader` to composite with
// SwiftShader instead of reading WebGL frames back to a software compositor.
import { writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';
import { openPage, startHost, waitForCycles } from '../test/support/host.js';

const argv = process.argv.slice(2);
const split = argv.includes('--') ? argv.indexOf('--') : argv.length;
const own = argv.slice(0, split);
const flags = argv.slice(split + 1);
const with3d = !own.includes('--no-3d');
const traceFile = own.includes('--trace') ? own[own.indexOf('--trace') + 1] : null;
const sliderLabel = own.includes('--slider') ? own[own.indexOf('--slider') + 1] : 'durée du son';
const DRAG_STEPS = own.includes('--steps') ? Number(own[own.indexOf('--steps') + 1]) : 240;
const paceMs = own.includes('--pace') ? Number(own[own.indexOf('--pace') + 1]) : null;

/**
 * Frame times, the frame time of every `update` request the page starts, and
 * the frames in which the 3-D view drew its scene.
 */
const recordFrames = () => {
  window.__frames = [];
  window.__updateFrames = [];
  window.__drawFrames = new Set();
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...args) {
    window.__drawFrames.add(document.timeline.currentTime);
    return clear.apply(this, args);
  };
  const tick = (t) => {
    window.__frames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  // The page hands each `update` to its reply worker.
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (String(message?.url).endsWith('/ipc/update')) window.__updateFrames.push(document.timeline.currentTime);
    return post.call(this, message, ...rest);
  };
};

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

const args = flags.length ? [...CHROMIUM_ARGS.filter((a) => a !== '--disable-gpu'), ...flags] : CHROMIUM_ARGS;
const [host, browser] = await Promise.all([startHost(), chromium.launch({ executablePath: CHROMIUM_PATH, args })]);
const s = await openPage(browser, host, { setup: (page) => page.addInitScript(recordFrames) });
const { page } = s;
// When the last byte of each `update` reply reached the page, and its size.
const received = [];
page.on('requestfinished', async (r) => {
  if (new URL(r.url()).pathname !== '/ipc/update') return;
  const at = Date.now();
  const sizes = await r.sizes().catch(() => null);
  received.push({ at, bytes: sizes?.responseBodySize ?? 0 });
});
await waitForCycles(s, 1);
const paint = await page.evaluate(() => performance.getEntriesByName('first-paint')[0]?.startTime ?? null);
const renderer = await page.evaluate(() => {
  const gl = document.createElement('canvas').getContext('webgl2');
  const info = gl?.getExtension('WEBGL_debug_renderer_info');
  return gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : 'no WebGL';
});
if (!with3d) {
  await page.getByRole('button', { name: 'Boîtes' }).click();
  await page.locator('.menu .list label', { hasText: 'Vue 3D' }).locator('input').uncheck();
  await page.mouse.click(1, 1);
}
// Past the splash and the first solve, so the drag meets the page at rest.
await new Promise((r) => setTimeout(r, 2500));

const cdp = traceFile ? await page.context().newCDPSession(page) : null;
const events = [];
if (cdp) {
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  await cdp.send('Tracing.start', {
    traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'gpu', 'blink', 'cc', 'v8.execute'] },
    transferMode: 'ReportEvents',
  });
}

const track = page.locator('.field', { hasText: sliderLabel }).locator('input[type=range]');
const box = await track.boundingBox();
const y = box.y + box.height / 2;
const updatesBefore = s.updates.length;
await page.mouse.move(box.x + 7, y);
await page.mouse.down();
const from = await page.evaluate(() => [window.__frames.length, window.__updateFrames.length]);
const began = Date.now();
const moves = [];
for (let i = 0; i <= DRAG_STEPS; i++) {
  const move = page.mouse.move(box.x + 7 + (i % 80) * ((box.width - 14) / 80), y);
  if (paceMs === null) await move;
  else {
    moves.push(move);
    await new Promise((resolve) => setTimeout(resolve, paceMs));
  }
}
await Promise.all(moves);
await page.mouse.up();
const ended = Date.now();
const seconds = (ended - began) / 1000;
const { times, updateFrames, drawn } = await page.evaluate(([f, u]) => {
  const times = window.__frames.slice(f);
  return {
    times,
    updateFrames: window.__updateFrames.slice(u),
    drawn: [...window.__drawFrames].filter((t) => t >= times[0]).length,
  };
}, from);

if (cdp) {
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await done;
  writeFileSync(traceFile, JSON.stringify({ traceEvents: events }));
}

const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
const perFrame = new Map();
for (const t of updateFrames) perFrame.set(t, (perFrame.get(t) ?? 0) + 1);
console.log(`WebGL: ${renderer}; flags: ${args.join(' ')}`);
console.log(`3-D view ${with3d ? 'open' : 'closed'}; first paint ${paint?.toFixed(0)} ms after navigation`);
console.log(`drag of "${sliderLabel}", ${DRAG_STEPS} pointer moves${paceMs === null ? '' : ` one per ${paceMs} ms`} over ${seconds.toFixed(1)} s: ${gaps.length} frames, ` +
  `median ${quantile(gaps, 0.5).toFixed(1)} ms, 95th percentile ${quantile(gaps, 0.95).toFixed(1)} ms, longest ${gaps.at(-1).toFixed(1)} ms, ` +
  `late (over 20 ms) ${gaps.filter((g) => g > 20).length}`);
console.log(`updates sent: ${s.updates.length - updatesBefore}; most started in one frame: ${Math.max(0, ...perFrame.values())}; ` +
  `frames in which the 3-D view drew: ${drawn}`);
const during = received.filter((r) => r.at >= began && r.at <= ended);
const meanBytes = during.reduce((sum, r) => sum + r.bytes, 0) / Math.max(1, during.length);
console.log(`update replies received during the drag: ${during.length}, ${(during.length / seconds).toFixed(1)} per second, ` +
  `${(meanBytes / 1e6).toFixed(2)} MB each on average`);
await browser.close();
await host.close();
