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
// Chromium runs without Playwright, over a bare DevTools pipe (see
// bare-chromium.js), so that it keeps no copy of the replies that a user's
// browser would not keep; replies are counted by the page itself, when the
// reply worker hands them to the page's thread.
//
// Chromium flags after "--" replace the tests' GPU flag (--disable-gpu), e.g.
// `-- --use-angle=swiftshader --enable-unsafe-swiftshader` to composite with
// SwiftShader instead of reading WebGL frames back to a software compositor.
import { writeFileSync } from 'node:fs';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../test/support/chromium.js';
import { startHost } from '../test/support/host.js';
import { openBarePage } from './bare-chromium.js';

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
 * Frame times, the frame time of every `update` the page hands its reply
 * worker, the updates that left, the frames in which the 3-D view drew its
 * scene, and when each `update` reply reached the page's thread.
 */
const recordFrames = () => {
  window.__frames = [];
  window.__updateFrames = [];
  window.__updatesSent = 0;
  window.__replies = [];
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
  const updateIds = new Set();
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (String(message?.url).endsWith('/ipc/update')) {
      updateIds.add(message.id);
      window.__updateFrames.push(document.timeline.currentTime);
    }
    return post.call(this, message, ...rest);
  };
  // The reply worker says when a request leaves, then answers with the reply,
  // or with null for settings that later ones replaced before they left.
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', ({ data }) => {
        if (!updateIds.has(data.id)) return;
        if (data.started) window.__updatesSent += 1;
        else if (data.reply) window.__replies.push({ at: performance.timeOrigin + performance.now(), sound: Boolean(data.reply.sound) });
      });
    }
  };
};

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const args = flags.length ? [...CHROMIUM_ARGS.filter((a) => a !== '--disable-gpu'), ...flags] : CHROMIUM_ARGS;
const host = await startHost();
const chromium = await openBarePage(CHROMIUM_PATH, args, {
  url: host.url,
  initScript: `(${recordFrames})()`,
  width: 1600,
  height: 960,
});
try {
  const { page } = chromium;
  const events = [];
  chromium.on((message) => {
    if (message.method === 'Tracing.dataCollected') events.push(...message.params.value);
  });
  // The first update reply has reached the page's thread.
  for (const start = Date.now(); !(await page.evaluate('window.__replies?.length > 0')); await sleep(25)) {
    if (Date.now() - start > 60000) throw new Error('no update reply reached the page');
  }
  const paint = await page.evaluate("performance.getEntriesByName('first-paint')[0]?.startTime ?? null");
  const renderer = await page.evaluate(`(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl?.getExtension('WEBGL_debug_renderer_info');
    return gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : 'no WebGL';
  })()`);

  const mouse = (type, x, y, pressed = false) =>
    page.send('Input.dispatchMouseEvent', { type, x, y, button: pressed || type !== 'mouseMoved' ? 'left' : 'none', buttons: pressed ? 1 : 0, clickCount: 1 });
  const click = async (x, y) => {
    await mouse('mousePressed', x, y, true);
    await mouse('mouseReleased', x, y);
  };
  /** The centre of the first element matching `selector` whose text includes `text`, or null. */
  const findCentre = (selector, text) =>
    page.evaluate(`(() => {
      const el = [...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => e.textContent.includes(${JSON.stringify(text)}));
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2, left: r.x };
    })()`);
  /** The same, once there is one. */
  const centreOf = async (selector, text) => {
    for (const start = Date.now(); Date.now() - start < 10000; await sleep(25)) {
      const found = await findCentre(selector, text);
      if (found) return found;
    }
    throw new Error(`no ${selector} with "${text}" on the page`);
  };

  if (!with3d) {
    // The splash may still cover the bar: the list opens once a click reaches "Boîtes".
    let box = null;
    for (const start = Date.now(); !box; ) {
      if (Date.now() - start > 10000) throw new Error('the "Boîtes" list did not open');
      const menu = await centreOf('button', 'Boîtes');
      await click(menu.x, menu.y);
      await sleep(200);
      box = await findCentre('.menu .list label', 'Vue 3D');
    }
    await click(box.left + 8, box.y);
    await click(1, 1);
  }
  // Past the splash and the first solve, so the drag meets the page at rest.
  await sleep(2500);

  if (traceFile) {
    await chromium.browser.send('Tracing.start', {
      traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'gpu', 'blink', 'cc', 'v8.execute'] },
      transferMode: 'ReportEvents',
    });
  }

  const track = await page.evaluate(`(() => {
    const field = [...document.querySelectorAll('.field')].find((e) => e.textContent.includes(${JSON.stringify(sliderLabel)}));
    const r = field.querySelector('input[type=range]').getBoundingClientRect();
    return { x: r.x, y: r.y + r.height / 2, width: r.width };
  })()`);
  const xAt = (i) => track.x + 7 + (i % 80) * ((track.width - 14) / 80);
  await mouse('mouseMoved', xAt(0), track.y);
  await mouse('mousePressed', xAt(0), track.y, true);
  const from = await page.evaluate('[window.__frames.length, window.__updateFrames.length, window.__updatesSent, window.__replies.length]');
  const began = Date.now();
  const moves = [];
  for (let i = 0; i <= DRAG_STEPS; i++) {
    const move = mouse('mouseMoved', xAt(i), track.y, true);
    if (paceMs === null) await move;
    else {
      moves.push(move);
      await sleep(paceMs);
    }
  }
  await Promise.all(moves);
  await mouse('mouseReleased', xAt(DRAG_STEPS), track.y);
  const ended = Date.now();
  const seconds = (ended - began) / 1000;
  const { times, updateFrames, sent, replies, drawn } = await page.evaluate(`(([f, u, s, r]) => {
    const times = window.__frames.slice(f);
    return {
      times,
      updateFrames: window.__updateFrames.slice(u),
      sent: window.__updatesSent - s,
      replies: window.__replies.slice(r),
      drawn: [...window.__drawFrames].filter((t) => t >= times[0]).length,
    };
  })(${JSON.stringify(from)})`);

  if (traceFile) {
    const done = new Promise((resolve) => chromium.on((m) => m.method === 'Tracing.tracingComplete' && resolve()));
    await chromium.browser.send('Tracing.end');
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
  console.log(`updates handed to the reply worker: ${updateFrames.length}, sent: ${sent}; most handed over in one frame: ${Math.max(0, ...perFrame.values())}; ` +
    `frames in which the 3-D view drew: ${drawn}`);
  const during = replies.filter((r) => r.at >= began && r.at <= ended);
  console.log(`update replies received during the drag: ${during.length}, ${(during.length / seconds).toFixed(1)} per second, ` +
    `${during.filter((r) => r.sound).length} of them with a new sound`);
} finally {
  await chromium.close();
  await host.close();
}
