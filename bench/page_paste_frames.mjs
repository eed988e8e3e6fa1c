#!/usr/bin/env node
// A long paste into the browser page: the longest time without a frame while the tool answers
// it, and the time until it has answered all of it, in headless Chromium, each run a new page in
// one browser; the median of the runs and their range.
//
//   node bench/page_paste_frames.mjs [--page build/wasm/tavrimel.html] [--kilobytes 100]
//        [--runs 5]
//
// The paste is lines of every kind of answer (neighbours, exact, not understood, out of range),
// as a user's paste event gives them to the terminal. Frames are the page's
// requestAnimationFrame callbacks, from one before the paste until the tool waits for keys with
// none left and the terminal has parsed all it was given.
import {parseArgs} from 'node:util';

const {values: options} = parseArgs({
  options: {
    page: {type: 'string'},
    kilobytes: {type: 'string', default: '100'},
    runs: {type: 'string', default: '5'},
  },
});
if (options.page) {
  process.env.TAVRIMEL_PAGE = options.page;  // read by the harness when it is first imported
}
const {launchBrowser, pagePath, PageSide} = await import('../tests/web/harness.mjs');

const unit = '4.8k\n220\nabc\n1.5M\n0.05\n2.2M\n';
const text = unit.repeat(Math.ceil(Number(options.kilobytes) * 1024 / unit.length));

async function run(browser) {
  const side = await PageSide.open(browser);
  try {
    await side.watchFrames();
    const start = await side.page.evaluate(() => performance.now());
    await side.paste(text);
    await side.settle(600000);
    const answered = await side.page.evaluate(() => performance.now());
    const {longest, frames} = await side.longestFrameGap();
    return {longest, frames, total: answered - start};
  } finally {
    await side.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)}`;

const browser = await launchBrowser();
try {
  const results = [];
  for (let index = 0; index < Number(options.runs); ++index) {
    results.push(await run(browser));
  }
  const longest = results.map((result) => result.longest);
  const total = results.map((result) => result.total);
  const frames = results.map((result) => result.frames);
  console.log(`${pagePath}: a paste of ${text.length} bytes (${text.split('\n').length - 1} ` +
              `lines), ${results.length} runs`);
  console.log(`  longest time without a frame: median ${median(longest).toFixed(1)} ms ` +
              `(${range(longest)} ms)`);
  console.log(`  until all is answered: median ${median(total).toFixed(0)} ms ` +
              `(${range(total)} ms), median ${median(frames)} frames`);
} finally {
  await browser.close();
}
