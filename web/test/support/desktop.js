// Runs the real desktop program (build/vibrel-sim --automation) on a private
// Xvfb display and drives its windows with WebKitWebDriver over the W3C
// WebDriver protocol. The program is started here rather than by the driver,
// so that its pid, its exit status, its standard error and its launch time
// are ours; the driver attaches to it through WebKit's inspector server.
// The display's framebuffer is mapped to a file (Xvfb -fbdir), so pixels can
// be read at any moment, before the page has painted too.
import { spawn } from 'node:child_process';
import { closeSync, existsSync, mkdtempSync, openSync, readFileSync, readSync, readdirSync, rmSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import { deflateSync } from 'node:zlib';
import { join } from 'node:path';
import { BINARY } from './host.js';
import { offlineEnv } from './chromium.js';

export const DRIVER = process.env.VIBREL_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const XVFB = '/usr/bin/Xvfb';
const SCREEN = { width: 1920, height: 1080 };

/** Whether the desktop tests can run here: the program, the driver and Xvfb. */
export const desktopAvailable = () => existsSync(BINARY) && existsSync(DRIVER) && existsSync(XVFB);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Polls `probe` until it returns something other than undefined; fails with `what` after `ms`. */
export async function waitFor(what, probe, ms = 20000, every = 25) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await sleep(every);
  }
}

/** The value of `promise`, or undefined once `ms` have passed. */
export function within(promise, ms) {
  let timer;
  const late = new Promise((resolve) => (timer = setTimeout(resolve, ms)));
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const listening = (port) =>
  new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(undefined));
  });

/** Every child started here, killed on any way out of the test process. */
const children = new Set();
process.once('exit', () => {
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
});

function track(child, name) {
  children.add(child);
  child.stderrText = '';
  child.stdoutText = '';
  child.stderr?.on('data', (d) => {
    if (child.stderrText.length < 65536) child.stderrText += d;
  });
  child.stdout?.on('data', (d) => {
    if (child.stdoutText.length < 1 << 20) child.stdoutText += d;
  });
  child.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  child.once('error', (e) => {
    child.stderrText += `${name} could not start: ${e.message}\n`;
  });
  return child;
}

async function stop(child, ms = 3000) {
  if (!child) return;
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGTERM');
    if ((await within(child.exited, ms)) === undefined) child.kill('SIGKILL');
    await child.exited;
  }
  // Helpers of the program may hold its pipes a while longer.
  child.stdout?.destroy();
  child.stderr?.destroy();
  children.delete(child);
}

/**
 * The display's pixels, read from the file Xvfb keeps them in (XWD format,
 * 32 bits per pixel). `pixel(x, y)` gives [r, g, b] in screen coordinates.
 */
class Framebuffer {
  constructor(path) {
    this.fd = openSync(path, 'r');
    const head = Buffer.alloc(100);
    readSync(this.fd, head, 0, 100, 0);
    const field = (i) => head.readUInt32BE(4 * i);
    const [headerSize, bitsPerPixel, bytesPerLine, ncolors] = [field(0), field(11), field(12), field(19)];
    if (bitsPerPixel !== 32) throw new Error(`framebuffer of ${bitsPerPixel} bits per pixel`);
    this.lsbFirst = field(7) === 0;
    this.bytesPerLine = bytesPerLine;
    this.offset = headerSize + 12 * ncolors;
    this.width = field(4);
    this.height = field(5);
    this.one = Buffer.alloc(4);
  }

  pixel(x, y) {
    readSync(this.fd, this.one, 0, 4, this.offset + y * this.bytesPerLine + 4 * x);
    const b = this.one;
    return this.lsbFirst ? [b[2], b[1], b[0]] : [b[1], b[2], b[3]];
  }

  /** Every pixel of a rectangle, as [r, g, b] triples row by row. */
  region(x, y, width, height) {
    const row = Buffer.alloc(4 * width);
    const out = [];
    for (let j = 0; j < height; j++) {
      readSync(this.fd, row, 0, row.length, this.offset + (y + j) * this.bytesPerLine + 4 * x);
      for (let i = 0; i < width; i++) {
        const p = row.subarray(4 * i, 4 * i + 4);
        out.push(this.lsbFirst ? [p[2], p[1], p[0]] : [p[1], p[2], p[3]]);
      }
    }
    return out;
  }

  close() {
    closeSync(this.fd);
  }
}

/** A private X display with a black root and its framebuffer in `dir`. */
async function startDisplay(dir) {
  const child = track(
    spawn(XVFB, ['-displayfd', '3', '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-fbdir', dir, '-nolisten', 'tcp', '-br'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    }),
    'Xvfb',
  );
  let text = '';
  child.stdio[3].on('data', (d) => (text += d));
  const display = await waitFor('Xvfb to open a display', () => {
    if (child.exitCode !== null) throw new Error(`Xvfb exited: ${child.stderrText}`);
    return /\d+\n/.test(text) ? `:${text.trim()}` : undefined;
  });
  return { child, display, framebuffer: new Framebuffer(join(dir, 'Xvfb_screen0')) };
}

/**
 * The session bus that every desktop session has: without one, the toolkit
 * and each of the web engine's processes would start one of their own at
 * launch, which no user's start pays for.
 */
async function startSessionBus() {
  const child = track(
    spawn('dbus-daemon', ['--session', '--nofork', '--nosyslog', '--print-address=3'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] }),
    'dbus-daemon',
  );
  let text = '';
  child.stdio[3].on('data', (d) => (text += d));
  const address = await waitFor('the session bus', () => {
    if (child.exitCode !== null) throw new Error(`dbus-daemon exited: ${child.stderrText}`);
    return text.includes('\n') ? text.trim() : undefined;
  });
  return { child, address };
}

const A11Y_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';

/**
 * The accessibility bus that a desktop session starts at login (the
 * at-spi-dbus-bus autostart entry), where it exists: without it the toolkit's
 * start would wait for the session bus to start one, which no user's start
 * pays for either. Its socket stays in `dir`, away from other sessions'.
 */
async function startAccessibilityBus(dir, display, busAddress) {
  if (!existsSync(A11Y_LAUNCHER)) return null;
  const child = track(
    spawn(A11Y_LAUNCHER, ['--launch-immediately'], {
      env: { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: busAddress, XDG_RUNTIME_DIR: dir },
      stdio: ['ignore', 'ignore', 'pipe'],
    }),
    'at-spi-bus-launcher',
  );
  await waitFor('the accessibility bus', () => {
    if (child.exitCode !== null) throw new Error(`at-spi-bus-launcher exited: ${child.stderrText}`);
    // Its socket is named after the display: bus_N.
    return existsSync(join(dir, 'at-spi')) && readdirSync(join(dir, 'at-spi')).some((f) => f.startsWith('bus')) ? true : undefined;
  });
  return child;
}

/**
 * How long a script run in a window may take: a page that fetches several
 * replies or waits for its figures takes many times longer on a loaded
 * machine than on an idle one, and the protocol's own default is 30 s.
 */
const SCRIPT_MS = 120000;

/** A minimal W3C WebDriver client for one session. */
class WebDriver {
  constructor(port) {
    this.base = `http://127.0.0.1:${port}`;
    this.session = null;
  }

  /** A call, given up after `ms`: by default a little after the driver gives up a script. */
  async call(method, path, body, ms = SCRIPT_MS + 10000) {
    const url = this.session && !path.startsWith('/session') && path !== '/status' ? `${this.base}/session/${this.session}${path}` : `${this.base}${path}`;
    const response = await fetch(url, {
      method,
      headers: body ? { 'Content-Type': 'application/json; charset=utf-8' } : {},
      body: body ? JSON.stringify(body) : undefined,
      signal: AbortSignal.timeout(ms),
    });
    const reply = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${reply.value?.error}: ${reply.value?.message}`);
    return reply.value;
  }

  async start() {
    const value = await this.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { args: ['--automation'] }, timeouts: { script: SCRIPT_MS } } },
    }, 30000);
    this.session = value.sessionId;
    return value;
  }

  /** Runs `script` (a function body) in the current window; a returned promise is awaited. */
  run(script, ...args) {
    return this.call('POST', '/execute/sync', { script, args });
  }

  handles() {
    return this.call('GET', '/window/handles');
  }

  switchTo(handle) {
    return this.call('POST', '/window', { handle });
  }

  handle() {
    return this.call('GET', '/window');
  }

  /** Closes the current window; the remaining handles. */
  closeWindow() {
    return this.call('DELETE', '/window');
  }

  async screenshot() {
    return Buffer.from(await this.call('GET', '/screenshot'), 'base64');
  }
}

/** The top-level X windows: [{ title, width, height, x, y }], from xwininfo. */
export async function topWindows(display) {
  const child = spawn('xwininfo', ['-root', '-children'], { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  child.stdout.on('data', (d) => (text += d));
  const { code } = await new Promise((resolve) => child.once('exit', (c) => resolve({ code: c })));
  if (code !== 0) throw new Error(`xwininfo exited with ${code}`);
  const windows = [];
  for (const m of text.matchAll(/^\s+0x[0-9a-f]+ "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/gm)) {
    windows.push({ title: m[1], width: Number(m[2]), height: Number(m[3]), x: Number(m[4]), y: Number(m[5]) });
  }
  return windows;
}

/** The sizes of the icons a top-level window, found by its title, carries for the window manager, from xprop. */
export async function windowIconSizes(display, title) {
  const output = async (command, args) => {
    const child = spawn(command, args, { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    child.stdout.on('data', (d) => (text += d));
    const code = await new Promise((resolve) => child.once('exit', resolve));
    if (code !== 0) throw new Error(`${command} exited with ${code}`);
    return text;
  };
  const listing = await output('xwininfo', ['-root', '-children']);
  const id = listing.split('\n').find((line) => line.includes(`"${title}"`))?.trim().split(' ')[0];
  if (!id) throw new Error(`no window titled ${title}`);
  const icons = await output('xprop', ['-len', '1000000', '-id', id, '_NET_WM_ICON']);
  return [...icons.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => [Number(m[1]), Number(m[2])]);
}

/** The names of the program's threads, from /proc. */
export function threadNames(pid) {
  return readdirSync(`/proc/${pid}/task`).map((t) => {
    try {
      return readFileSync(`/proc/${pid}/task/${t}/comm`, 'utf8').trim();
    } catch {
      return ''; // a thread that ended meanwhile
    }
  });
}

/**
 * Starts a display, the program on it and the driver attached to the
 * program. `watch(framebuffer)` runs right after the program is spawned,
 * before anything waits; the driver attaches once `attachWhen(watched)` has
 * resolved (at once by default). Returns the run; `close()` always ends
 * every process and removes the scratch folder.
 */
export async function launchDesktop({ watch, attachWhen } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'vibrel-desktop-'));
  const run = { dir, driver: null, program: null, xvfb: null, bus: null, a11y: null, webdriver: null };
  run.close = async () => {
    run.framebuffer?.close();
    await stop(run.driver?.child);
    await stop(run.program);
    await stop(run.a11y);
    await stop(run.bus);
    await stop(run.xvfb);
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    const { child, display, framebuffer } = await startDisplay(dir);
    Object.assign(run, { xvfb: child, display, framebuffer });
    const bus = await startSessionBus();
    run.bus = bus.child;
    run.a11y = await startAccessibilityBus(dir, display, bus.address);
    const [inspector, driverPort] = await Promise.all([freePort(), freePort()]);
    const env = {
      ...process.env,
      DISPLAY: display,
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}`,
      // WebKit's caches and stores stay in the scratch folder.
      XDG_CACHE_HOME: join(dir, 'cache'),
      XDG_DATA_HOME: join(dir, 'data'),
      XDG_CONFIG_HOME: join(dir, 'config'),
    };
    delete env.WAYLAND_DISPLAY;
    delete env.GDK_BACKEND;
    run.launchedAt = performance.timeOrigin + performance.now();
    // The program's current folder, where "Enregistrer WAV" writes, is the scratch folder.
    run.program = track(spawn(BINARY, ['--automation'], { cwd: dir, env: offlineEnv(env), stdio: ['ignore', 'pipe', 'pipe'] }), 'vibrel-sim');
    run.watched = watch?.(framebuffer);
    await waitFor('the program\'s inspector server', () => {
      if (run.program.exitCode !== null) throw new Error(`the program exited with ${run.program.exitCode}: ${run.program.stderrText}`);
      return listening(inspector);
    });
    await attachWhen?.(run.watched);
    const driver = track(
      spawn(DRIVER, [`--port=${driverPort}`, `--target=127.0.0.1:${inspector}`], { env, stdio: ['ignore', 'ignore', 'pipe'] }),
      'WebKitWebDriver',
    );
    run.driver = { child: driver };
    run.webdriver = new WebDriver(driverPort);
    await waitFor('WebKitWebDriver to answer', async () => {
      if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driver.exitCode}: ${driver.stderrText}`);
      return run.webdriver.call('GET', '/status', undefined, 1000).then((s) => (s.ready ? true : undefined), () => undefined);
    });
    await run.webdriver.start();
    return run;
  } catch (e) {
    await run.close();
    throw e;
  }
}

const sameColour = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const ROOT = [0, 0, 0];

/**
 * Samples three rows of the window at the screen's top-left corner every few
 * milliseconds from launch on. Each sample where the window shows keeps its
 * time (epoch ms) and its pixels of another colour than `background`; the
 * watch ends once more than `enough` such pixels show (the page's content)
 * or after 30 s.
 */
export function watchWindow(framebuffer, { width, height, background, enough = 50 }) {
  const seen = { samples: [], shown: null, content: null };
  const rows = [0, Math.floor(height / 2), height - 1];
  const timer = setInterval(() => {
    const at = performance.timeOrigin + performance.now();
    const pixels = rows.flatMap((y) => framebuffer.region(0, y, width, 1)).filter((p) => !sameColour(p, ROOT));
    if (!pixels.length) return;
    const foreign = pixels.filter((p) => !sameColour(p, background));
    seen.shown ??= at;
    seen.samples.push({ at, shown: pixels.length, foreign: foreign.length, example: foreign[0] });
    if (foreign.length > enough) {
      seen.content = at;
      clearInterval(timer);
    }
  }, 2);
  setTimeout(() => clearInterval(timer), 30000).unref();
  seen.stop = () => clearInterval(timer);
  return seen;
}

/**
 * The console errors the program's pages wrote: under automation the engine
 * writes their console to the program's standard error (standard output in
 * other versions), as "CONSOLE ERROR …" for console.error and "CONSOLE JS
 * ERROR …" for an uncaught exception or rejection.
 */
export const consoleErrors = (program) =>
  `${program.stdoutText}\n${program.stderrText}`.split('\n').filter((l) => /CONSOLE (\w+ )?ERROR/.test(l));

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** A rectangle of the screen as an RGB PNG, for the test artefacts. */
export function screenPng(framebuffer, x, y, width, height) {
  const pixels = framebuffer.region(x, y, width, height);
  const raw = Buffer.alloc((3 * width + 1) * height);
  pixels.forEach((p, i) => {
    const row = Math.floor(i / width);
    raw.set(p, row * (3 * width + 1) + 1 + 3 * (i % width));
  });
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
