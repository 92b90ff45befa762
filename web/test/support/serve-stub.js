// Serves dist/ with the stand-in back end, for working on the page by hand.
import { fileURLToPath } from 'node:url';
import { startStubHost } from './stub-host.js';

const host = await startStubHost({ distDir: fileURLToPath(new URL('../../../dist', import.meta.url)) });
console.log(host.url);
