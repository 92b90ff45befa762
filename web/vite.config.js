// Builds the two pages into dist/ at the repository root, which the back end
// embeds: every file under /assets/ with an eight-character content hash, the
// toolkit as a module of its own shared by both pages, nothing inlined.
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// Node 18 has no import.meta.dirname.
const here = dirname(fileURLToPath(import.meta.url));

// The main page's entry is called "main" in the output, whatever its page's name.
const outputName = (name) => (name === 'index' ? 'main' : name);

export default defineConfig({
  root: here,
  base: '/',
  publicDir: false,
  build: {
    outDir: resolve(here, '../dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // One bundle for the main page is intended: it is served from memory.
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
