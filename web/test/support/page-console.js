// What a page writes to the console as an error or a warning, and the errors
// it leaves uncaught: every browser test fails on any of them that it did not
// expect. Only the page's own: the browser's lines (a refused request, a note
// of its graphics driver) come with no value of the page's and are left out.

/** The pages watched since the last check. */
const watched = new Set();

/**
 * Starts watching `page`; returns `expect(pattern)`, which lets through the
 * problems whose text matches, for a test that provokes them.
 */
export function watchConsole(page) {
  const watch = { problems: [], expected: [] };
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warning') && m.args().length > 0) watch.problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => watch.problems.push(`uncaught: ${e.message}`));
  watched.add(watch);
  return (pattern) => watch.expected.push(pattern);
}

/** Throws with every unexpected problem of the pages watched since the last call, and forgets them. */
export function assertQuietPages() {
  const unexpected = [...watched].flatMap((w) => w.problems.filter((p) => !w.expected.some((pattern) => pattern.test(p))));
  watched.clear();
  if (unexpected.length > 0) throw new Error(`the page wrote to the console:\n${unexpected.join('\n')}`);
}
