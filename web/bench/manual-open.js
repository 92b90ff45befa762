// How soon the manual's page shows its text: the first contentful paint of
// manual.html in Chromium, served by the browser host, over several loads;
// prints each load and the median. The target is 300 ms. Run by hand:
//
//   node bench/manual-open.js [--loads N]
import { launchBrowser, startHost } from '../test/support/host.js';

const argv = process.argv.slice(2);
const LOADS = argv.includes('--loads') ? Number(argv[argv.indexOf('--loads') + 1]) : 10;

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
  paints.sort((a, b) => a - b);
  console.log(`median first paint of the manual: ${paints[Math.floor(paints.length / 2)].toFixed(0)} ms (target 300 ms)`);
} finally {
  await browser.close();
  await host.close();
}
