// Runs in the page, in either host: notes in window.__read, per command, how
// many JSON replies the page's own code has read and the last of them. A reply
// the browser has received may still wait for the page; one counted here has
// been handled by the code that asked for it, since that code goes on in the
// same task. So a test can wait until the page has dealt with a reply, even one
// that changes nothing it could see.
export function recordReadReplies() {
  window.__read = {};
  const { json } = Response.prototype;
  Response.prototype.json = function () {
    const command = /^\/ipc\/(.+)$/.exec(new URL(this.url).pathname)?.[1];
    return json.call(this).then((value) => {
      if (command) {
        const read = (window.__read[decodeURIComponent(command)] ??= { count: 0, last: undefined });
        read.count += 1;
        read.last = value;
      }
      return value;
    });
  };
}

/** How many replies to `command` the page of a browser test has read. */
export const readCount = (page, command) => page.evaluate((name) => window.__read[name]?.count ?? 0, command);

/** Waits until the page of a browser test has read `count` replies to `command`. */
export const waitForReads = (page, command, count) =>
  page.waitForFunction(([name, n]) => (window.__read[name]?.count ?? 0) >= n, [command, count]);
