// The screen figure's picture: the program's page, served by the browser
// host, in the main window's own size, once its first solved results are
// drawn; with the places of what the figure marks: the top bar cut in three
// (identity and forms, readouts, the buttons after the free gap), the bar's
// items and every panel's tab, each with the chapter or section of the manual
// that explains it.

/** The main window's inner size, as the program opens it. */
export const WINDOW = { width: 1600, height: 960 };
/** Pixels per CSS pixel of the picture, so that the bar can be shown near its own size. */
const PIXEL_RATIO = 2;

// The top bar's items that a chapter explains, by their text (buttons) or
// label (readouts); the form buttons are marked once, as a group.
const FORMS_CHAPTER = '3.1';
const BAR_CHAPTERS = {
  'note entendue': '9', 'écart à la cible': '9', battement: '6',
  Ouvrir: '14', Enregistrer: '14', 'Exporter le rapport': '13', 'Frapper et écouter': '6',
};
// Every panel's chapter or section, by the start of its tab's title.
const TAB_CHAPTERS = [
  ['Section', '2'], ['Longueur, matière', '3.3 · 4'], ['Forme', '3.1'], ['Frappe', '6'],
  ['Son et spectre', '10'], ['Son', '10'], ['Animation', '8'], ['Banc', '7'], ['Vue 3D', '8'],
  ['Réponse en fréquence', '10.1'], ['Mouvement', '10.2'], ['Ondes', '10.3'],
  ['Modes', '5.4'], ['Propriétés de la section', '5.3'], ['Accorder la', '9'], ['Réponse à la frappe', '6'],
];

/** In the page: whether the start is over: splash gone, the 3-D view drawing, no solve under way. */
function settled() {
  const solving = document.querySelector('.overlay-solving');
  const envelope = document.querySelector('.overlay-envelope');
  return Boolean(document.getElementById('splash')?.classList.contains('gone') && solving?.hidden && envelope?.textContent);
}

/** In the page: the rectangles the figure needs, in CSS pixels. */
function places({ barChapters, formsChapter, tabChapters }) {
  const box = (el) => {
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const bar = document.getElementById('bar');
  // A button the bar may shorten holds its whole and its brief label; its name is the whole one.
  const name = (el) => el.getAttribute('aria-label') ?? el.textContent.trim();
  const spacer = bar.querySelector('.spacer');
  const readouts = [...bar.querySelectorAll('.readout')].filter((r) => r.offsetParent !== null);
  if (!spacer || !readouts.length) throw new Error('the top bar has no free gap or no readout shown');
  const barBox = box(bar);
  // Identity and forms; the readouts; the buttons after the free gap.
  const cuts = [barBox.left, box(readouts[0]).left - 4, box(spacer).left, box(spacer).right, barBox.right];
  const strips = [[cuts[0], cuts[1]], [cuts[1], cuts[2]], [cuts[3], cuts[4]]].map(([left, right]) => ({ left, right, top: barBox.top, bottom: barBox.bottom }));

  const barMarks = [{ ...box(bar.querySelector('.forms')), chapter: formsChapter }];
  for (const readout of readouts) {
    const chapter = barChapters[readout.querySelector('.label')?.textContent.trim()];
    if (chapter) barMarks.push({ ...box(readout), chapter });
  }
  for (const button of bar.querySelectorAll('button')) {
    const chapter = barChapters[name(button)];
    if (chapter && button.offsetParent !== null) barMarks.push({ ...box(button), chapter });
  }
  const missing = Object.keys(barChapters).filter((item) => ![...bar.querySelectorAll('button, .readout .label')].some((el) => name(el) === item));
  if (missing.length) throw new Error(`the top bar has no ${missing.join(', ')}: the screen figure's marks need them`);

  const tabMarks = [];
  for (const tab of document.querySelectorAll('.dv-tab')) {
    const title = tab.textContent.trim();
    const chapter = tabChapters.find(([start]) => title.startsWith(start))?.[1];
    if (!chapter) throw new Error(`the screen figure has no chapter for the tab "${title}": add it to TAB_CHAPTERS in scripts/figures/screen.js`);
    tabMarks.push({ ...box(tab), chapter });
  }
  return { strips, barMarks, tabMarks };
}

/**
 * The page at the main window's size, its picture (base64 PNG at twice the
 * CSS pixels) and the places of what the figure marks. The page's update
 * check is answered "none", so that no update card covers the window.
 */
export async function screenShot(browser, host) {
  const page = await browser.newPage({ viewport: WINDOW, deviceScaleFactor: PIXEL_RATIO });
  try {
    await page.route(/\/ipc\/plugin:updater(\||%7C)check$/, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: 'null' }));
    // The update and motion replies in the order they come: the page has drawn
    // its solved results once a motion follows a reply that holds the solution.
    const replies = [];
    page.on('response', (r) => {
      const path = new URL(r.url()).pathname;
      if (path === '/ipc/update') replies.push(r.json().then((reply) => reply.fe_generation > 0, () => false));
      else if (path === '/ipc/motion') replies.push('motion');
    });
    await page.goto(host.url);
    const deadline = Date.now() + 120000;
    for (;;) {
      const solved = await Promise.all(replies);
      if (solved.some((s, i) => s === true && solved.slice(i + 1).includes('motion'))) break;
      if (Date.now() > deadline) throw new Error('the page never drew a solved result');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await page.waitForFunction(settled, null, { timeout: 120000, polling: 100 });
    // Two more frames: the 3-D view draws the solved wire.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const marks = await page.evaluate(places, { barChapters: BAR_CHAPTERS, formsChapter: FORMS_CHAPTER, tabChapters: TAB_CHAPTERS });
    const png = await page.screenshot({ type: 'png' });
    return { png: png.toString('base64'), ...WINDOW, ...marks };
  } finally {
    await page.close();
  }
}
