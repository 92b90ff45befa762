// Debian's Chromium, launched headless without downloading a browser of its own.
export const CHROMIUM_PATH = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
];

/**
 * The environment of a program under test: its update check (libcurl) goes
 * through a closed port on loopback instead of to the maker's server, so no
 * test sends traffic off the machine; a test's own update server on
 * loopback is reached directly.
 */
export const offlineEnv = (env = process.env) => {
  const proxy = 'http://127.0.0.1:9';
  const direct = '127.0.0.1,localhost';
  return { ...env, https_proxy: proxy, HTTPS_PROXY: proxy, no_proxy: direct, NO_PROXY: direct };
};
