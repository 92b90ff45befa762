// Starts the back end's browser host (build/vibrel-sim --serve), or the stand-in
// when VIBREL_HOST=stub, and a headless Chromium page on it.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { existsSync, mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH, offlineEnv } from './chromium.js';
import { startStubHost } from './stub-host.js';
import { watchConsole } from './page-console.js';

const root = fileURLToPath(new URL('../../../', import.meta.url));
export const BINARY = process.env.VIBREL_SIM ?? `${root}build/vibrel-sim`;
export const ARTIFACTS = `${root}test-artifacts/web`;
const useStub = process.env.VIBREL_HOST === 'stub';
export const usingStub = useStub;

/** Whether browser tests can run: a built back end, or the stand-in asked for. */
export const hostAvailable = () => useStub || existsSync(BINARY);

async function startRealHost({ cwd } = {}) {
  const child = spawn(BINARY, ['--serve'], { cwd, env: offlineEnv(), stdio: ['ignore', 'pipe', 'pipe'] });
  // Passed on, and kept for the tests that read what the host wrote there.
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    process.stderr.write(chunk);
    stderr += chunk;
  });
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    // A loaded machine may take many seconds to start it; one that never
    // answers is ended, or it would keep the test process alive.
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error('the browser host printed no address'));
    }, 60000);
    lines.once('line', (line) => {
      clearTimeout(timer);
      resolve(line.trim());
    });
    child.once('exit', (code) => reject(new Error(`the browser host exited with ${code}`)));
  });
  lines.on('line', () => {});
  return {
    url,
    pid: child.pid,
    stderr: () => stderr,
    close: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) return resolve();
        child.once('exit', resolve);
        child.kill('SIGTERM');
      }),
  };
}

/**
 * `stubOptions` shape the stand-in's replies; the real back end computes its own.
 * `cwd` is the real back end's current folder, where `save_wav` writes.
 */
export const startHost = (stubOptions = {}, { cwd } = {}) =>
  useStub ? startStubHost({ distDir: `${root}dist`, ...stubOptions }) : startRealHost({ cwd });

export function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM_PATH, args: [...CHROMIUM_ARGS, '--autoplay-policy=no-user-gesture-required'] });
}

// The hosts known to hold a solution: one of their replies held one. A host's
// solution generation only grows, so every reply to an update asked of such a
// host holds one too.
const solvedHosts = new WeakSet();

/**
 * A page on a fresh host, in the browser's locale unless `locale` names
 * another. `errors` collects console errors and page errors; the page's own
 * errors and warnings fail the test at its end unless `expectConsole(pattern)`
 * lets them through (page-console.js);
 * `updates` the parsed bodies of every `update` request, `commands` every
 * command name in order. The page's update check finds no update, without
 * asking the maker's server, unless `realUpdateCheck` lets it through to the host.
 */
export async function openPage(browser, host, { setup, locale, realUpdateCheck = false } = {}) {
  const page = await browser.newPage({ viewport: { width: 1600, height: 960 }, locale });
  if (!realUpdateCheck) {
    await page.route(/\/ipc\/plugin:updater(\||%7C)check$/, (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', body: 'null' }));
  }
  const errors = [];
  const expectConsole = watchConsole(page);
  const commands = [];
  const updates = [];
  // Completed update cycles: each ends with its motion reply, but one whose
  // reply holds no solution yet, the first after a start, which asks for none.
  const replies = { cycles: 0 };
  // The update and motion responses, in the order of their requests; their
  // bodies are read only when a test asks, so that measurements stay honest,
  // and those of the updates asked before the host was known to hold a
  // solution, to find those that hold none. Each holds megabytes.
  const responses = { update: [], motion: [] };
  const askedOfSolvedHost = new WeakSet();
  page.on('response', (r) => {
    const path = new URL(r.url()).pathname;
    if (path === '/ipc/motion') replies.cycles += 1;
    if (path === '/ipc/update' && !askedOfSolvedHost.has(r.request())) {
      r.json().then((reply) => {
        if (reply.fe_generation === 0) replies.cycles += 1;
        else solvedHosts.add(host);
      }, () => {});
    }
    if (path === '/ipc/update' || path === '/ipc/motion') responses[path.slice(5)].push(r);
  });
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('request', (r) => {
    const m = /\/ipc\/([a-z_]+)$/.exec(new URL(r.url()).pathname);
    if (!m) return;
    commands.push(m[1]);
    // A page asks for motion only once a reply holds a solution.
    if (m[1] === 'motion') solvedHosts.add(host);
    if (m[1] === 'update') {
      updates.push(JSON.parse(r.postData()));
      if (solvedHosts.has(host)) askedOfSolvedHost.add(r);
    }
  });
  if (setup) await setup(page);
  await page.goto(host.url);
  const session = { page, errors, commands, updates, replies, responses, expectConsole };
  return session;
}

/** Waits until `count` update cycles have completed, then for a drawn frame. */
export async function waitForCycles({ page, replies }, count, timeout = 60000) {
  const start = Date.now();
  while (replies.cycles < count) {
    if (Date.now() - start > timeout) throw new Error(`only ${replies.cycles} cycles completed`);
    await new Promise((r) => setTimeout(r, 25));
  }
  await nextFrames(page, 2);
}

export const nextFrames = (page, n) =>
  page.evaluate(
    (count) =>
      new Promise((resolve) => {
        const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
        step(count);
      }),
    n,
  );

/**
 * Answers the host's next file dialogs in order: a path chooses it, null
 * cancels. Needs a back end built with VIBREL_TEST_SEAMS (scripts/test.sh).
 */
export async function scriptDialogs(host, answers) {
  const url = new URL(host.url);
  const response = await fetch(`${url.origin}/__test/dialogs`, {
    method: 'POST',
    headers: { 'X-Vibrel-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' },
    body: JSON.stringify(answers),
  });
  if (!response.ok) throw new Error(`the host refused the dialog script: ${await response.text()}`);
}

export function artifactPath(name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  return `${ARTIFACTS}/${name}`;
}

/** Replaces the event stream by one that stays silent, so no "fe-solved" arrives. */
export const silenceEvents = (page) =>
  page.route('**/events', (route) => route.fulfill({ status: 200, contentType: 'text/event-stream', body: ': silent\n\n' }));

/**
 * Waits for the first reply, to an update sent from index `from` on, that
 * `predicate(reply, update)` accepts; returns the reply. One update is in
 * flight at a time, so the replies come in the order of `s.updates`.
 */
export async function waitForReply(s, predicate, { from = 0, timeout = 60000 } = {}) {
  const start = Date.now();
  for (let i = from; ; ) {
    if (i < s.responses.update.length) {
      const reply = await s.responses.update[i].json();
      if (predicate(reply, s.updates[i])) return reply;
      i += 1;
    } else {
      if (Date.now() - start > timeout) throw new Error('no matching update reply came');
      await new Promise((r) => setTimeout(r, 25));
    }
  }
}

/** Polls until an update body sent from index `from` on matches; returns it. */
export async function waitForUpdate(updates, predicate, { from = 0, timeout = 30000 } = {}) {
  const start = Date.now();
  for (;;) {
    const found = updates.slice(from).find(predicate);
    if (found) return found;
    if (Date.now() - start > timeout) throw new Error('no matching update was sent');
    await new Promise((r) => setTimeout(r, 25));
  }
}
