// The browser host against a local client that misbehaves, over raw sockets
// and from Chromium: event streams dropped by the hundred (a page reloaded
// again and again), connections reset before they are taken, bodies it
// refuses from their headers, two Host headers, arguments nested 100,000 deep. After each, every command still answers.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readlinkSync } from 'node:fs';
import { connect } from 'node:net';
import { hostAvailable, launchBrowser, startHost, usingStub } from '../support/host.js';

/** A client of the host at `url`: its port, token and raw requests. */
function clientOf(url) {
  const address = new URL(url);
  const port = Number(address.port);
  const token = address.searchParams.get('token');
  const host = `127.0.0.1:${port}`;
  const open = () =>
    new Promise((resolve, reject) => {
      const socket = connect(port, '127.0.0.1', () => resolve(socket));
      socket.once('error', reject);
    });
  /** The request's head, with the token unless `token` is false. */
  const head = (method, path, { length, token: withToken = true, hosts = [host], extra = [] } = {}) =>
    [
      `${method} ${path} HTTP/1.1`,
      ...hosts.map((h) => `Host: ${h}`),
      ...(withToken ? [`X-Vibrel-Token: ${token}`] : []),
      ...(length === undefined ? [] : [`Content-Length: ${length}`]),
      'Connection: close',
      ...extra,
      '',
      '',
    ].join('\r\n');
  /** Sends `text` and answers { status, body } once the host has closed. */
  const exchange = async (text) => {
    const socket = await open();
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    const closed = new Promise((resolve) => socket.once('close', resolve));
    socket.on('error', () => {});
    socket.end(text);
    await closed;
    const all = Buffer.concat(chunks).toString('utf8');
    const [top, ...rest] = all.split('\r\n\r\n');
    return { status: Number(top.split(' ')[1]), body: rest.join('\r\n\r\n') };
  };
  const command = (name, body, options = {}) =>
    exchange(head('POST', `/ipc/${name}`, { length: Buffer.byteLength(body), ...options }) + body);
  return { port, token, host, open, head, exchange, command };
}

/** The host process's open sockets: its listeners and the connections it keeps. */
const sockets = (pid) =>
  readdirSync(`/proc/${pid}/fd`).filter((fd) => {
    try {
      return readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith('socket:');
    } catch {
      return false; // closed meanwhile
    }
  }).length;

/** Polls `check` until it holds, for at most `timeout` ms. */
async function until(check, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 20));
  }
  return true;
}

describe('the browser host against a misbehaving local client', { skip: (!hostAvailable() || usingStub) && 'no browser host built' }, () => {
  let host;
  let client;
  // One call of every command that needs neither a dialog nor a solve.
  const everyCommand = async () => {
    const replies = {
      startup: await client.command('startup', '{}'),
      update: await client.command('update', '{"params":{},"haveSound":"","haveBode":""}'),
      motion: await client.command('motion', '{"params":{},"have":""}'),
      fe_geometry: await client.command('fe_geometry', '{}'),
      samples: await client.command('samples', '{}'),
      join_step: await client.command('join_step', '{"ids":[1],"reverse":false}'),
      cut_unison: await client.command('cut_unison', '{"params":{}}'),
      page: await client.exchange(client.head('GET', '/index.html')),
    };
    return Object.fromEntries(Object.entries(replies).map(([name, r]) => [name, r.status]));
  };
  const answering = {
    startup: 200, update: 200, motion: 200, fe_geometry: 200, samples: 200,
    join_step: 400, // no curve imported: the join's own refusal
    cut_unison: 400, // a straight wire: the search's own refusal
    page: 200,
  };

  before(async () => {
    host = await startHost();
    client = clientOf(host.url);
  });
  after(() => host?.close());

  test('300 event streams opened and dropped in a row: every command answers, the host holds no more sockets than before', async () => {
    const dropStream = async () => {
      const socket = await client.open();
      await new Promise((resolve, reject) => {
        let text = '';
        socket.on('data', (c) => {
          text += c;
          if (text.includes(': vibrel-sim')) resolve();
        });
        socket.once('error', reject);
        socket.write(client.head('GET', '/events', { extra: ['Accept: text/event-stream'] }));
      });
      socket.destroy();
    };
    assert.deepEqual(await everyCommand(), answering);
    const start = sockets(host.pid);
    for (let i = 0; i < 300; i += 1) await dropStream();
    assert.deepEqual(await everyCommand(), answering);
    assert.ok(await until(() => sockets(host.pid) <= start), `${sockets(host.pid)} sockets, ${start} before`);
  });

  test('a page reloaded 140 times, more than the host keeps connections: it loads again and its commands answer', async () => {
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      await page.goto(host.url);
      for (let i = 0; i < 140; i += 1) await page.reload({ waitUntil: 'load' });
      // Each reload's page opened its event stream: one more still opens, and
      // a command from the page still answers.
      const heard = await page.evaluate(async (token) => {
        const opened = await new Promise((resolve) => {
          const events = new EventSource('/events');
          events.onopen = () => resolve(true);
          events.onerror = () => resolve(false);
        });
        const reply = await fetch('/ipc/startup', { method: 'POST', headers: { 'X-Vibrel-Token': token }, body: '{}' });
        return opened && reply.status === 200;
      }, client.token);
      assert.equal(heard, true);
    } finally {
      await browser.close();
    }
    assert.deepEqual(await everyCommand(), answering);
  });

  test('1500 clients that reset their connection before the host takes it: nothing on its standard error, every command answers', async () => {
    const resetAtOnce = () =>
      new Promise((resolve) => {
        const socket = connect(client.port, '127.0.0.1', () => {
          // SO_LINGER 0: the close is a reset, with nothing sent.
          socket.resetAndDestroy();
          resolve();
        });
        socket.once('error', resolve);
      });
    const start = sockets(host.pid);
    const written = host.stderr().length;
    await Promise.all(Array.from({ length: 1500 }, resetAtOnce));
    assert.deepEqual(await everyCommand(), answering);
    assert.ok(await until(() => sockets(host.pid) <= start), `${sockets(host.pid)} sockets, ${start} before`);
    const criticals = host.stderr().slice(written).split('\n').filter((line) => line.includes('CRITICAL'));
    assert.deepEqual(criticals, []);
  });

  test('a body refused from its headers is answered at once, without reading it, and the connection closed', async () => {
    const upload = async (headText, chunk) => {
      const socket = await client.open();
      socket.on('error', () => {});
      let text = '';
      let sent = 0;
      const answered = new Promise((resolve) => socket.on('data', (c) => {
        text += c;
        if (text.includes('\r\n\r\n')) resolve();
      }));
      const closed = new Promise((resolve) => socket.once('close', resolve));
      socket.write(headText);
      // The client does not wait for "100 Continue": it sends until answered, up to 1.9 GB.
      let done = false;
      answered.then(() => { done = true; });
      while (!done && !socket.destroyed && sent < 1.9e9) {
        sent += chunk.length;
        if (socket.write(chunk)) await new Promise((r) => setImmediate(r));
        else await Promise.race([new Promise((r) => socket.once('drain', r)), answered, closed]);
      }
      await closed;
      return { status: Number(text.split(' ')[1]), body: text.split('\r\n\r\n')[1], sent };
    };
    const mib = Buffer.alloc(1 << 20, 'x');
    const cases = [
      ['1.9 GB without the token', client.head('POST', '/ipc/update', { length: 1.9e9, token: false }), mib, 403, 'jeton absent ou faux'],
      ['1.9 GB over the size limit', client.head('POST', '/ipc/update', { length: 1.9e9 }), mib, 413,
        'corps de la requête trop grand : 1900000000 octets, au plus 33554432'],
      ['a chunked body without the token', client.head('POST', '/ipc/update', { token: false, extra: ['Transfer-Encoding: chunked'] }),
        Buffer.concat([Buffer.from('100000\r\n'), mib, Buffer.from('\r\n')]), 403, 'jeton absent ou faux'],
    ];
    for (const [what, headText, chunk, status, text] of cases) {
      const r = await upload(headText, chunk);
      assert.equal(r.status, status, what);
      assert.equal(r.body, text, what);
      // What the socket's buffers took before the answer came, no more.
      assert.ok(r.sent < 64 * 2 ** 20, `${what}: ${r.sent} bytes sent before the refusal`);
    }
    assert.deepEqual(await everyCommand(), answering);
  });

  test('a request with two Host headers is refused, whichever comes first', async () => {
    const foreign = `evil.example:${client.port}`;
    for (const hosts of [[foreign, client.host], [client.host, foreign], [client.host, client.host]]) {
      assert.deepEqual(await client.command('startup', '{}', { hosts }), { status: 403, body: 'hôte refusé' }, hosts.join(', '));
    }
    assert.equal((await client.command('startup', '{}')).status, 200);
  });

  test('every argument kind nested 100,000 deep gets a short refusal, and the host answers on', async () => {
    const deep = `${'['.repeat(100000)}1${']'.repeat(100000)}`;
    const cases = [
      ['join_step', 'ids', `{"ids":[1,${deep}],"reverse":false}`],
      ['join_step', 'reverse', `{"ids":[1],"reverse":${deep}}`],
      ['update', 'params', `{"params":${deep},"haveSound":"","haveBode":""}`],
      ['update', 'params', `{"params":{"length_mm":${deep}},"haveSound":"","haveBode":""}`],
      ['update', 'params', `{"params":{"section_pts":[[1,2],${deep}]},"haveSound":"","haveBode":""}`],
      ['update', 'haveSound', `{"params":{},"haveSound":${deep},"haveBode":""}`],
      ['motion', 'have', `{"params":{},"have":${deep}}`],
      ['cut_plan', 'params', `{"params":[${deep}]}`],
      ['save_params', 'stamp', `{"params":{},"stamp":${deep}}`],
    ];
    for (const [name, argument, body] of cases) {
      assert.deepEqual(await client.command(name, body), {
        status: 400,
        body: `invalid args \`${argument}\` for command \`${name}\`: nested deeper than 64 levels`,
      }, `${name} ${argument}`);
    }
    assert.deepEqual(await everyCommand(), answering);
  });
});
