// Speed of the STEP import through the back end's browser host (built with
// VIBREL_TEST_SEAMS, whose test dialogs choose the file at once): the time
// from the file's choice to the reply of `open_step`, to the dialog's first
// frame and to the last curve drawn, and the longest frame meanwhile, for
// generated files of about 2 MB and of 300 curves. Run by hand:
//
//   node bench/import.js [--runs N]
import { mkdtempSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { launchBrowser, openPage, scriptDialogs, startHost, waitForCycles } from '../test/support/host.js';

const argv = process.argv.slice(2);
const RUNS = argv.includes('--runs') ? Number(argv[argv.indexOf('--runs') + 1]) : 5;

const HEADER =
  "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('bench'),'2;1');\nFILE_NAME('bench.step','',(''),(''),'','','');\n" +
  "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n" +
  "#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n" +
  "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))REPRESENTATION_CONTEXT('',''));\n";
const FOOTER = 'ENDSEC;\nEND-ISO-10303-21;\n';

/**
 * `edges` cubic B-spline wire curves of five knot spans (321 sampled points
 * each), side by side, then `padding` bytes of points that no curve uses, as
 * the faces of an exported part would add.
 */
function generatedFile(edges, padding = 0) {
  const lines = [HEADER];
  const members = [];
  let next = 10;
  for (let e = 0; e < edges; e += 1) {
    const first = next;
    for (let k = 0; k < 8; k += 1) {
      lines.push(`#${next}=CARTESIAN_POINT('',(${(2 * e).toFixed(3)},${(3.5 * k).toFixed(3)},${(1.25 * k + 0.01 * e).toFixed(3)}));\n`);
      next += 1;
    }
    const controls = Array.from({ length: 8 }, (_, k) => `#${first + k}`).join(',');
    lines.push(`#${next}=B_SPLINE_CURVE_WITH_KNOTS('',3,(${controls}),.UNSPECIFIED.,.F.,.F.,(4,1,1,1,1,4),(0.,1.,2.,3.,4.,5.),.UNSPECIFIED.);\n`);
    members.push(`#${next}`);
    next += 1;
  }
  let size = lines.reduce((sum, l) => sum + l.length, 0);
  while (size < padding) {
    const line = `#${next}=CARTESIAN_POINT('',(${(next * 0.001).toFixed(6)},${(next * 0.002).toFixed(6)},0.));\n`;
    lines.push(line);
    size += line.length;
    next += 1;
  }
  lines.push(`#${next}=GEOMETRIC_CURVE_SET('',(${members.join(',')}));\n`, FOOTER);
  return lines.join('');
}

/** Frame times from the page's start, and the first frame that shows the dialog. */
const recordFrames = () => {
  window.__frames = [];
  window.__shownAt = null;
  const tick = (t) => {
    window.__frames.push(t);
    if (window.__shownAt === null && document.getElementById('importer')) window.__shownAt = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const folder = mkdtempSync(`${tmpdir()}/vibrel-import-bench-`);
const files = [
  ['2 MB: 3 curves and the points of a part', 3, generatedFile(3, 2e6)],
  ['2 MB: 3500 curves', 3500, generatedFile(3500)],
  ['300 curves', 300, generatedFile(300)],
].map(([label, curves, text], i) => {
  const path = `${folder}/bench-${i}.step`;
  writeFileSync(path, text);
  return { label, curves, path, bytes: statSync(path).size };
});

const [host, browser] = await Promise.all([startHost(), launchBrowser()]);
const s = await openPage(browser, host, { setup: (page) => page.addInitScript(recordFrames) });
const { page } = s;
await waitForCycles(s, 1);
await new Promise((r) => setTimeout(r, 2500));

for (const file of files) {
  const replies = [];
  const shown = [];
  const drawn = [];
  const longest = [];
  for (let run = 0; run < RUNS; run += 1) {
    await scriptDialogs(host, [file.path]);
    // The reply is fetched by the page's reply worker: its network timing.
    const reply = page.waitForRequest((r) => r.url().endsWith('/ipc/open_step'));
    await page.evaluate(() => {
      window.__shownAt = null;
    });
    const from = await page.evaluate(() => window.__frames.length);
    const started = await page.evaluate(() => performance.now());
    await page.locator('#bar button[data-form="Imported"]').click();
    await page.locator('#importer .file').waitFor({ timeout: 60000 });
    const count = file.curves;
    await page.waitForFunction((n) => document.querySelectorAll('#importer table.curves tbody tr').length === n, count, { timeout: 120000 });
    const done = await page.evaluate(() => performance.now());
    // Half a second of frames after the last curve.
    await new Promise((r) => setTimeout(r, 500));
    const timing = await page.evaluate(
      ({ from, started, done }) => {
        const frames = window.__frames.slice(from);
        const gaps = frames.slice(1).map((t, i) => t - frames[i]);
        return { shown: window.__shownAt - started, drawn: done - started, longest: Math.max(...gaps) };
      },
      { from, started, done },
    );
    await (await reply).response();
    replies.push((await reply).timing().responseEnd);
    shown.push(timing.shown);
    drawn.push(timing.drawn);
    longest.push(timing.longest);
    await page.keyboard.press('Escape');
  }
  console.log(
    `${file.label} (${(file.bytes / 1e6).toFixed(2)} MB): reply ${median(replies).toFixed(0)} ms, dialog's first frame ` +
      `${median(shown).toFixed(0)} ms and the last curve ${median(drawn).toFixed(0)} ms after the click, longest frame ${median(longest).toFixed(0)} ms ` +
      `(medians of ${RUNS}; longest frames ${longest.map((v) => v.toFixed(0)).join(', ')})`,
  );
}
await browser.close();
await host.close();
