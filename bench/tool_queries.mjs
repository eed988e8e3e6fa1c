#!/usr/bin/env node
// The time of the Pairs and Divider panels' questions in headless Chromium: the page's module
// (an instance of its own, as the panels make, running no dialogue) asked pairs(target, set,
// kind, 5) and divider(vin, vout, set, {}, 5) for E192 and for E24+E96, and, where the module
// exports it, the exhaustive double loop over every pair of the same set for the same question,
// side by side. For each kind of question: a table of entries, each asked in a batch of repeats
// (the browser's clock counts in steps of 0.1 ms on a page from disk), the time of one question
// the batch's time over its repeats (the exhaustive loop, slow enough for the clock, once a
// batch); the median over entries and batches, and the slowest.
//
//   node bench/tool_queries.mjs [--page build/wasm/tavrimel.html] [--batches 5] [--repeats 20]
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {parseArgs} from 'node:util';

import {launchBrowser} from '../tests/web/harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const {values: options} = parseArgs({
  options: {
    page: {type: 'string', default: join(root, 'build/wasm/tavrimel.html')},
    batches: {type: 'string', default: '5'},
    repeats: {type: 'string', default: '20'},
  },
});

// Targets across the range and the decades, exact hits and not; dividers of every kind of ratio.
const targets = ['0.15', '4.8k', '957', '2.7k', '12.34k', '333', '1.5M', '99M', '47.5', '8.64k'];
const dividers = [
  ['12', '5'],
  ['3.3', '0.8'],
  ['5', '3.3'],
  ['24', '1.25'],
  ['1', '0.999'],
  ['230', '0.5'],
  ['9', '4.5'],
  ['15', '0.1'],
];
const sets = ['E192', 'E24+E96'];

// Each question: its name, the export to call, and its arguments for an entry and a set.
const questions = [
  {
    name: 'pairs, series',
    call: 'pairs',
    entries: targets,
    args: (target, set) => [target, set, 'series', 5],
  },
  {
    name: 'pairs, parallel',
    call: 'pairs',
    entries: targets,
    args: (target, set) => [target, set, 'parallel', 5],
  },
  {
    name: 'divider',
    call: 'divider',
    entries: dividers,
    args: ([vin, vout], set) => [vin, vout, set, {}, 5],
  },
];
// The exhaustive loops the module may export beside them, by the export they stand beside.
const exhaustive = {pairs: 'pairsByEveryPair', divider: 'dividerByEveryPair'};

const browser = await launchBrowser();
try {
  const page = await (await browser.newContext()).newPage();
  await page.goto(pathToFileURL(resolve(options.page)).href);
  await page.waitForFunction(() => window.tavrimelPage?.idle(), null, {timeout: 10000});
  await page.evaluate(async () => {
    window.benchModule = await window.tavrimelFactory({tavrimelHost: {}});
  });
  const time = (call, argsList, repeats) =>
    page.evaluate(
      ([name, list, batches, times]) => {
        const tool = window.benchModule;
        if (typeof tool[name] !== 'function') {
          return null;
        }
        const spent = [];
        for (let batch = 0; batch < batches; ++batch) {
          for (const args of list) {
            tool[name](...args); // once before the batch, so that the batch times no first call
            const start = performance.now();
            for (let repeat = 0; repeat < times; ++repeat) {
              tool[name](...args);
            }
            spent.push((performance.now() - start) / times);
          }
        }
        spent.sort((a, b) => a - b);
        return {median: spent[Math.floor(spent.length / 2)], slowest: spent[spent.length - 1]};
      },
      [call, argsList, Number(options.batches), repeats]
    );

  const ms = (value) => (value < 1 ? value.toFixed(3) : value.toFixed(2));
  console.log(`Chromium ${browser.version()}, ${options.page}`);
  console.log(
    `${options.batches} batches for each entry, of ${options.repeats} repeats (the ` +
      'exhaustive loop: of one)\n'
  );
  console.log(
    '| question | set | median, ms | slowest, ms | exhaustive median, ms | ' +
      'exhaustive slowest, ms | exhaustive / search |'
  );
  console.log('|------|------|-----:|-----:|-----:|-----:|-----:|');
  for (const question of questions) {
    for (const set of sets) {
      const argsList = question.entries.map((entry) => question.args(entry, set));
      const fast = await time(question.call, argsList, Number(options.repeats));
      if (fast === null) {
        throw new Error(`the module has no ${question.call}`);
      }
      // Tens of milliseconds a question, each timed alone.
      const loop = await time(exhaustive[question.call], argsList, 1);
      const cells =
        loop === null
          ? ['no export', '', '']
          : [ms(loop.median), ms(loop.slowest), `${(loop.median / fast.median).toFixed(1)} times`];
      console.log(
        `| ${question.name} | ${set} | ${ms(fast.median)} | ${ms(fast.slowest)} | ` +
          `${cells.join(' | ')} |`
      );
    }
  }
} finally {
  await browser.close();
}
