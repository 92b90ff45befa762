// Measures how soon the desktop window shows after the program is launched,
// on a private Xvfb display: when the window first shows (its background),
// when the page reports its first contentful paint, and when the page's
// content is on the screen. The driver attaches only once the content shows,
// so it takes no part in the start. Prints each run, then the median and the
// minimum. Usage: node scripts/measure-first-paint.js [runs]
import { launchDesktop, waitFor, watchWindow } from '../test/support/desktop.js';

const runs = Number(process.argv[2] ?? 5);
const WINDOW = { width: 1600, height: 960, background: [0x0a, 0x0e, 0x15] };
const columns = ['window shown', 'first contentful paint', 'content on screen'];
const figures = columns.map(() => []);

for (let i = 0; i < runs; i++) {
  const run = await launchDesktop({
    watch: (framebuffer) => watchWindow(framebuffer, WINDOW),
    attachWhen: (watched) => waitFor('the page on the screen', () => watched.content ?? undefined, 30000),
  });
  try {
    const [origin, paint] = await run.webdriver.run(
      `return [performance.timeOrigin, performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')?.startTime];`,
    );
    const row = [run.watched.shown, origin + paint, run.watched.content].map((t) => t - run.launchedAt);
    row.forEach((v, j) => figures[j].push(v));
    console.log(`run ${i + 1}: ${row.map((v, j) => `${columns[j]} ${v.toFixed(0)} ms`).join(', ')}`);
  } finally {
    await run.close();
  }
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
for (const [j, name] of columns.entries()) {
  console.log(`${name} after launch: median ${median(figures[j]).toFixed(0)} ms, minimum ${Math.min(...figures[j]).toFixed(0)} ms`);
}
