// How soon a start shows its first results: from the launch of the program to
// the frame that draws the panels and the 3-D view of the first update cycle
// (the page's "first-result" mark), in Chromium on the browser host and in the
// desktop window on a private Xvfb display. Run by hand on a quiet machine;
// prints each run, then the median and the minimum per host.
//
//   node bench/first-result.js [runs] [--chromium-only | --desktop-only]
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { BINARY, launchBrowser } from '../test/support/host.js';
import { launchDesktop, waitFor, watchWindow } from '../test/support/desktop.js';

const argv = process.argv.slice(2);
const runs = Number(argv.find((a) => /^\d+$/.test(a)) ?? 5);
const WINDOW = { width: 1600, height: 960, background: [0x0a, 0x0e, 0x15] };
const FIRST_RESULT = `return performance.timeOrigin + (performance.getEntriesByName('first-result')[0]?.startTime ?? NaN);`;

/** Launch to first result in Chromium: the browser is started beforehand, the host at the launch. */
async function chromiumRun(browser) {
  const launchedAt = Date.now();
  const child = spawn(BINARY, ['--serve'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = await new Promise((resolve) => createInterface({ input: child.stdout }).once('line', resolve));
    const page = await browser.newPage({ viewport: { width: WINDOW.width, height: WINDOW.height } });
    await page.goto(url.trim());
    await page.waitForFunction(() => performance.getEntriesByName('first-result').length > 0, null, { timeout: 60000 });
    const at = await page.evaluate(new Function(FIRST_RESULT));
    await page.close();
    return at - launchedAt;
  } finally {
    child.kill('SIGTERM');
  }
}

async function desktopRun() {
  const run = await launchDesktop({
    watch: (framebuffer) => watchWindow(framebuffer, WINDOW),
    attachWhen: (watched) => waitFor('the page on the screen', () => watched.content ?? undefined, 30000),
  });
  try {
    const at = await waitFor('the first results', async () => {
      const t = await run.webdriver.run(FIRST_RESULT);
      return Number.isFinite(t) ? t : undefined;
    }, 60000, 50);
    return at - run.launchedAt;
  } finally {
    await run.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const hosts = [];
if (!argv.includes('--desktop-only')) hosts.push(['Chromium, browser host', chromiumRun]);
if (!argv.includes('--chromium-only')) hosts.push(['desktop window', desktopRun]);
const browser = hosts.some(([, run]) => run === chromiumRun) ? await launchBrowser() : null;
for (const [name, measure] of hosts) {
  const figures = [];
  for (let i = 0; i < runs; i++) {
    figures.push(await measure(browser));
    console.log(`${name}, run ${i + 1}: first result ${figures.at(-1).toFixed(0)} ms after launch`);
  }
  console.log(`${name}: median ${median(figures).toFixed(0)} ms, minimum ${Math.min(...figures).toFixed(0)} ms`);
}
await browser?.close();
