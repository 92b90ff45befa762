// The size of each of the manual's figures, read when the page is built from
// the PNG files themselves, so that the article reserves every figure's box.
import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

/** A PNG's { width, height } from its header chunk; throws for anything else. */
export function pngSize(bytes, name = 'the file') {
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(SIGNATURE) || bytes.toString('latin1', 12, 16) !== 'IHDR') {
    throw new Error(`${name} is not a PNG`);
  }
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/**
 * `figureSize(path)` for the paths the text writes ("figures/<file>.png"),
 * read from the files under `root`; null for any other path and for a file
 * that is not there, whose figure the page then shows as it can.
 */
export function figureSizesUnder(root) {
  const sizes = new Map();
  return (path) => {
    if (!/^figures\/[\w-]+\.png$/.test(path)) return null;
    if (!sizes.has(path)) {
      const file = resolve(root, path);
      sizes.set(path, existsSync(file) ? pngSize(readFileSync(file), file) : null);
    }
    return sizes.get(path);
  };
}
