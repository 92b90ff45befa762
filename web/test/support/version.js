// The program's version as the page's package file names it; a back-end
// test checks that file against the build's own version.
import { readFileSync } from 'node:fs';

export const programVersion = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')).version;
