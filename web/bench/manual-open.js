// How soon the manual shows its text, over several openings; prints each and
// the median. The target is 300 ms.
//
//   node bench/manual-open.js [--loads N]            manual.html in Chromium, served by the browser host:
//                                                    its first contentful paint after navigation
//   node bench/manual-open.js --desktop [--loads N]  the real window under Xvfb: from the main page's
//                                                    open_manual to the manual window's first text paint
import { launchBrowser, startHost } from '../test/support/host.js';
import { launchDesktop, waitFor } from '../test/support/desktop.js';

const argv = process.argv.slice(2);
const LOADS = argv.includes('--loads') ? Number(argv[argv.indexOf('--loads') + 1]) : 10;
const desktop = argv.includes('--desktop');

async function inChromium() {
  const host = await startHost();
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 1040, height: 900 } });
    const url = host.url.replace('/index.html', '/manual.html');
    const paints = [];
    for (let i = 0; i < LOADS; i++) {
      await page.goto(url);
      const [paint, scriptEnd] = await page.evaluate(async () => {
        const fcp = () => performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
        while (!fcp()) await new Promise((resolve) => requestAnimationFrame(resolve));
        return [fcp().startTime, performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd];
      });
      paints.push(paint);
      console.log(`load ${i + 1}: text painted at ${paint.toFixed(0)} ms (script done at ${scriptEnd.toFixed(0)} ms)`);
    }
    return paints;
  } finally {
    await browser.close();
    await host.close();
  }
}

async function inDesktopWindow() {
  const run = await launchDesktop();
  try {
    const main = await run.webdriver.handle();
    // The main page settles first, as a user would open the manual from it.
    await waitFor('the main page', () => run.webdriver.run("return document.querySelector('.dv-dockview') ? true : null").then((v) => v ?? undefined), 60000, 100);
    const times = [];
    for (let i = 0; i < LOADS; i++) {
      await run.webdriver.switchTo(main);
      const asked = await run.webdriver.run(
        `const asked = performance.timeOrigin + performance.now();
         return fetch('/ipc/open_manual', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' }).then(() => asked);`,
      );
      const handle = await waitFor('the manual window', async () => (await run.webdriver.handles()).find((h) => h !== main), 20000, 10);
      await run.webdriver.switchTo(handle);
      const [origin, paint] = await waitFor('the manual\'s first paint', () =>
        run.webdriver.run(
          `const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
           return paint && document.querySelector('article.doc h1') ? [performance.timeOrigin, paint.startTime] : null;`,
        ).then((v) => v ?? undefined), 20000, 10);
      times.push(origin + paint - asked);
      console.log(`opening ${i + 1}: text painted ${(origin + paint - asked).toFixed(0)} ms after open_manual (${paint.toFixed(0)} ms after its page began to load)`);
      await run.webdriver.closeWindow().catch(() => {});
      await waitFor('the manual window to close', async () => ((await run.webdriver.handles()).length === 1 ? true : undefined), 10000);
    }
    return times;
  } finally {
    await run.close();
  }
}

const times = desktop ? await inDesktopWindow() : await inChromium();
times.sort((a, b) => a - b);
console.log(`median ${desktop ? 'open_manual to text painted' : 'first paint of the manual'}: ${times[Math.floor(times.length / 2)].toFixed(0)} ms (target 300 ms)`);
