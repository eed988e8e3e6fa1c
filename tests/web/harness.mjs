// The page in headless Chromium beside the native program in tmux, for tests that type the same
// keys into both and compare what each screen shows.
//
// The browser is Debian's chromium (the first `chromium` on PATH, or TAVRIMEL_CHROMIUM), driven
// by playwright-core from web/node_modules; every request that is not for a file on disk is
// refused and recorded, so that a page that reached for the network fails its test. The keys a
// test types reach the page as real key presses, text input and paste events; the bytes the
// page's terminal made of them are what tmux then types into the native program, so that both
// get the same bytes whatever the key map. A screen is its rows, trailing blanks and blank rows
// at the bottom left out, and the cursor's cell.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {accessSync, constants, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {delimiter, dirname, join, resolve} from 'node:path';
import {after, before} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'web/package.json'));
const {chromium} = require('playwright-core');

export const pagePath = resolve(
  process.env.TAVRIMEL_PAGE ?? join(root, 'build/wasm/tavrimel.html')
);
export const nativePath = resolve(
  process.env.TAVRIMEL_NATIVE ?? join(root, 'build/release/app/tavrimel')
);

// How long a screen may take to show what the other shows.
const deadlineMs = 5000;

export function findChromium() {
  if (process.env.TAVRIMEL_CHROMIUM) {
    return process.env.TAVRIMEL_CHROMIUM;
  }
  for (const directory of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(directory, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this directory
    }
  }
  throw new Error("no chromium on PATH (Debian's package chromium brings it)");
}

// A fresh browser: a profile of its own, nothing in the background that reaches out.
export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// A screen as both sides report it: rows without trailing blanks, blank rows at the bottom
// dropped, and the cursor.
export function normalScreen(rows, cursor) {
  const trimmed = rows.map((row) => row.replace(/\s+$/u, ''));
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') {
    trimmed.pop();
  }
  return {rows: trimmed, cursor};
}

// The terminal's answers to the tool's questions (where is the cursor) come out of the page's
// terminal too; tmux gives the native program its own, so they are not typed into it.
const withoutReports = (bytes) => bytes.replace(/\x1b\[\d+;\d+R/gu, '');

// The page opened from disk, in a context of its own: at an address of the page (a hash such as
// "#series=4.8k"), and with the system's colour preference, where given.
export class PageSide {
  static async open(browser, {width = 1000, height = 700, hash = '', colorScheme} = {}) {
    const context = await browser.newContext({viewport: {width, height}, colorScheme});
    const side = new PageSide(context);
    await context.route('**/*', (route) => {
      const url = route.request().url();
      if (url.startsWith('file:') || url.startsWith('data:')) {
        return route.continue();
      }
      side.refused.push(url);
      return route.abort();
    });
    side.page = await context.newPage();
    side.page.on('pageerror', (error) => side.errors.push(error.message));
    side.page.on('console', (message) => {
      if (message.type() === 'error') {
        side.errors.push(message.text());
      }
    });
    await side.page.goto(pathToFileURL(pagePath).href + hash);
    await side.page.evaluate(() => {
      window.typedBytes = [];
      window.tavrimelPage.terminal.onData((data) => window.typedBytes.push(data));
    });
    await side.settle();
    return side;
  }

  constructor(context) {
    this.context = context;
    this.page = null;
    this.refused = [];
    this.errors = [];
  }

  get keyboard() {
    return this.page.keyboard;
  }

  // Until the tool waits for keys with none left, and the terminal has parsed all it was given.
  async settle(timeout = deadlineMs) {
    await this.page.waitForFunction(() => window.tavrimelPage.idle(), null, {timeout, polling: 10});
    await this.page.evaluate(
      () => new Promise((done) => window.tavrimelPage.terminal.write('', done))
    );
  }

  // The bytes typed since the last call, the terminal's reports left out.
  async takeTyped() {
    const typed = await this.page.evaluate(() => window.typedBytes.splice(0).join(''));
    return withoutReports(typed);
  }

  async screen() {
    const {rows, cursor} = await this.page.evaluate(() => {
      const terminal = window.tavrimelPage.terminal;
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < terminal.rows; ++row) {
        lines.push(buffer.getLine(buffer.baseY + row)?.translateToString(true) ?? '');
      }
      return {rows: lines, cursor: {x: buffer.cursorX, y: buffer.cursorY}};
    });
    return normalScreen(rows, cursor);
  }

  // Every row the terminal holds, those scrolled off the top first, trailing blanks left out.
  async allRows() {
    const rows = await this.page.evaluate(() => {
      const buffer = window.tavrimelPage.terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < buffer.length; ++row) {
        lines.push(buffer.getLine(row).translateToString(true));
      }
      return lines;
    });
    return normalScreen(rows, null).rows;
  }

  async size() {
    return this.page.evaluate(() => {
      const {cols, rows} = window.tavrimelPage.terminal;
      return {columns: cols, rows};
    });
  }

  // Text put on the clipboard and pasted, as a user's Ctrl-V or the browser's menu does.
  async paste(text) {
    await this.page.evaluate((pasted) => {
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      const target = document.querySelector('#terminal textarea');
      target.dispatchEvent(
        new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true})
      );
    }, text);
  }

  // What the page put on the clipboard. allowClipboard() first lets it write there, as a user's
  // browser lets a page that copies on a key or a click.
  async allowClipboard() {
    await this.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  }

  async clipboard() {
    return this.page.evaluate(() => navigator.clipboard.readText());
  }

  // The time of each frame the page draws, from the first, which comes before this returns;
  // longestFrameGap() gives the longest time between two of them (or since the last one) in ms,
  // and how many there were.
  async watchFrames() {
    await this.page.evaluate(
      () =>
        new Promise((watching) => {
          window.frameTimes = [];
          const drawn = (time) => {
            window.frameTimes.push(time);
            requestAnimationFrame(drawn);
            watching();
          };
          requestAnimationFrame(drawn);
        })
    );
  }

  async longestFrameGap() {
    return this.page.evaluate(() => {
      const times = [...window.frameTimes, performance.now()];
      let longest = 0;
      for (let index = 1; index < times.length; ++index) {
        longest = Math.max(longest, times[index] - times[index - 1]);
      }
      return {longest, frames: times.length - 1};
    });
  }

  // The window's width changed: the terminal's columns follow it.
  async resize(width, height) {
    const before = await this.size();
    await this.page.setViewportSize({width, height});
    await this.page.waitForFunction(
      (columns) => window.tavrimelPage.terminal.cols !== columns,
      before.columns,
      {timeout: deadlineMs, polling: 10}
    );
  }

  async close() {
    await this.context.close();
  }
}

// The native program in a tmux pane of the same size, in a UTF-8 locale.
export class NativeSide {
  constructor({columns, rows}) {
    this.directory = mkdtempSync(join(tmpdir(), 'tavrimel-web-'));
    const config = join(this.directory, 'tmux.conf');
    writeFileSync(
      config,
      'set -g status off\nset -g remain-on-exit on\nset -g history-limit 1000\n'
    );
    this.socket = join(this.directory, 'socket');
    this.tmuxArguments = ['-S', this.socket, '-f', config];
    this.tmux(
      'new-session',
      '-d',
      '-x',
      String(columns),
      '-y',
      String(rows),
      '-s',
      'native',
      `exec env LC_ALL=C.UTF-8 ${nativePath}`
    );
  }

  tmux(...args) {
    return execFileSync('tmux', [...this.tmuxArguments, ...args], {
      encoding: 'utf8',
      env: {...process.env, LC_ALL: 'C.UTF-8'},
    });
  }

  type(bytes) {
    const hex = [...Buffer.from(bytes, 'utf8')].map((byte) => byte.toString(16).padStart(2, '0'));
    // In pieces, so that a long paste stays within one command line.
    for (let start = 0; start < hex.length; start += 512) {
      this.tmux('send-keys', '-t', 'native', '-H', ...hex.slice(start, start + 512));
    }
  }

  resize({columns, rows}) {
    this.tmux('resize-window', '-t', 'native', '-x', String(columns), '-y', String(rows));
  }

  screen() {
    const rows = this.tmux('capture-pane', '-p', '-t', 'native').split('\n');
    const [x, y] = this.tmux('display-message', '-p', '-t', 'native', '#{cursor_x} #{cursor_y}')
      .trim()
      .split(' ')
      .map(Number);
    return normalScreen(rows.slice(0, -1), {x, y});
  }

  allRows() {
    const rows = this.tmux('capture-pane', '-p', '-S', '-', '-t', 'native').split('\n');
    return normalScreen(rows.slice(0, -1), null).rows;
  }

  // Whether the program has ended, and how: the pane stays, saying so on its last row.
  ended() {
    return this.tmux('display-message', '-p', '-t', 'native', '#{pane_dead}').trim() === '1';
  }

  close() {
    try {
      this.tmux('kill-server');
    } catch {
      // already gone
    }
    rmSync(this.directory, {recursive: true, force: true});
  }
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls until the check holds; returns the last value it was given either way.
export async function eventually(read, holds, ms = deadlineMs) {
  const until = Date.now() + ms;
  let value = await read();
  while (!holds(value) && Date.now() < until) {
    await sleep(20);
    value = await read();
  }
  return value;
}

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The page and the native program side by side, started together at the page's size.
export class Pair {
  static async open(browser, viewport) {
    const page = await PageSide.open(browser, viewport);
    const native = new NativeSide(await page.size());
    return new Pair(page, native);
  }

  constructor(page, native) {
    this.page = page;
    this.native = native;
  }

  // Does the key presses on the page, waits until its tool has dealt with them, and types the
  // bytes they made into the native program.
  async keys(press) {
    await press(this.page.keyboard, this.page);
    await this.page.settle();
    this.native.type(await this.page.takeTyped());
  }

  async resize(width, height) {
    await this.page.resize(width, height);
    await this.page.settle();
    this.native.resize(await this.page.size());
  }

  // The page's screen once settled, and the native one once it shows the same or the deadline
  // has passed; both as the view given makes of them, or whole.
  async screens(view = (screen) => screen) {
    await this.page.settle();
    const page = view(await this.page.screen());
    const native = await eventually(
      () => view(this.native.screen()),
      (screen) => same(screen, page)
    );
    return {page, native};
  }

  async close() {
    this.native.close();
    await this.page.close();
  }
}

// The page opened in browser for body, then closed: body's checks, and that the page asked for
// nothing beyond its file and showed no error.
export async function withCheckedPage(browser, options, body) {
  const side = await PageSide.open(browser, options);
  try {
    await body(side);
    assert.deepEqual(side.refused, [], 'the page asked for nothing beyond its file');
    assert.deepEqual(side.errors, [], 'no error on the page');
  } finally {
    await side.close();
  }
}

// What the module itself answers, from an instance of the test's own that runs no dialogue.
export const fromModule = (page, call, ...args) =>
  page.evaluate(
    async ([name, given]) => {
      window.moduleForTests ??= await window.tavrimelFactory({tavrimelHost: {}});
      return window.moduleForTests[name](...given);
    },
    [call, args]
  );

// The terminal still shows only the banner and the first prompt: no panel typed into it.
export const untouched = async (side, what) => {
  const {rows} = await side.screen();
  assert.equal(rows[rows.length - 1], 'Desired value:', `${what}: nothing typed in the terminal`);
  assert.equal(rows.filter((row) => row.startsWith('Desired value:')).length, 1, what);
};

// The sizes the panels are tried at: a desktop window and a 360 px phone.
export const desktop = {width: 1000, height: 700};
export const phone = {width: 360, height: 640};
export const viewports = [
  ['desktop', desktop],
  ['phone', phone],
];

// One browser for the tests of the file that calls this, launched before them and closed after;
// the function returned opens a checked page in it (withCheckedPage).
export function checkedPagesOfOneBrowser() {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });
  return (options, body) => withCheckedPage(browser, options, body);
}
