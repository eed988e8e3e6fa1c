#!/usr/bin/env node
// The browser page's figures: its size, whole and by part, raw and gzipped (level 9), and the
// time from navigation to the first prompt on screen in headless Chromium, each run in a fresh
// browser with a profile of its own; the median of the runs and their range.
//
//   node bench/page_figures.mjs [--page build/wasm/tavrimel.html]
//        [--module build/wasm/web/tavrimel_module.js] [--runs 9]
//
// The prompt is on screen when the terminal has drawn a frame whose cursor row starts with the
// prompt: performance.now() then, which counts from the navigation's start.
import {readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {parseArgs} from 'node:util';
import {gzipSync} from 'node:zlib';

import {launchBrowser} from '../tests/web/harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const {values: options} = parseArgs({
  options: {
    page: {type: 'string', default: join(root, 'build/wasm/tavrimel.html')},
    module: {type: 'string', default: join(root, 'build/wasm/web/tavrimel_module.js')},
    runs: {type: 'string', default: '9'},
  },
});

const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const sizes = (files) => {
  const raw = Buffer.concat(files.map((file) => readFileSync(file)));
  return {raw: raw.length, gzipped: gzipSync(raw, {level: 9}).length};
};

const xterm = join(root, 'web/node_modules/@xterm');
const parts = [
  ['the whole page', [options.page]],
  ['xterm.js, its style sheet and fit addon',
   [join(xterm, 'xterm/lib/xterm.js'), join(xterm, 'xterm/css/xterm.css'),
    join(xterm, 'addon-fit/lib/addon-fit.js')]],
  ['the program\'s module (wasm inlined)', [options.module]],
  ['the page\'s own files', ['page.html', 'page.css', 'page.js'].map((f) => join(root, 'web', f))],
];
console.log('| part | raw | gzipped |');
console.log('|------|-----|---------|');
for (const [name, files] of parts) {
  const {raw, gzipped} = sizes(files);
  console.log(`| ${name} | ${kilobytes(raw)} | ${kilobytes(gzipped)} |`);
}

const prompt = 'Desired value: ';
async function firstPrompt() {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({viewport: {width: 1000, height: 700}});
    await context.route('**/*', (route) => (route.request().url().startsWith('file:')
                                               ? route.continue() : route.abort()));
    const page = await context.newPage();
    // Watches the terminal from the moment the page makes it, before the tool writes a byte.
    await page.addInitScript((text) => {
      let value;
      Object.defineProperty(window, 'tavrimelPage', {
        configurable: true,
        get: () => value,
        set: (page) => {
          value = page;
          const {terminal} = page;
          const watch = terminal.onRender(() => {
            const buffer = terminal.buffer.active;
            const row = buffer.getLine(buffer.baseY + buffer.cursorY)?.translateToString(true);
            if (row?.startsWith(text)) {
              window.firstPromptAt = performance.now();
              watch.dispose();
            }
          });
        },
      });
    }, prompt);
    await page.goto(pathToFileURL(options.page).href);
    await page.waitForFunction(() => window.firstPromptAt !== undefined, null, {timeout: 10000});
    return await page.evaluate(() => window.firstPromptAt);
  } finally {
    await browser.close();
  }
}

const times = [];
for (let run = 0; run < Number(options.runs); ++run) {
  times.push(await firstPrompt());
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`\nnavigation to the first prompt on screen, ${times.length} fresh browsers: ` +
            `median ${median.toFixed(1)} ms (${times[0].toFixed(1)} to ` +
            `${times[times.length - 1].toFixed(1)} ms)`);
