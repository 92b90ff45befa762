// How soon a start shows its first results: from the launch of the program to
// the frame that draws the panels of the first update cycle (the page's
// "first-result" mark; the 3-D view draws two frames later), in Chromium on
// the browser host and in the desktop window on a private Xvfb display. Run by
// hand on a quiet machine; prints each run with its parts, then their medians
// and the minimum per host:
//   start   the launch until the page is asked for (the program, the window
//           and the web engine's processes),
//   page    from then on until the first results are drawn, in four parts:
//   script  until the page's script has been fetched, parsed and run,
//   build   until the interface is built (the start-up request included),
//   reply   until the first update's results reach the page,
//   draw    until the frame that draws them.
// The Chromium tab is open before the launch, as a user's browser would be.
// VIBREL_SIM=path times another build.
//
//   node bench/first-result.js [runs] [--chromium-only | --desktop-only]
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { BINARY, launchBrowser } from '../test/support/host.js';
import { launchDesktop, waitFor, watchWindow } from '../test/support/desktop.js';

const argv = process.argv.slice(2);
const runs = Number(argv.find((a) => /^\d+$/.test(a)) ?? 5);
const WINDOW = { width: 1600, height: 960, background: [0x0a, 0x0e, 0x15] };
// The page's marks, in order, each ending one part after the program's start.
const PARTS = [
  ['script', 'script-run'],
  ['build', 'interface-built'],
  ['reply', 'first-reply'],
  ['draw', 'first-result'],
];
// The page's navigation start and its marks, in milliseconds since the epoch.
const PAGE_TIMES = `if (!performance.getEntriesByName('first-result').length) return null;
  return [performance.timeOrigin, ...arguments[0].map((name) => performance.timeOrigin + (performance.getEntriesByName(name)[0]?.startTime ?? NaN))];`;
const MARKS = PARTS.map(([, mark]) => mark);

const measured = (launchedAt, [navigated, ...times]) => {
  // The WebDriver protocol's JSON carries a missing mark as null.
  const marks = times.map((t) => (typeof t === 'number' ? t : NaN));
  const run = { total: marks.at(-1) - launchedAt, start: navigated - launchedAt, page: marks.at(-1) - navigated };
  PARTS.forEach(([part], i) => (run[part] = marks[i] - (i ? marks[i - 1] : navigated)));
  return run;
};
const PART_NAMES = ['start', 'page', ...PARTS.map(([part]) => part)];

/** Launch to first result in Chromium: the browser and its tab are open beforehand, the host starts at the launch. */
async function chromiumRun(browser) {
  const page = await browser.newPage({ viewport: { width: WINDOW.width, height: WINDOW.height } });
  const launchedAt = Date.now();
  const child = spawn(BINARY, ['--serve'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = await new Promise((resolve) => createInterface({ input: child.stdout }).once('line', resolve));
    await page.goto(url.trim());
    await page.waitForFunction(() => performance.getEntriesByName('first-result').length > 0, null, { timeout: 60000 });
    return measured(launchedAt, await page.evaluate(new Function(PAGE_TIMES), MARKS));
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
    const times = await waitFor('the first results', async () => (await run.webdriver.run(PAGE_TIMES, MARKS)) ?? undefined, 60000, 50);
    return measured(run.launchedAt, times);
  } finally {
    await run.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
// A build without a part's mark (an older one) shows that part as "—".
const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(0)} ms` : '—');
const parts = (value) => PART_NAMES.map((p) => `${p} ${ms(value(p))}`).join(', ');
const hosts = [];
if (!argv.includes('--desktop-only')) hosts.push(['Chromium, browser host', chromiumRun]);
if (!argv.includes('--chromium-only')) hosts.push(['desktop window', desktopRun]);
const browser = hosts.some(([, run]) => run === chromiumRun) ? await launchBrowser() : null;
for (const [name, measure] of hosts) {
  const figures = [];
  for (let i = 0; i < runs; i++) {
    const run = await measure(browser);
    figures.push(run);
    console.log(`${name}, run ${i + 1}: first result ${ms(run.total)} after launch (${parts((p) => run[p])})`);
  }
  const part = (key) => figures.map((f) => f[key]);
  console.log(`${name}: median ${ms(median(part('total')))} (${parts((p) => median(part(p)))}), minimum ${ms(Math.min(...part('total')))}`);
}
await browser?.close();
