// Time from the reply of "Ouvrir" (open_params) to the bar showing the heard
// note of the opened settings, through the back end's browser host in
// Chromium, with the update cycles started in between; beside it, for
// comparison, the time from a length typed in its number box to the same
// readout. Run by hand; the host must be built with the dialog seam
// (VIBREL_TEST_SEAMS, as scripts/test.sh builds it).
//
//   node bench/open-settings.js [--files N]
//
// Each file holds a straight vibrel of another length, so every opening
// shows a new heard note. Each action starts with the page at rest.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, scriptDialogs, startHost, waitForCycles } from '../test/support/host.js';

const argv = process.argv.slice(2);
const FILES = argv.includes('--files') ? Number(argv[argv.indexOf('--files') + 1]) : 20;

/** When the open_params reply resolved, when each update was handed to the reply worker, and each heard-note text. */
const record = () => {
  window.__opened = [];
  window.__updates = [];
  window.__heard = [];
  window.__typed = [];
  addEventListener('change', () => window.__typed.push(performance.now()), true);
  const fetchReply = window.fetch;
  window.fetch = async (...args) => {
    const response = await fetchReply(...args);
    if (String(args[0]).endsWith('/ipc/open_params')) window.__opened.push(performance.now());
    return response;
  };
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (String(message?.url).endsWith('/ipc/update')) window.__updates.push(performance.now());
    return post.call(this, message, ...rest);
  };
  addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const small = document.querySelector('#bar .readout .small');
      const text = small?.textContent ?? '';
      if (window.__heard.at(-1)?.text !== text) window.__heard.push({ t: performance.now(), text });
    }).observe(document.getElementById('bar'), { subtree: true, childList: true, characterData: true });
  });
};

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

const folder = mkdtempSync(join(tmpdir(), 'vibrel-open-bench-'));
const [host, browser] = await Promise.all([startHost(), launchBrowser()]);
try {
  const s = await openPage(browser, host, { setup: (page) => page.addInitScript(record) });
  const { page } = s;
  await waitForCycles(s, 1);
  // Past the splash and the start-up's cycles.
  await new Promise((r) => setTimeout(r, 3000));
  const opening = [];
  const typing = [];
  const cyclesBetween = [];
  // Waits for the page's heard note to change after `act`; returns the time from `start` (read after the act).
  const timeToNote = async (act, start) => {
    await new Promise((r) => setTimeout(r, 1500));
    const before = await page.evaluate(() => window.__heard.length);
    await act();
    await page.waitForFunction((h) => window.__heard.length > h, before, { timeout: 30000 });
    return page.evaluate(([h, startName]) => {
      const shown = window.__heard[h].t;
      const from = window[startName].at(-1);
      return { from, shown, updates: window.__updates.filter((t) => t >= from && t <= shown).length };
    }, [before, start]);
  };
  const lengthBox = page.locator('.field', { has: page.locator('.sub', { hasText: 'longueur libre L' }) }).locator('input.num');
  for (let i = 0; i < FILES; i++) {
    const file = join(folder, `r${i}.json`);
    writeFileSync(file, JSON.stringify({ params: { form: 'Straight', length_mm: 40 + 2 * i } }));
    await scriptDialogs(host, [file]);
    const o = await timeToNote(() => page.getByRole('button', { name: 'Ouvrir' }).click(), '__opened');
    opening.push(o.shown - o.from);
    cyclesBetween.push(o.updates);
    const t = await timeToNote(async () => {
      await lengthBox.fill(String(41 + 2 * i));
      await lengthBox.press('Enter');
    }, '__typed');
    typing.push(t.shown - t.from);
  }
  const describe = (a) => {
    const sorted = [...a].sort((x, y) => x - y);
    return `median ${quantile(sorted, 0.5).toFixed(1)} ms, 95th percentile ${quantile(sorted, 0.95).toFixed(1)} ms, longest ${sorted.at(-1).toFixed(1)} ms`;
  };
  console.log(`${FILES} settings files opened, ${FILES} lengths typed`);
  console.log(`open_params reply to the new heard note: ${describe(opening)}`);
  console.log(`typed length to the new heard note (one update cycle): ${describe(typing)}`);
  console.log(`updates started between the reply and the note shown: ${[...new Set(cyclesBetween)].sort().join(', ')}`);
} finally {
  await browser.close();
  await host.close();
  rmSync(folder, { recursive: true, force: true });
}
