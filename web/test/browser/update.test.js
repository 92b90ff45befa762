// The update card against the browser host, whose updater a test build points
// at this test's own HTTPS update server on the loopback address.
import { after, afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { hostAvailable, launchBrowser, openPage, startHost, usingStub } from '../support/host.js';
import { MIB, programOf, startUpdateServer } from '../support/update-server.js';
import { programVersion } from '../support/version.js';
import { assertQuietPages } from '../support/page-console.js';

let server;

/**
 * A host whose updater asks `endpoint`, and a page on it that keeps every text
 * given to the card's status line; `checked` is the reply to the page's update
 * check, which it asks once its splash has gone.
 */
async function pageOffered(browser, endpoint, program) {
  const host = await startHost();
  const url = new URL(host.url);
  const response = await fetch(`${url.origin}/__test/updater`, {
    method: 'POST',
    headers: { 'X-Vibrel-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' },
    body: JSON.stringify(server.updaterScript(endpoint, program)),
  });
  assert.ok(response.ok, `the host refused the updater script: ${await response.text()}`);
  let checked;
  const session = await openPage(browser, host, {
    realUpdateCheck: true,
    setup: (page) => {
      // Listened for before the page starts, so that a quick check cannot pass unseen.
      checked = page.waitForResponse((r) => r.url().includes('updater'), { timeout: 60000 });
      checked.catch(() => {});
      return page.addInitScript(() => {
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
      });
    },
  });
  return { ...session, host, checked };
}

/** Calls a shell command from the page as its command module does: the reply, or { error } with the refusal text. */
const shellCommand = (page, name) =>
  page.evaluate(async (name) => {
    const token = new URLSearchParams(window.location.search).get('token');
    const response = await fetch(`/ipc/${name}`, {
      method: 'POST',
      headers: { 'X-Vibrel-Token': token, 'Content-Type': 'application/json' },
      body: '{}',
    });
    return response.ok ? response.json() : { error: await response.text() };
  }, name);

/** The downloads kept beside `program` for a later installation. */
const keptBeside = (program) => readdirSync(server.dir).filter((name) => name.startsWith(`${program.split('/').at(-1)}.update-`));

const nothingDownloaded = { error: 'aucune mise à jour téléchargée et vérifiée : télécharger d\'abord' };

const buttonsEnabled = (page) =>
  page.$$eval('#update button', (buttons) => buttons.map((b) => [b.textContent, !b.disabled]));

describe('update card', { skip: (!hostAvailable() || usingStub) && 'needs the back end built with its test seams' }, () => {
  let browser;
  const hosts = [];
  before(async () => {
    server = await startUpdateServer();
    browser = await launchBrowser();
  });
  afterEach(assertQuietPages);
  after(async () => {
    await browser?.close();
    await Promise.all(hosts.map((h) => h.close()));
    server?.close();
  });

  test('a newer version: the card, progress in percent, installation, and the restart runs the new program', async () => {
    const program = server.programCopy('program-installed');
    const body = programOf(2 * MIB);
    const s = await pageOffered(browser, server.offer('sized', '0.0.11', body), program);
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
    const program = server.programCopy('program-kept');
    const body = programOf(3 * MIB);
    const tampered = Buffer.from(body);
    tampered[100] ^= 1;
    const s = await pageOffered(browser, server.offer('unsized', '0.0.12', body, { sized: false, signedBytes: tampered }), program);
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

  test('in two steps: the download is kept beside the program until installed, and nothing is installed without one', async () => {
    const program = server.programCopy('program-two-steps');
    const body = programOf(1 * MIB);
    const s = await pageOffered(browser, server.offer('two-steps', '0.0.13', body), program);
    hosts.push(s.host);
    // The card shows once the page's check has found the offer that the download takes.
    await s.page.locator('#update').waitFor({ timeout: 30000 });
    assert.deepEqual(await shellCommand(s.page, 'plugin:updater|install'), nothingDownloaded);

    assert.equal(await shellCommand(s.page, 'plugin:updater|download'), null);
    assert.equal(readFileSync(program, 'utf8'), '#!/bin/sh\nexit 0\n', 'the download alone installs nothing');
    const kept = keptBeside(program);
    assert.equal(kept.length, 1, kept.join(' '));
    assert.ok(readFileSync(`${server.dir}/${kept[0]}`).equals(body), 'the kept file is the signed one');

    assert.equal(await shellCommand(s.page, 'plugin:updater|install'), null);
    assert.ok(readFileSync(program).equals(body), 'the program file is the downloaded one');
    assert.deepEqual(keptBeside(program), []);
    assert.deepEqual(await shellCommand(s.page, 'plugin:updater|install'), nothingDownloaded);
  });

  test('a download never installed is removed when the program ends', async () => {
    const program = server.programCopy('program-ended');
    const s = await pageOffered(browser, server.offer('ended', '0.0.13', programOf(1 * MIB)), program);
    hosts.push(s.host);
    await s.page.locator('#update').waitFor({ timeout: 30000 });
    assert.equal(await shellCommand(s.page, 'plugin:updater|download'), null);
    assert.equal(keptBeside(program).length, 1);
    await s.page.close();
    await s.host.close();
    assert.deepEqual(keptBeside(program), []);
    assert.equal(readFileSync(program, 'utf8'), '#!/bin/sh\nexit 0\n');
  });

  test('in two steps: a download whose signature fails is refused and keeps nothing to install', async () => {
    const program = server.programCopy('program-refused');
    const body = programOf(1 * MIB);
    const tampered = Buffer.from(body);
    tampered[100] ^= 1;
    const s = await pageOffered(browser, server.offer('two-steps-tampered', '0.0.13', body, { signedBytes: tampered }), program);
    hosts.push(s.host);
    await s.page.locator('#update').waitFor({ timeout: 30000 });
    assert.deepEqual(await shellCommand(s.page, 'plugin:updater|download'),
      { error: 'signature invalide : le fichier téléchargé n\'est pas celui qui a été signé' });
    assert.deepEqual(keptBeside(program), []);
    assert.deepEqual(await shellCommand(s.page, 'plugin:updater|install'), nothingDownloaded);
    assert.equal(readFileSync(program, 'utf8'), '#!/bin/sh\nexit 0\n');
  });

  test('no card when the offered version is not newer', async () => {
    const s = await pageOffered(browser, server.offer('same', programVersion, programOf(1024)), server.programCopy('program-same'));
    hosts.push(s.host);
    const check = await s.checked;
    assert.equal(await check.text(), 'null');
    assert.equal(await s.page.locator('#update').count(), 0);
  });
});
