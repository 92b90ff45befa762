// How soon a start shows its first results: from the launch of the program to
// the frame that draws the panels and the 3-D view of the first update cycle
// (the page's "first-result" mark), in Chromium on the browser host and in the
// desktop window on a private Xvfb display. Run by hand on a quiet machine;
// prints each run with its two parts (the program's start until the page is
// asked for, then the page until its first results), then the median and the
// minimum per host. The Chromium tab is open before the launch, as a user's
// browser would be. VIBREL_SIM=path times another build.
//
//   node bench/first-result.js [runs] [--chromium-only | --desktop-only]
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { BINARY, launchBrowser } from '../test/support/host.js';
import { launchDesktop, waitFor, watchWindow } from '../test/support/desktop.js';

const argv = process.argv.slice(2);
const runs = Number(argv.find((a) => /^\d+$/.test(a)) ?? 5);
const WINDOW = { width: 1600, height: 960, background: [0x0a, 0x0e, 0x15] };
// The page's navigation start and its first result, in milliseconds since the epoch.
const PAGE_TIMES = `const first = performance.getEntriesByName('first-result')[0];
  return first ? [performance.timeOrigin, performance.timeOrigin + first.startTime] : null;`;

const measured = (launchedAt, [navigated, firstResult]) => ({
  total: firstResult - launchedAt,
  start: navigated - launchedAt,
  page: firstResult - navigated,
});

/** Launch to first result in Chromium: the browser and its tab are open beforehand, the host starts at the launch. */
async function chromiumRun(browser) {
  const page = await browser.newPage({ viewport: { width: WINDOW.width, height: WINDOW.height } });
  const launchedAt = Date.now();
  const child = spawn(BINARY, ['--serve'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = await new Promise((resolve) => createInterface({ input: child.stdout }).once('line', resolve));
    await page.goto(url.trim());
    await page.waitForFunction(() => performance.getEntriesByName('first-result').length > 0, null, { timeout: 60000 });
    return measured(launchedAt, await page.evaluate(new Function(PAGE_TIMES)));
  } finally {
    await page.close();
    child.kill('SIGTERM');
  }
}

async function desktopRun() {
  const run = await launchDesktop({
    watch: (framebuffer) => watchWindow(framebuffer, WINDOW),
    attachWhen: (watched) => waitFor('the page on the screen', () => watched.content ?? undefined, 30000),
  });
  try {
    const times = await waitFor('the first results', async () => (await run.webdriver.run(PAGE_TIMES)) ?? undefined, 60000, 50);
    return measured(run.launchedAt, times);
  } finally {
    await run.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;
const hosts = [];
if (!argv.includes('--desktop-only')) hosts.push(['Chromium, browser host', chromiumRun]);
if (!argv.includes('--chromium-only')) hosts.push(['desktop window', desktopRun]);
const browser = hosts.some(([, run]) => run === chromiumRun) ? await launchBrowser() : null;
for (const [name, measure] of hosts) {
  const figures = [];
  for (let i = 0; i < runs; i++) {
    const run = await measure(browser);
    figures.push(run);
    console.log(`${name}, run ${i + 1}: first result ${ms(run.total)} after launch (start ${ms(run.start)}, page ${ms(run.page)})`);
  }
  const part = (key) => figures.map((f) => f[key]);
  console.log(
    `${name}: median ${ms(median(part('total')))} (start ${ms(median(part('start')))}, page ${ms(median(part('page')))}),` +
      ` minimum ${ms(Math.min(...part('total')))}`,
  );
}
await browser?.close();
