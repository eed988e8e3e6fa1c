// The time of a pairs query and of a divider query, by the module's bisection and by its search
// over every pair of the same set, for E192 and E24+E96: medians of runs, interleaved, and their
// ratio. Each query is the whole call a page makes (the set built, the search, the JSON text).
//
//   node bench/workbench_queries.mjs build/wasm/web/tavrimel_module.js [RUNS]
//
// In a page: import {measureWorkbench} from this file and hand it an instance of the module
// (createTavrimel({tavrimelHost: {}})); it uses nothing but performance.now().
const median = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The queries measured, each by bisection (the page's call) and over every pair.
const cases = (set) => [
  {
    query: `pairs("957", "${set}", "series", 5)`,
    bisection: (t) => t.pairs("957", set, "series", 5),
    everyPair: (t) => t.pairsByEveryPair("957", set, "series", 5),
  },
  {
    query: `pairs("957", "${set}", "parallel", 5)`,
    bisection: (t) => t.pairs("957", set, "parallel", 5),
    everyPair: (t) => t.pairsByEveryPair("957", set, "parallel", 5),
  },
  {
    query: `divider("12", "5", "${set}", {}, 5)`,
    bisection: (t) => t.divider("12", "5", set, {}, 5),
    everyPair: (t) => t.dividerByEveryPair("12", "5", set, {}, 5),
  },
  {
    query: `divider("3.3", "0.8", "${set}", {minTotal: "10k", maxTotal: "100k"}, 5)`,
    bisection: (t) => t.divider("3.3", "0.8", set, {minTotal: "10k", maxTotal: "100k"}, 5),
    everyPair: (t) =>
      t.dividerByEveryPair("3.3", "0.8", set, {minTotal: "10k", maxTotal: "100k"}, 5),
  },
];

const timed = (f) => {
  const start = performance.now();
  f();
  return performance.now() - start;
};

// Rows {query, bisectionMs, everyPairMs, ratio, same}: medians of runs of each, the two searches
// taking turns; same says that both gave the same answer.
export function measureWorkbench(tool, runs = 21) {
  const rows = [];
  for (const set of ["E192", "E24+E96"]) {
    for (const c of cases(set)) {
      const same = JSON.stringify(c.bisection(tool)) === JSON.stringify(c.everyPair(tool));
      const bisection = [];
      const everyPair = [];
      for (let run = 0; run < runs; ++run) {
        bisection.push(timed(() => c.bisection(tool)));
        everyPair.push(timed(() => c.everyPair(tool)));
      }
      const b = median(bisection);
      const e = median(everyPair);
      rows.push({query: c.query, bisectionMs: b, everyPairMs: e, ratio: e / b, same});
    }
  }
  return rows;
}

export function formatRows(rows) {
  const lines = [
    "| query | bisection (ms) | every pair (ms) | ratio | same answer |",
    "|-------|---------------:|----------------:|------:|:-----------:|",
  ];
  for (const r of rows) {
    lines.push(
      `| \`${r.query}\` | ${r.bisectionMs.toFixed(2)} | ${r.everyPairMs.toFixed(1)} | ` +
        `${r.ratio.toFixed(0)} | ${r.same ? "yes" : "NO"} |`
    );
  }
  return lines.join("\n");
}

if (typeof process !== "undefined" && import.meta.url === `file://${process.argv[1]}`) {
  const {pathToFileURL} = await import("node:url");
  const [modulePath, runs = "21"] = process.argv.slice(2);
  if (!modulePath) {
    console.error("usage: node bench/workbench_queries.mjs MODULE [RUNS]");
    process.exit(2);
  }
  const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);
  const tool = await createTavrimel({tavrimelHost: {}});
  const rows = measureWorkbench(tool, Number(runs));
  console.log(`Node ${process.version}, ${Number(runs)} runs each, medians`);
  console.log(formatRows(rows));
  process.exitCode = rows.every((r) => r.same) ? 0 : 1;
}
