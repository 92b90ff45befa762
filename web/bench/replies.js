// Times the replies of the back end as a client receives them: `update` with a
// new strike sound, `update` with every key held, `motion` of the default arc,
// `update` with held keys while milling plans run, and eight clients changing
// the length at once. Run by hand; prints the median and the 95th percentile
// of each, in milliseconds, and the eight clients' replies per second. On the
// browser host it also times the client alone: the new sound's reply, the
// same bytes, from a process that only sends them (Node's fetch takes about
// 10 ms to receive 1.4 MB over the loopback).
//
//   node bench/replies.js [--desktop] [--runs N]
//
// By default the client is this process, on the loopback browser host
// (build/vibrel-sim --serve). With --desktop the same requests are sent by the
// page of the real desktop window under Xvfb, through the app scheme.
import { BINARY } from '../test/support/host.js';
import { launchDesktop } from '../test/support/desktop.js';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const argv = process.argv.slice(2);
const desktop = argv.includes('--desktop');
const RUNS = argv.includes('--runs') ? Number(argv[argv.indexOf('--runs') + 1]) : 24;

/**
 * The measurement, the same text for both clients: `post(name, args)` answers
 * the reply's text; `settled()` resolves once the client's own start-up work
 * is done. Returns the times in milliseconds per case.
 */
async function measure(post, runs, settled) {
  const now = () => performance.now();
  // Until the last byte of the reply has arrived; parsing it is the page's
  // own work, not the back end's.
  const timed = async (name, args) => {
    const start = now();
    const text = await post(name, args);
    return { ms: now() - start, text };
  };
  const call = async (name, args) => JSON.parse(await post(name, args));
  const startup = await call('startup', {});
  const straight = { ...startup.initial, form: 'Straight' };
  const arc = { ...startup.initial, form: 'Arc' };
  // Until the first solve of a form is held, replies carry no modes.
  const solved = async (params) => {
    for (let i = 0; i < 400; i += 1) {
      const r = await call('update', { params, haveSound: '', haveBode: '' });
      if (!r.solving && r.fe_generation > 0) return r;
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    throw new Error('no solution arrived');
  };
  const out = { newSound: [], keysHeld: [], motionArc: [], heldWhilePlans: [], eightClients: [] };

  let last = await solved(straight);
  await settled();
  const bodeKey = last.bode.key;
  for (let i = 0; i < runs; i += 1) {
    const params = { ...straight, sound_seconds: 2.5 + (i + 1) * 1e-3 };
    const { ms } = await timed('update', { params, haveSound: '', haveBode: bodeKey });
    out.newSound.push(ms);
  }
  const held = { ...straight, sound_seconds: 2.5 };
  last = await call('update', { params: held, haveSound: '', haveBode: bodeKey });
  for (let i = 0; i < runs; i += 1) {
    const { ms } = await timed('update', { params: held, haveSound: last.sound.key, haveBode: bodeKey });
    out.keysHeld.push(ms);
  }

  const arcReply = await solved(arc);
  for (let i = 0; i < runs; i += 1) {
    // A new hammer impulse each time: a new motion key, so nothing is cached.
    const params = { ...arc, impulse_mns: arc.impulse_mns * (1 + (i + 1) * 1e-3) };
    const { ms } = await timed('motion', { params, have: '' });
    out.motionArc.push(ms);
  }

  // Eight plans at once, each a search of many solves, then the page's
  // ordinary cycle with its keys held.
  const plans = Array.from({ length: 8 }, (_, i) =>
    call('cut_plan', { params: { ...arc, cut_pos_mm: 20 + i } }).catch(() => null),
  );
  const arcHeld = await call('update', { params: arc, haveSound: '', haveBode: '' });
  for (let i = 0; i < runs; i += 1) {
    const { ms } = await timed('update', { params: arc, haveSound: arcHeld.sound.key, haveBode: arcHeld.bode.key });
    out.heldWhilePlans.push(ms);
  }
  await Promise.all(plans);
  void arcReply;

  // Eight clients dragging the length at once: each reply has a new sound
  // and a new mode list. The last entry is the replies per second of all.
  const started = now();
  await Promise.all(
    Array.from({ length: 8 }, async (_, c) => {
      for (let i = 0; i < runs; i += 1) {
        const params = { ...straight, length_mm: 80 + c + i * 0.01 };
        const { ms } = await timed('update', { params, haveSound: '', haveBode: '' });
        out.eightClients.push(ms);
      }
    }),
  );
  out.repliesPerSecond = [(8 * runs * 1000) / (now() - started)];
  return out;
}

function summary(times) {
  const report = {};
  for (const [name, list] of Object.entries(times)) {
    const sorted = [...list].sort((a, b) => a - b);
    const q = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
    report[name] =
      sorted.length === 1
        ? sorted[0].toFixed(1)
        : `median ${q(0.5).toFixed(1)} ms, p95 ${q(0.95).toFixed(1)} ms (${sorted.length} runs)`;
  }
  return report;
}

async function overBrowserHost() {
  const child = spawn(BINARY, ['--serve'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve) => createInterface({ input: child.stdout }).once('line', resolve));
  const url = new URL(line.trim());
  const token = url.searchParams.get('token');
  let newSoundReply = null;
  const post = async (name, args, origin = url.origin) => {
    const response = await fetch(`${origin}/ipc/${name}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Vibrel-Token': token },
      body: JSON.stringify(args),
    });
    if (!response.ok) throw new Error(`${name}: ${await response.text()}`);
    const text = await response.text();
    if (name === 'update' && args.haveSound === '' && args.haveBode) newSoundReply = { args, text };
    return text;
  };
  try {
    const times = await measure(post, RUNS, async () => {});
    times.newSoundBytesOnly = await bytesOnly(newSoundReply, (origin) =>
      post('update', newSoundReply.args, origin),
    );
    return times;
  } finally {
    child.kill('SIGTERM');
  }
}

/**
 * The client's own share of a reply's time: the same request answered with
 * the same bytes by a process that does nothing but send them.
 */
async function bytesOnly(reply, postTo) {
  const dir = mkdtempSync(join(tmpdir(), 'vibrel-replies-'));
  const file = join(dir, 'reply.json');
  writeFileSync(file, reply.text);
  const sender = spawn(
    process.execPath,
    [
      '-e',
      `const body = require('fs').readFileSync(process.argv[1]);
       const head = Buffer.from('HTTP/1.1 200 OK\\r\\nContent-Type: application/json\\r\\nContent-Length: ' + body.length + '\\r\\n\\r\\n');
       const server = require('net').createServer((socket) => {
         socket.setNoDelay(true);
         let pending = Buffer.alloc(0);
         socket.on('data', (data) => {
           pending = Buffer.concat([pending, data]);
           for (;;) {
             const end = pending.indexOf('\\r\\n\\r\\n');
             if (end < 0) return;
             const length = Number(/content-length: *(\\d+)/i.exec(pending.subarray(0, end).toString())?.[1] ?? 0);
             if (pending.length < end + 4 + length) return;
             pending = pending.subarray(end + 4 + length);
             socket.write(Buffer.concat([head, body]));
           }
         });
       });
       server.listen(0, '127.0.0.1', () => console.log(server.address().port));`,
      file,
    ],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  try {
    const port = await new Promise((resolve) => createInterface({ input: sender.stdout }).once('line', resolve));
    const times = [];
    for (let i = 0; i < RUNS; i += 1) {
      const start = performance.now();
      await postTo(`http://127.0.0.1:${port.trim()}`);
      times.push(performance.now() - start);
    }
    return times;
  } finally {
    sender.kill('SIGTERM');
    rmSync(dir, { recursive: true, force: true });
  }
}

async function overDesktopWindow() {
  const run = await launchDesktop();
  try {
    const body = `
      const post = async (name, args) => {
        const token = new URLSearchParams(location.search).get('token');
        const headers = { 'Content-Type': 'application/json' };
        if (token) headers['X-Vibrel-Token'] = token;
        const response = await fetch(new URL('/ipc/' + name, location.href), { method: 'POST', headers, body: JSON.stringify(args) });
        if (!response.ok) throw new Error(name + ': ' + (await response.text()));
        return response.text();
      };
      // Once the first solution is held, the window builds its 3-D view: under
      // Xvfb its shaders are compiled for the processor, seconds during which
      // the page's thread, the one that receives the replies, does nothing
      // else. The replies are timed once the page draws its frames without a
      // gap of over 100 ms for a second.
      const settled = () => new Promise((resolve) => {
        const started = performance.now();
        let last = started, calm = started;
        const frame = (now) => {
          if (now - last > 100) calm = now;
          last = now;
          if (now - calm >= 1000 || now - started > 30000) resolve();
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      });
      window.__replies = (${measure.toString()})(post, arguments[0], settled).then(
        (times) => ({ times }),
        (error) => ({ error: String(error) }),
      );`;
    await run.webdriver.call('POST', '/execute/sync', { script: body, args: [RUNS] });
    // The page measures on its own while the driver asks now and then: one
    // call that waited for all of it would outlast the client's own limit
    // for an answer on a busy machine.
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const done = await run.webdriver.call('POST', '/execute/async', {
        script: 'const ready = arguments[0]; Promise.race([window.__replies, new Promise((r) => setTimeout(r, 100))]).then(ready);',
        args: [],
      });
      if (done?.error) throw new Error(done.error);
      if (done?.times) return done.times;
    }
  } finally {
    await run.close();
  }
}

const times = desktop ? await overDesktopWindow() : await overBrowserHost();
console.log(desktop ? 'desktop window (app scheme)' : 'browser host (loopback client)');
for (const [name, line] of Object.entries(summary(times))) console.log(`${name.padEnd(16)} ${line}`);
