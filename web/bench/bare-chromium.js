// Chromium driven over the DevTools protocol on a pipe, with no domain
// enabled but those a bench asks for. A Playwright page enables the Network
// domain in the page and in each of its workers, and then Chromium keeps and
// decodes a copy of every response body on the thread that fetched it: for a
// page that receives megabytes per reply, as the update line's worker does,
// that copy costs as much as the reply itself, and no user's browser makes it.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/**
 * Launches Chromium and opens one page of `width` × `height` on `url`, with
 * `initScript` run before the page's own scripts. The page's `send(method,
 * params)` and `evaluate(expression)` reach that page; `browser.send` reaches
 * the browser (tracing); `on(handler)` hears every event.
 */
export async function openBarePage(executablePath, args, { url, initScript, width, height }) {
  const profile = mkdtempSync(join(tmpdir(), 'vibrel-bare-'));
  // The page is the window in front, as a user's is: never backgrounded.
  const foreground = ['--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows', '--disable-background-timer-throttling'];
  const own = [...foreground, `--user-data-dir=${profile}`, '--remote-debugging-pipe', 'about:blank'];
  const child = spawn(executablePath, [...args, ...own], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'],
  });
  const [, , , toChromium, fromChromium] = child.stdio;
  let nextId = 0;
  const waiting = new Map();
  const handlers = [];
  let unread = Buffer.alloc(0);
  fromChromium.on('data', (chunk) => {
    unread = Buffer.concat([unread, chunk]);
    // Messages are JSON texts, each ended by a NUL byte.
    for (let end = unread.indexOf(0); end >= 0; end = unread.indexOf(0)) {
      const message = JSON.parse(unread.subarray(0, end).toString('utf8'));
      unread = unread.subarray(end + 1);
      const call = waiting.get(message.id);
      if (call) {
        waiting.delete(message.id);
        if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
        else call.resolve(message.result);
      } else {
        for (const handler of handlers) handler(message);
      }
    }
  });
  const send = (method, params = {}, sessionId = undefined) =>
    new Promise((resolve, reject) => {
      const id = ++nextId;
      waiting.set(id, { method, resolve, reject });
      toChromium.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    });

  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = {
    send: (method, params) => send(method, params, sessionId),
    async evaluate(expression) {
      const { result, exceptionDetails } = await page.send('Runtime.evaluate', {
        expression,
        awaitPromise: true,
        returnByValue: true,
      });
      if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
      return result.value;
    },
  };
  await page.send('Page.enable');
  await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: initScript });
  await page.send('Page.navigate', { url });
  return {
    page,
    browser: { send: (method, params) => send(method, params) },
    on: (handler) => handlers.push(handler),
    close: async () => {
      await send('Browser.close').catch(() => {});
      if (child.exitCode === null) await new Promise((resolve) => child.once('exit', resolve));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
