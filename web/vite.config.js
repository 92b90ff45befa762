// Builds the two pages into dist/ at the repository root, which the back end
// embeds: every file under /assets/ with an eight-character content hash, the
// toolkit as a module of its own shared by both pages, nothing inlined.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { renderArticle } from './src/manual/render.js';
import { figureSizesUnder } from './src/manual/figure-sizes.js';

// Node 18 has no import.meta.dirname.
const here = dirname(fileURLToPath(import.meta.url));

// "<file>.md?article" is the file's Markdown rendered as the manual's article,
// once at build time instead of at every opening of the manual's window, each
// figure with the size of its file.
const ARTICLE_QUERY = '?article';
const manualArticle = () => ({
  name: 'manual-article',
  load(id) {
    if (!id.endsWith(`.md${ARTICLE_QUERY}`)) return null;
    const file = id.slice(0, -ARTICLE_QUERY.length);
    this.addWatchFile(file);
    const html = renderArticle(readFileSync(file, 'utf8'), figureSizesUnder(here));
    return `export default ${JSON.stringify(html)};`;
  },
});

// The main page's entry is called "main" in the output, whatever its page's name.
const outputName = (name) => (name === 'index' ? 'main' : name);

export default defineConfig({
  root: here,
  base: '/',
  publicDir: false,
  plugins: [manualArticle()],
  build: {
    outDir: resolve(here, '../dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The main page's first script is one bundle, served from memory; the 3-D
    // view (three.js) is a module of its own, loaded after the first results.
    chunkSizeWarningLimit: 2000,
    cssCodeSplit: true,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: { index: resolve(here, 'index.html'), manual: resolve(here, 'manual.html') },
      output: {
        entryFileNames: (chunk) => `assets/${outputName(chunk.name)}-[hash].js`,
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: (asset) => {
          const name = asset.names?.[0] ?? '';
          return name === 'index.css' ? 'assets/main-[hash][extname]' : 'assets/[name]-[hash][extname]';
        },
        // The transport goes with the toolkit: the manual's page needs it to close its window.
        manualChunks: (id) =>
          id.includes('/src/ui') || id.includes('/src/styles/ui.css') || id.endsWith('/src/host.js') ? 'ui' : undefined,
      },
    },
  },
});
