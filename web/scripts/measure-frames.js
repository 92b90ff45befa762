// Measures the page's frame times in Chromium while a slider is dragged on the
// default straight vibrel, and the time to the first paint. Prints the median
// and the 95th percentile. Uses the back end's browser host, or the stand-in
// with VIBREL_HOST=stub.
import { launchBrowser, openPage, startHost, waitForCycles } from '../test/support/host.js';

const recordFrames = () => {
  window.__frames = [];
  const tick = (t) => {
    window.__frames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
};

const host = await startHost();
const browser = await launchBrowser();
const s = await openPage(browser, host, { setup: (page) => page.addInitScript(recordFrames) });
await waitForCycles(s, 1);
const paint = await s.page.evaluate(() => performance.getEntriesByName('first-paint')[0]?.startTime ?? null);

const track = s.page.locator('.field', { hasText: 'durée du son' }).locator('input[type=range]');
const box = await track.boundingBox();
const y = box.y + box.height / 2;
const updatesBefore = s.updates.length;
await s.page.mouse.move(box.x + 7, y);
await s.page.mouse.down();
const start = await s.page.evaluate(() => window.__frames.length);
for (let i = 0; i <= 120; i++) await s.page.mouse.move(box.x + 7 + (i % 60) * ((box.width - 14) / 60), y);
await s.page.mouse.up();
const times = await s.page.evaluate((from) => window.__frames.slice(from), start);
const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
console.log(`first paint: ${paint?.toFixed(0)} ms after navigation`);
console.log(`frames during the drag: ${gaps.length}, median ${at(0.5).toFixed(1)} ms, 95th percentile ${at(0.95).toFixed(1)} ms`);
console.log(`updates sent during the drag: ${s.updates.length - updatesBefore}`);
await browser.close();
await host.close();
