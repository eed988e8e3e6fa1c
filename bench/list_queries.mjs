// The time of a parts list answered by the module's answerList: 100,000 value lines (a plain
// list, and the same values as one column of a CSV text), answered whole and in slices of 2,000
// rows as a page asks them (until a slice comes back short); medians of runs, the slowest slice,
// and whether the slices' bytes joined are the whole answer's.
//
//   node bench/list_queries.mjs build/wasm/web/tavrimel_module.js [RUNS] [LINES]
//
// In a page: import {measureList} from this file and hand it an instance of the module
// (createTavrimel({tavrimelHost: {}})); it uses nothing but performance.now().
const median = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Values as parts lists hold them, in every decade: plain entries, RKM ones, and a few the
// dialogue rejects (not understood, out of range). A fixed seed, so every run asks the same.
const listValues = (lines) => {
  const mantissas = ["1", "1.5", "2.2", "3.3", "4.7", "6.8", "4.99", "80.6", "12.1", "5"];
  let seed = 31;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const values = [];
  for (let i = 0; i < lines; ++i) {
    const m = mantissas[next(mantissas.length)];
    const kind = next(100);
    if (kind < 2) {
      values.push(kind === 0 ? "abc" : "200M");
    } else if (kind < 30) {
      const [whole, fraction = "0"] = m.split(".");
      values.push(`${whole}${["R", "K", "M"][next(3)]}${fraction}`);
    } else {
      values.push(`${m}${["", "k", "K", "M"][next(4)]}`);
    }
  }
  return values;
};

const timed = (f) => {
  const start = performance.now();
  const result = f();
  return {ms: performance.now() - start, result};
};

// The slices of 2,000 rows until one comes back short, each timed. Rows are counted by their CR
// LF: none of these values holds a line break.
// With other set, each slice is first preceded by a call with the other text, so that every slice
// copies its text into the module again and reads it from the start: what the module's held text
// and resumed slices save.
const inSlices = (tool, text, options, size, other = null) => {
  const texts = [];
  const times = [];
  for (let from = 0; ; from += size) {
    if (other !== null) {
      tool.answerList(other, {...options, from: 0, count: 0});
    }
    const {ms, result} = timed(() => tool.answerList(text, {...options, from, count: size}));
    texts.push(result);
    times.push(ms);
    const rows = result.split("\r\n").length - 1 - (from === 0 ? 1 : 0);
    if (rows < size) {
      break;
    }
  }
  return {ms: times.reduce((a, b) => a + b, 0), slowest: Math.max(...times), text: texts.join("")};
};

// Rows {list, wholeMs, perLineUs, slicesMs, slowestSliceMs, anewMs, slowestAnewMs, same}: medians
// of runs; anew, the slices each handed their text anew and read from the start. Each
// run hands the module a text it does not hold yet (two texts taking turns), so the copy into the
// module is counted, once per run, as the page's first call pays it.
export function measureList(tool, runs = 9, lines = 100000, size = 2000) {
  const values = listValues(lines);
  const lists = [
    {list: "plain list", texts: [values.join("\n"), values.join("\n") + "\n"], options: {}},
    {
      list: "CSV column",
      options: {column: "Value"},
      texts: [0, 1].map(
        (extra) =>
          "Ref;Value;Qty\r\n" + values.map((v, i) => `R${i};${v};${1 + extra}\r\n`).join("")
      ),
    },
  ];
  const rows = [];
  for (const {list, texts, options} of lists) {
    const whole = [];
    const slices = [];
    const slowest = [];
    const anew = [];
    const slowestAnew = [];
    let same = true;
    for (let run = 0; run < runs; ++run) {
      const text = texts[run % 2];
      const other = texts[(run + 1) % 2];
      const w = timed(() => tool.answerList(text, options));
      whole.push(w.ms);
      const s = inSlices(tool, other, options, size);
      slices.push(s.ms);
      slowest.push(s.slowest);
      const a = inSlices(tool, text, options, size, other);
      anew.push(a.ms);
      slowestAnew.push(a.slowest);
      same &&= s.text === tool.answerList(other, options) && a.text === w.result;
    }
    const wholeMs = median(whole);
    rows.push({
      list,
      lines,
      wholeMs,
      perLineUs: (wholeMs * 1000) / lines,
      slicesMs: median(slices),
      slowestSliceMs: median(slowest),
      anewMs: median(anew),
      slowestAnewMs: median(slowestAnew),
      same,
    });
  }
  return rows;
}

export function formatRows(rows) {
  const lines = [
    "| list | lines | whole (ms) | per line (us) | in slices (ms) | slowest slice (ms) | " +
      "slices read anew (ms) | slowest of those (ms) | same bytes |",
    "|------|------:|-----------:|--------------:|---------------:|-------------------:|" +
      "----------------------:|----------------------:|:----------:|",
  ];
  for (const r of rows) {
    lines.push(
      `| ${r.list} | ${r.lines} | ${r.wholeMs.toFixed(1)} | ${r.perLineUs.toFixed(2)} | ` +
        `${r.slicesMs.toFixed(1)} | ${r.slowestSliceMs.toFixed(2)} | ${r.anewMs.toFixed(1)} | ` +
        `${r.slowestAnewMs.toFixed(2)} | ${r.same ? "yes" : "NO"} |`
    );
  }
  return lines.join("\n");
}

if (typeof process !== "undefined" && import.meta.url === `file://${process.argv[1]}`) {
  const {pathToFileURL} = await import("node:url");
  const [modulePath, runs = "9", lines = "100000"] = process.argv.slice(2);
  if (!modulePath) {
    console.error("usage: node bench/list_queries.mjs MODULE [RUNS] [LINES]");
    process.exit(2);
  }
  const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);
  const tool = await createTavrimel({tavrimelHost: {}});
  const rows = measureList(tool, Number(runs), Number(lines));
  console.log(`Node ${process.version}, ${Number(runs)} runs each, medians; slices of 2000 rows`);
  console.log(formatRows(rows));
  process.exitCode = rows.every((r) => r.same) ? 0 : 1;
}
