// The update card against the browser host, whose updater a test build points
// at this test's own HTTPS server on the loopback address: its certificate
// comes from a test authority made here with openssl, and its updates are
// signed here with a throw-away minisign key pair.
import { after, afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:https';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostAvailable, launchBrowser, openPage, startHost, usingStub } from '../support/host.js';
import { programVersion } from '../support/version.js';
import { assertQuietPages } from '../support/page-console.js';

const dir = mkdtempSync(join(tmpdir(), 'vibrel-update-card-'));
const run = (command, ...args) => execFileSync(command, args, { cwd: dir, stdio: 'ignore' });
const MIB = 1048576;

function makeAuthorityAndKeys() {
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  run('openssl', 'req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=test-authority');
  run('openssl', 'req', '-new', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1');
  writeFileSync(join(dir, 'san.ext'), 'subjectAltName=IP:127.0.0.1\n');
  run('openssl', 'x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
    '-days', '2', '-extfile', 'san.ext', '-out', 'server.pem');
  run('minisign', '-G', '-W', '-p', 'maker.pub', '-s', 'maker.key');
}

/** The Base64 text of the minisign signature of `bytes`, whose trusted comment names `version`. */
function sign(bytes, version) {
  writeFileSync(join(dir, 'payload'), bytes);
  run('minisign', '-S', '-s', 'maker.key', '-m', 'payload', '-x', 'payload.minisig', '-t', `vibrel-sim version:${version}`);
  return readFileSync(join(dir, 'payload.minisig')).toString('base64');
}

/** A program that, once the restart runs it, leaves a mark beside itself; padded to `size` bytes. */
const programOf = (size) => {
  const head = '#!/bin/sh\necho restarted > "$0.mark"\nexit 0\n#';
  return Buffer.concat([Buffer.from(head), Buffer.alloc(size - head.length, 'x')]);
};

// Routes of the update server: path → { body, sized }. Bodies go out in ten
// parts a little apart, so that the page sees the progress grow.
const routes = new Map();
let server;
let origin;

function serve(req, res) {
  const route = routes.get(req.url);
  if (!route) return res.writeHead(404).end();
  res.writeHead(200, route.sized ? { 'Content-Length': route.body.length } : {});
  const step = Math.ceil(route.body.length / 10);
  let at = 0;
  const next = () => {
    if (at >= route.body.length) return res.end();
    res.write(route.body.subarray(at, at + step));
    at += step;
    setTimeout(next, 60);
  };
  next();
}

/** Offers `version` at `name`: its manifest and its file, signed over `signedBytes` (the file itself unless told). */
function offer(name, version, body, { sized = true, signedBytes = body } = {}) {
  routes.set(`/${name}/file`, { body, sized });
  const manifest = {
    version,
    notes: 'corrections',
    pub_date: '2026-12-01T10:00:00Z',
    platforms: { 'linux-x86_64': { url: `${origin}/${name}/file`, signature: sign(signedBytes, version) } },
  };
  routes.set(`/${name}/latest.json`, { body: Buffer.from(JSON.stringify(manifest)), sized: true });
  return `${origin}/${name}/latest.json`;
}

/** A copy of a program for the host to install over and restart, never the host's own file. */
function programCopy(name) {
  const path = join(dir, name);
  writeFileSync(path, '#!/bin/sh\nexit 0\n');
  chmodSync(path, 0o755);
  return path;
}

/** A host whose updater asks `endpoint`, and a page on it that keeps every text given to the card's status line. */
async function pageOffered(browser, endpoint, program) {
  const host = await startHost();
  const url = new URL(host.url);
  const response = await fetch(`${url.origin}/__test/updater`, {
    method: 'POST',
    headers: { 'X-Vibrel-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' },
    body: JSON.stringify({
      endpoints: [endpoint],
      pubkey: readFileSync(join(dir, 'maker.pub')).toString('base64'),
      authority: join(dir, 'ca.pem'),
      program,
    }),
  });
  assert.ok(response.ok, `the host refused the updater script: ${await response.text()}`);
  const session = await openPage(browser, host, {
    realUpdateCheck: true,
    setup: (page) =>
      page.addInitScript(() => {
        // Every text given to the status line, as it is given.
        window.__statuses = [];
        const text = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');
        Object.defineProperty(Node.prototype, 'textContent', {
          ...text,
          set(value) {
            if (this.parentElement?.id === 'update' && this.classList.contains('status')) window.__statuses.push(value);
            text.set.call(this, value);
          },
        });
      }),
  });
  return { ...session, host };
}

const buttonsEnabled = (page) =>
  page.$$eval('#update button', (buttons) => buttons.map((b) => [b.textContent, !b.disabled]));

describe('update card', { skip: (!hostAvailable() || usingStub) && 'needs the back end built with its test seams' }, () => {
  let browser;
  const hosts = [];
  before(async () => {
    makeAuthorityAndKeys();
    server = createServer({ key: readFileSync(join(dir, 'server.key')), cert: readFileSync(join(dir, 'server.pem')) }, serve);
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origin = `https://127.0.0.1:${server.address().port}`;
    browser = await launchBrowser();
  });
  afterEach(assertQuietPages);
  after(async () => {
    await browser?.close();
    await Promise.all(hosts.map((h) => h.close()));
    server?.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('a newer version: the card, progress in percent, installation, and the restart runs the new program', async () => {
    const program = programCopy('program-installed');
    const body = programOf(2 * MIB);
    const s = await pageOffered(browser, offer('sized', '0.0.11', body), program);
    hosts.push(s.host);
    const card = s.page.locator('#update');
    await card.waitFor({ timeout: 30000 });
    assert.equal(await card.locator('.title').textContent(), 'Version 0.0.11 disponible');
    assert.equal(await card.locator('.current').textContent(), `version installée : ${programVersion}`);
    assert.deepEqual(await buttonsEnabled(s.page), [['Installer et redémarrer', true], ['Plus tard', true]]);

    await card.locator('button.primary').click();
    assert.deepEqual(await buttonsEnabled(s.page), [['Installer et redémarrer', false], ['Plus tard', false]]);
    const mark = `${program}.mark`;
    for (const start = Date.now(); !existsSync(mark); ) {
      assert.ok(Date.now() - start < 30000, 'the new program never ran');
      await new Promise((r) => setTimeout(r, 50));
    }
    assert.ok(readFileSync(program).equals(body), 'the program file is the downloaded one');
    const statuses = await s.page.evaluate(() => window.__statuses);
    const percents = statuses.filter((t) => /^téléchargement : \d+ %$/.test(t)).map((t) => Number(t.match(/\d+/)[0]));
    assert.ok(percents.length >= 2, statuses.join(' | '));
    assert.equal(percents.at(-1), 100);
    assert.deepEqual(percents, [...percents].sort((a, b) => a - b));
    assert.ok(statuses.includes('installation…'), statuses.join(' | '));
  });

  test('no announced length: progress in megabytes; a failure shows its text and gives the buttons back; "Plus tard" closes', async () => {
    const program = programCopy('program-kept');
    const body = programOf(3 * MIB);
    const tampered = Buffer.from(body);
    tampered[100] ^= 1;
    const s = await pageOffered(browser, offer('unsized', '0.0.12', body, { sized: false, signedBytes: tampered }), program);
    hosts.push(s.host);
    const card = s.page.locator('#update');
    await card.waitFor({ timeout: 30000 });
    await card.locator('button.primary').click();
    const status = card.locator('.status');
    await s.page.waitForFunction(() => document.querySelector('#update .status').textContent.startsWith('échec'), null,
      { timeout: 30000 });
    assert.equal(await status.textContent(), 'échec : signature invalide : le fichier téléchargé n\'est pas celui qui a été signé');
    assert.deepEqual(await buttonsEnabled(s.page), [['Installer et redémarrer', true], ['Plus tard', true]]);
    const statuses = await s.page.evaluate(() => window.__statuses);
    const megabytes = statuses.filter((t) => /^téléchargement : \d+\.\d Mo$/.test(t));
    assert.ok(megabytes.length >= 2, statuses.join(' | '));
    assert.equal(megabytes.at(-1), 'téléchargement : 3.0 Mo');
    assert.equal(readFileSync(program, 'utf8'), '#!/bin/sh\nexit 0\n');

    await card.locator('button', { hasText: 'Plus tard' }).click();
    assert.equal(await s.page.locator('#update').count(), 0);
    // The browser's own line for the refused download command is the only error.
    assert.deepEqual(s.errors.filter((e) => !e.startsWith('Failed to load resource')), []);
  });

  test('no card when the offered version is not newer', async () => {
    const s = await pageOffered(browser, offer('same', programVersion, programOf(1024)), programCopy('program-same'));
    hosts.push(s.host);
    const check = await s.page.waitForResponse((r) => r.url().includes('updater'), { timeout: 30000 });
    assert.equal(await check.text(), 'null');
    assert.equal(await s.page.locator('#update').count(), 0);
  });
});
