// A test's own update server on the loopback address, for the updater of a
// test build (pointed at it through the host's /__test/updater seam): HTTPS
// with a certificate from a test authority made here with openssl, and
// updates signed here with a throw-away minisign key pair.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:https';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const MIB = 1048576;

/** A program that, once the restart runs it, leaves a mark beside itself; padded to `size` bytes. */
export const programOf = (size) => {
  const head = '#!/bin/sh\necho restarted > "$0.mark"\nexit 0\n#';
  return Buffer.concat([Buffer.from(head), Buffer.alloc(size - head.length, 'x')]);
};

/** Starts the server; `close()` stops it and removes its folder. */
export async function startUpdateServer() {
  const dir = mkdtempSync(join(tmpdir(), 'vibrel-update-server-'));
  const run = (command, ...args) => execFileSync(command, args, { cwd: dir, stdio: 'ignore' });
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  run('openssl', 'req', '-x509', ...ec, '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '2', '-subj', '/CN=test-authority');
  run('openssl', 'req', '-new', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1');
  writeFileSync(join(dir, 'san.ext'), 'subjectAltName=IP:127.0.0.1\n');
  run('openssl', 'x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial',
    '-days', '2', '-extfile', 'san.ext', '-out', 'server.pem');
  run('minisign', '-G', '-W', '-p', 'maker.pub', '-s', 'maker.key');

  /** The Base64 text of the minisign signature of `bytes`, whose trusted comment names `version`. */
  const sign = (bytes, version) => {
    writeFileSync(join(dir, 'payload'), bytes);
    run('minisign', '-S', '-s', 'maker.key', '-m', 'payload', '-x', 'payload.minisig', '-t', `vibrel-sim version:${version}`);
    return readFileSync(join(dir, 'payload.minisig')).toString('base64');
  };

  // Routes: path → { body, sized }. Bodies go out in ten parts a little
  // apart, so that the page sees the progress grow.
  const routes = new Map();
  const server = createServer({ key: readFileSync(join(dir, 'server.key')), cert: readFileSync(join(dir, 'server.pem')) }, (req, res) => {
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
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `https://127.0.0.1:${server.address().port}`;

  return {
    dir,
    /** Offers `version` at `name`: its manifest and its file, signed over `signedBytes` (the file itself unless told); the manifest's address. */
    offer(name, version, body, { sized = true, signedBytes = body } = {}) {
      routes.set(`/${name}/file`, { body, sized });
      const manifest = {
        version,
        notes: 'corrections',
        pub_date: '2026-12-01T10:00:00Z',
        platforms: { 'linux-x86_64': { url: `${origin}/${name}/file`, signature: sign(signedBytes, version) } },
      };
      routes.set(`/${name}/latest.json`, { body: Buffer.from(JSON.stringify(manifest)), sized: true });
      return `${origin}/${name}/latest.json`;
    },
    /** A copy of a program for the host to install over and restart, never the host's own file. */
    programCopy(name) {
      const path = join(dir, name);
      writeFileSync(path, '#!/bin/sh\nexit 0\n');
      chmodSync(path, 0o755);
      return path;
    },
    /** The host's updater script for `endpoint`, installing over `program`. */
    updaterScript(endpoint, program) {
      return { endpoints: [endpoint], pubkey: readFileSync(join(dir, 'maker.pub')).toString('base64'), authority: join(dir, 'ca.pem'), program };
    },
    close() {
      server.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
