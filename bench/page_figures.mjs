#!/usr/bin/env node
// The browser page's figures, beside those of an earlier page where one is given: the size,
// whole and by part, raw and gzipped (level 9), and the time from navigation to the first prompt
// on screen in headless Chromium, each run in a fresh browser with a profile of its own, the two
// pages in turn; and the time the tool takes to answer a paste of many lines, with the longest
// time between two frames meanwhile; the median of the runs and their range.
//
//   node bench/page_figures.mjs [--page build/wasm/tavrimel.html]
//        [--baseline OLD/tavrimel.html] [--runs 9] [--paste-lines 3000] [--list-lines 100000]
//
// The parts are read out of each page as web/assemble.mjs wrote it: xterm.js with its fit addon
// and style sheet (the elements that carry xterm.js's licence or its style), the program's
// module (the script that makes the factory global), and the page's own rest, its template,
// style, help and scripts. The page's own files are also given one by one, from web/.
//
// The prompt is on screen when the terminal has drawn a frame whose cursor row starts with the
// prompt: performance.now() then, which counts from the navigation's start. The Read tab, where
// the page has one, is timed on the page alone, and so is the Parts list: a list of
// --list-lines lines answered, from the press of its button until the panel says so, with the
// longest time between two frames meanwhile (targets: under 2 s for 100,000 lines, a frame at
// least every 100 ms).
import {existsSync, readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {parseArgs} from 'node:util';
import {gzipSync} from 'node:zlib';

import {launchBrowser} from '../tests/web/harness.mjs';
import {pageScripts} from '../web/page_scripts.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const {values: options} = parseArgs({
  options: {
    page: {type: 'string', default: join(root, 'build/wasm/tavrimel.html')},
    baseline: {type: 'string'},
    runs: {type: 'string', default: '9'},
    'paste-lines': {type: 'string', default: '3000'},
    'list-lines': {type: 'string', default: '100000'},
  },
});
const pages = [
  ...(options.baseline ? [{name: 'baseline', path: resolve(options.baseline)}] : []),
  {name: 'page', path: resolve(options.page)},
];

const gzipped = (text) => gzipSync(Buffer.from(text), {level: 9}).length;
const size = (text) => ({raw: Buffer.byteLength(text), gzipped: gzipped(text)});

// The page's parts: the text of each inlined element sorted by what it is, the rest the page's.
const partsOf = (html) => {
  const parts = {xterm: [], module: [], own: []};
  let rest = html;
  for (const [element, tag, content] of html.matchAll(
    /<(script|style)\b[^>]*>([\s\S]*?)<\/\1>/gu
  )) {
    const xterm =
      tag === 'script' ? content.includes('/*! @xterm/') : /\.xterm-helpers\b/u.test(content);
    const module = tag === 'script' && content.includes('window.tavrimelFactory = ');
    if (xterm || module) {
      parts[xterm ? 'xterm' : 'module'].push(content);
      rest = rest.replace(element, () => '');
    }
  }
  parts.own.push(rest);
  return {
    whole: size(html),
    xterm: size(parts.xterm.join('\n')),
    module: size(parts.module.join('\n')),
    own: size(parts.own.join('\n')),
  };
};

const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const sizes = pages.map((page) => partsOf(readFileSync(page.path, 'utf8')));
const rows = [
  ['the whole page', 'whole'],
  ['xterm.js, its style sheet and fit addon', 'xterm'],
  ["the program's module (wasm inlined)", 'module'],
  ["the page's own template, style, help and scripts", 'own'],
];
const header =
  pages.length === 2
    ? ['part', 'before, raw', 'before, gzipped', 'now, raw', 'now, gzipped', 'gzipped, change']
    : ['part', 'raw', 'gzipped'];
console.log(`| ${header.join(' | ')} |`);
console.log(`|${header.map((_, index) => (index === 0 ? '------' : '-----:')).join('|')}|`);
for (const [name, key] of rows) {
  const cells = sizes.flatMap((each) => [kib(each[key].raw), kib(each[key].gzipped)]);
  if (sizes.length === 2) {
    const change = sizes[1][key].gzipped - sizes[0][key].gzipped;
    cells.push(`${change >= 0 ? '+' : '\u2212'}${kib(Math.abs(change))}`);
  }
  console.log(`| ${name} | ${cells.join(' | ')} |`);
}
const whole = sizes[sizes.length - 1].whole.gzipped;
console.log(
  `\nthe whole page gzipped: ${whole} bytes (${(whole / 1000).toFixed(1)} kB)` +
    (sizes.length === 2
      ? `, ${(whole / sizes[0].whole.gzipped).toFixed(3)} times the baseline's`
      : '')
);

// The page's own files one by one, as they are in web/ (raw, and gzipped each alone).
const ownFiles = ['page.html', 'page.css', 'help.html', ...pageScripts].filter((file) =>
  existsSync(join(root, 'web', file))
);
console.log("\n| the page's own file | raw | gzipped alone |");
console.log('|------|-----:|-----:|');
for (const file of ownFiles) {
  const text = readFileSync(join(root, 'web', file), 'utf8');
  console.log(`| \`web/${file}\` | ${kib(Buffer.byteLength(text))} | ${kib(gzipped(text))} |`);
}

// The prompt as the dialogue has it (dialogue/texts.h): a changed text is followed, and one
// that cannot be found there stops the script with its name.
const prompt = (() => {
  const texts = readFileSync(join(root, 'dialogue', 'texts.h'), 'utf8');
  const found = texts.match(/inline constexpr std::string_view prompt = "([^"\\]*)";/);
  if (!found) {
    throw new Error('no prompt in dialogue/texts.h: the first prompt cannot be timed');
  }
  return found[1];
})();
async function firstPrompt(path) {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({viewport: {width: 1000, height: 700}});
    await context.route('**/*', (route) =>
      route.request().url().startsWith('file:') ? route.continue() : route.abort()
    );
    const page = await context.newPage();
    // Watches the terminal from the moment the page makes it, before the tool writes a byte.
    await page.addInitScript((text) => {
      let value;
      Object.defineProperty(window, 'tavrimelPage', {
        configurable: true,
        get: () => value,
        set: (made) => {
          value = made;
          const {terminal} = made;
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
    await page.goto(pathToFileURL(path).href);
    await page.waitForFunction(() => window.firstPromptAt !== undefined, null, {timeout: 10000});
    return await page.evaluate(() => window.firstPromptAt);
  } finally {
    await browser.close();
  }
}

// Installed in a page before a measurement: the longest time between two frames drawn from
// watch() until stop().
const frameWatch = () => {
  let last = 0;
  let longest = 0;
  let going = false;
  const frame = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (going) {
      requestAnimationFrame(frame);
    }
  };
  window.tavrimelFrames = {
    watch() {
      last = performance.now();
      longest = 0;
      going = true;
      requestAnimationFrame(frame);
    },
    stop() {
      going = false;
      return longest;
    },
  };
};

// A fresh browser's page at path (and hash), its frames watched (frameWatch) and the tool idle:
// measure(page) then, the browser closed after it.
async function inWatchedPage(path, hash, measure) {
  const browser = await launchBrowser();
  try {
    const page = await (await browser.newContext({viewport: {width: 1000, height: 700}})).newPage();
    await page.addInitScript(frameWatch);
    await page.goto(pathToFileURL(path).href + hash);
    await page.waitForFunction(() => window.tavrimelPage?.idle(), null, {timeout: 10000});
    return await measure(page);
  } finally {
    await browser.close();
  }
}

// A paste of lines of entries as a user's Ctrl-V gives it to the terminal, from the paste event
// until the tool waits for keys again with none left: that time, and the longest between two
// frames drawn meanwhile.
async function paste(path, lines) {
  return inWatchedPage(path, '', (page) =>
    page.evaluate(async (count) => {
      const text = Array.from({length: count}, (_, line) => `${(line % 97) + 1}.${line % 10}k\n`);
      const start = performance.now();
      window.tavrimelFrames.watch();
      const data = new DataTransfer();
      data.setData('text/plain', text.join(''));
      document
        .querySelector('#terminal textarea')
        .dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true})
        );
      await new Promise((done) => {
        const check = () => (window.tavrimelPage.idle() ? done() : setTimeout(check, 5));
        check();
      });
      return {answered: performance.now() - start, longest: window.tavrimelFrames.stop()};
    }, lines)
  );
}

// The Read tab opened (in a page that has one): from the click until its first readings show,
// the module's instance for the tools made meanwhile; then each colour of the first band chosen
// in turn, each answered before the next; the longest time between two frames over both.
async function readTab(path) {
  return inWatchedPage(path, '', (page) =>
    page.evaluate(async () => {
      const tab = document.getElementById('read-tab');
      if (!tab) {
        return null;
      }
      window.tavrimelFrames.watch();
      const readings = document.getElementById('read-readings');
      const answered = (before) =>
        new Promise((done) => {
          const check = () =>
            readings.firstChild && readings.firstChild !== before ? done() : setTimeout(check, 1);
          check();
        });
      const start = performance.now();
      tab.click();
      await answered(null);
      const shown = performance.now() - start;
      for (const radio of document.querySelectorAll('input[name="band0"]')) {
        const before = readings.firstChild;
        radio.click();
        await answered(before);
      }
      return {shown, longest: window.tavrimelFrames.stop()};
    })
  );
}

// The Parts list answered (in a page that has one): lines of entries of every kind, a rejected
// one among every thousand, as the list's browser test has them.
async function partsList(path, lines) {
  return inWatchedPage(path, '#list', (page) =>
    page.evaluate(async (count) => {
      const text = document.getElementById('list-text');
      if (!text) {
        return null;
      }
      const values = Array.from({length: count}, (_, line) =>
        line % 1000 === 999 ? 'banana' : line % 7 === 0 ? '4K7' : `${(line % 97) + 1}.${line % 10}k`
      );
      text.value = `${values.join('\n')}\n`;
      // The text area's own layout of the pasted text is the browser's, drawn before the press.
      for (let drawn = 0; drawn < 2; ++drawn) {
        await new Promise((frame) => requestAnimationFrame(frame));
      }
      const said = document.getElementById('list-said');
      const start = performance.now();
      window.tavrimelFrames.watch();
      document.querySelector('#list-form button[type="submit"]').click();
      await new Promise((done) => {
        const check = () =>
          said.textContent.includes('lines answered') ? done() : setTimeout(check, 1);
        check();
      });
      return {answered: performance.now() - start, longest: window.tavrimelFrames.stop()};
    }, lines)
  );
}

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return {
    median,
    text:
      `median ${median.toFixed(1)} ms (${sorted[0].toFixed(1)} to ` +
      `${sorted[sorted.length - 1].toFixed(1)} ms)`,
  };
};
const report = (title, results) => {
  console.log(
    `\n${title}, ${options.runs} fresh browsers each` +
      (pages.length === 2 ? ', the pages in turn' : '') +
      ':'
  );
  const medians = [];
  for (const page of pages) {
    const {median, text} = summary(results.get(page.name));
    medians.push(median);
    console.log(`  ${page.path}: ${text}`);
  }
  if (medians.length === 2) {
    console.log(`  now against before: ${(medians[1] / medians[0]).toFixed(2)} times`);
  }
};

const prompts = new Map(pages.map((page) => [page.name, []]));
const answered = new Map(pages.map((page) => [page.name, []]));
const frames = new Map(pages.map((page) => [page.name, []]));
const lines = Number(options['paste-lines']);
for (let run = 0; run < Number(options.runs); ++run) {
  for (const page of pages) {
    prompts.get(page.name).push(await firstPrompt(page.path));
    const pasted = await paste(page.path, lines);
    answered.get(page.name).push(pasted.answered);
    frames.get(page.name).push(pasted.longest);
  }
}
report('navigation to the first prompt on screen', prompts);
report(`a paste of ${lines} lines answered`, answered);
report('the longest time between two frames meanwhile', frames);

const current = pages[pages.length - 1];
const readShown = [];
const readFrames = [];
for (let run = 0; run < Number(options.runs); ++run) {
  const read = await readTab(current.path);
  if (read === null) {
    break;
  }
  readShown.push(read.shown);
  readFrames.push(read.longest);
}
if (readShown.length > 0) {
  console.log(`\nthe Read tab opened, ${options.runs} fresh browsers, ${current.path}:`);
  console.log(`  its first readings shown: ${summary(readShown).text}`);
  console.log(
    `  the longest time between two frames, then thirteen colours chosen in turn: ` +
      `${summary(readFrames).text}`
  );
}

const listLines = Number(options['list-lines']);
const listAnswered = [];
const listFrames = [];
for (let run = 0; run < Number(options.runs); ++run) {
  const list = await partsList(current.path, listLines);
  if (list === null) {
    break;
  }
  listAnswered.push(list.answered);
  listFrames.push(list.longest);
}
if (listAnswered.length > 0) {
  console.log(
    `\na parts list of ${listLines} lines, ${options.runs} fresh browsers, ${current.path}:`
  );
  console.log(`  answered: ${summary(listAnswered).text}`);
  console.log(`  the longest time between two frames meanwhile: ${summary(listFrames).text}`);
}
