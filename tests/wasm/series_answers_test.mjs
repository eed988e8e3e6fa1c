// The page's module's seriesAnswers under Node, against two references apart from it: for 100,000
// seeded random entries of every kind, the E24 and E96 objects written back as the dialogue's
// lines equal the Node program's transcript for the same entries, and every object's closest
// value equals the nearest series value found by brute force over the exact typed decimal
// (BigInt), with the dialogue's tie rule at exact midpoints. Then the calls a page makes: the
// empty entry, the bytes of a line, and a call while a dialogue waits for keys.
//
//   node tests/wasm/series_answers_test.mjs build/wasm/web/tavrimel_module.js \
//       build/wasm/app/tavrimel.js
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {test} from "node:test";
import {pathToFileURL} from "node:url";

const [modulePath, programPath] = process.argv.slice(2);
if (!modulePath || !programPath) {
  console.error("usage: node series_answers_test.mjs MODULE PROGRAM");
  process.exit(2);
}
const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);

// ---- the series, as IEC 60063 lists them, and their tolerances in percent ----

const standardLists = {
  E3: "10 22 47",
  E6: "10 15 22 33 47 68",
  E12: "10 12 15 18 22 27 33 39 47 56 68 82",
  E24: "10 11 12 13 15 16 18 20 22 24 27 30 33 36 39 43 47 51 56 62 68 75 82 91",
  E48:
    "100 105 110 115 121 127 133 140 147 154 162 169 178 187 196 205 215 226 237 249 261 274 " +
    "287 301 316 332 348 365 383 402 422 442 464 487 511 536 562 590 619 649 681 715 750 787 " +
    "825 866 909 953",
  E96:
    "100 102 105 107 110 113 115 118 121 124 127 130 133 137 140 143 147 150 154 158 162 165 " +
    "169 174 178 182 187 191 196 200 205 210 215 221 226 232 237 243 249 255 261 267 274 280 " +
    "287 294 301 309 316 324 332 340 348 357 365 374 383 392 402 412 422 432 442 453 464 475 " +
    "487 499 511 523 536 549 562 576 590 604 619 634 649 665 681 698 715 732 750 768 787 806 " +
    "825 845 866 887 909 931 953 976",
  E192:
    "100 101 102 104 105 106 107 109 110 111 113 114 115 117 118 120 121 123 124 126 127 129 " +
    "130 132 133 135 137 138 140 142 143 145 147 149 150 152 154 156 158 160 162 164 165 167 " +
    "169 172 174 176 178 180 182 184 187 189 191 193 196 198 200 203 205 208 210 213 215 218 " +
    "221 223 226 229 232 234 237 240 243 246 249 252 255 258 261 264 267 271 274 277 280 284 " +
    "287 291 294 298 301 305 309 312 316 320 324 328 332 336 340 344 348 352 357 361 365 370 " +
    "374 379 383 388 392 397 402 407 412 417 422 427 432 437 442 448 453 459 464 470 475 481 " +
    "487 493 499 505 511 517 523 530 536 542 549 556 562 569 576 583 590 597 604 612 619 626 " +
    "634 642 649 657 665 673 681 690 698 706 715 723 732 741 750 759 768 777 787 796 806 816 " +
    "825 835 845 856 866 876 887 898 909 920 931 942 953 965 976 988",
};
const tolerances = {E3: 20, E6: 20, E12: 10, E24: 5, E48: 2, E96: 1, E192: 0.5};
const seriesNames = Object.keys(standardLists);

// ---- exact decimals: {n, e} is the BigInt n times 10^e ----

const pow10 = (k) => 10n ** BigInt(k);
const atExponent = ({n, e}, unit) => n * pow10(e - unit); // requires unit <= e
const compare = (a, b) => {
  const unit = Math.min(a.e, b.e);
  const x = atExponent(a, unit);
  const y = atExponent(b, unit);
  return x < y ? -1 : x > y ? 1 : 0;
};
const abs = (x) => (x < 0n ? -x : x);

// The text of a plain decimal, as the windows are written: no exponent, no trailing zeros after
// the point.
function plainText({n, e}) {
  if (n === 0n) {
    return "0";
  }
  let digits = n.toString();
  if (e >= 0) {
    return digits + "0".repeat(e);
  }
  digits = digits.padStart(-e + 1, "0");
  const whole = digits.slice(0, digits.length + e);
  const fraction = digits.slice(digits.length + e).replace(/0+$/, "");
  return fraction ? `${whole}.${fraction}` : whole;
}

// The number a notation names ("4.75K", "0.100", "100M"), read as written.
function readNotation(text) {
  const match = /^(\d+)(?:\.(\d+))?([KM]?)$/.exec(text);
  assert.ok(match, `a notation: ${JSON.stringify(text)}`);
  const [, whole, fraction = "", suffix] = match;
  const e = -fraction.length + (suffix === "K" ? 3 : suffix === "M" ? 6 : 0);
  return {n: BigInt(whole + fraction), e};
}

// Every value of a series in every decade of the range (0.1 to 100M), ascending, each with the
// decade it lies in.
const values = Object.fromEntries(
  seriesNames.map((name) => {
    const mantissas = standardLists[name].split(" ").map(BigInt);
    const unitExponent = mantissas[0] >= 100n ? -3 : -2; // 100 is 1.00, 10 is 1.0
    const all = [];
    for (let decade = 0; decade < 9; ++decade) {
      for (const m of mantissas) {
        all.push({n: m, e: unitExponent + decade});
      }
    }
    all.push({n: 1n, e: 8});
    return [name, all];
  })
);

// The two neighbours of the series around x: the last value at most x and the next (both the
// range's end beyond it).
function neighbours(list, x) {
  let lo = 0;
  let hi = list.length - 1;
  if (compare(x, list[0]) <= 0) {
    return [list[0], list[0]];
  }
  if (compare(x, list[hi]) >= 0) {
    return [list[hi], list[hi]];
  }
  while (hi - lo > 1) {
    const mid = (lo + hi) >> 1;
    if (compare(list[mid], x) <= 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return [list[lo], list[hi]];
}

// ---- the entries ----

// mulberry32: a seeded generator, so that every run types the same entries.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return {next, below, pick: (items) => items[below(items.length)]};
}

const random = generator(20270103);

// The text of the exact decimal x, typed as a user might: in ohms or over a K or M suffix (either
// case), now and then with zeros before it or after its last digit, or blanks around.
function typedForm(x) {
  const suffix = random.pick(["", "", "k", "K", "m", "M"]);
  const shift = /k/i.test(suffix) ? 3 : /m/i.test(suffix) ? 6 : 0;
  const extraZeros = random.below(6) === 0 ? 1 + random.below(3) : 0;
  let text = plainText({n: x.n, e: x.e - shift});
  if (extraZeros > 0) {
    text += (text.includes(".") ? "" : ".") + "0".repeat(extraZeros);
  }
  if (random.below(12) === 0) {
    text = "0".repeat(1 + random.below(3)) + text;
  }
  if (random.below(12) === 0) {
    text = " ".repeat(1 + random.below(2)) + text + " ".repeat(random.below(3));
  }
  return text + suffix;
}

// A value spread evenly over the decades of the range, with 1 to 10 significant digits.
function spreadValue() {
  const figures = 1 + random.below(10);
  const first = 10 ** (figures - 1);
  const n = BigInt(first + Math.floor(random.next() * 9 * first));
  return {n, e: -1 - (figures - 1) + random.below(9)};
}

function seriesValue() {
  const list = values[random.pick(seriesNames)];
  return list[random.below(list.length)];
}

// The decimal midpoint of two neighbours of a series, at any decade, the decade's edge included.
function midpoint() {
  const list = values[random.pick(seriesNames)];
  const i = random.below(list.length - 1);
  const [a, b] = [list[i], list[i + 1]];
  const unit = Math.min(a.e, b.e) - 1;
  return {n: (atExponent(a, unit) + atExponent(b, unit)) / 2n, e: unit};
}

// Entries at the range's ends and a decade's edges, and just past them, with their values.
const edgeEntries = [
  ["0.1", 1n, -1],
  ["0.10", 1n, -1],
  ["0.1000001", 1000001n, -7],
  ["0.09999999", 9999999n, -8],
  ["0.0999", 999n, -4],
  ["100M", 1n, 8],
  ["100000000", 1n, 8],
  ["99.99999M", 9999999n, 1],
  ["100.000004M", 100000004n, 0],
  ["100.1M", 1001n, 5],
  ["999.9999", 9999999n, -4],
  ["1000", 1n, 3],
  ["1k", 1n, 3],
  ["9.99999", 999999n, -5],
  ["10", 1n, 1],
  ["99.9999", 999999n, -4],
  ["100", 1n, 2],
  ["9999.999", 9999999n, -3],
  ["1M", 1n, 6],
  ["10M", 1n, 7],
  ["9.999999M", 9999999n, 0],
  ["0.999999", 999999n, -6],
].map(([typed, n, e]) => ({typed, exact: {n, e}}));
// Entries the dialogue does not understand.
const garbage = [
  "abc",
  "4.7x",
  "1.2.3",
  "-5",
  "4.8kk",
  "k",
  ".",
  "1e3",
  "4,7k",
  "+5",
  "4k7",
  "0x10",
  "5 k",
  "\u03a94.7k",
  "4.7k\u03a9",
  "M1",
];

function entry() {
  const kind = random.below(20);
  if (kind < 8) {
    const x = spreadValue();
    return {typed: typedForm(x), exact: x};
  }
  if (kind < 12) {
    const x = seriesValue();
    return {typed: typedForm(x), exact: x};
  }
  if (kind < 16) {
    const x = midpoint();
    return {typed: typedForm(x), exact: x};
  }
  if (kind < 17) {
    return random.pick(edgeEntries);
  }
  if (kind < 18) {
    // Out of the range on either side.
    const x =
      random.below(2) === 0
        ? {n: BigInt(1 + random.below(999)), e: -4 - random.below(3)}
        : {n: BigInt(1001 + random.below(9000)), e: 5 + random.below(3)};
    return {typed: typedForm(x), exact: x};
  }
  return {typed: random.pick(garbage)};
}

const entryCount = 100000;
const entries = Array.from({length: entryCount}, entry);
for (const {typed} of entries) {
  assert.ok(typed.trim() !== "" && !/[\r\n]/.test(typed), "no entry ends the dialogue");
}

// ---- the Node program's answers ----

// The lines the program answers each entry with: its two result lines, or its rejection.
function transcriptAnswers() {
  const input = entries.map(({typed}) => typed + "\n").join("") + "\n";
  const run = spawnSync(process.execPath, [programPath], {
    input,
    maxBuffer: 1 << 30,
    encoding: "utf8",
  });
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout.split("\r\n");
  const prompt = "Desired value: ";
  let at = lines.findIndex((line) => line.startsWith(prompt));
  const answers = [];
  for (const {typed} of entries) {
    assert.equal(lines[at], prompt + typed, `the transcript at line ${at}`);
    ++at;
    const answer = [];
    while (!lines[at].startsWith(prompt)) {
      answer.push(lines[at++]);
    }
    answers.push(answer);
  }
  assert.equal(lines[at], prompt, "the dialogue ends at the empty entry");
  return answers;
}

// A row written back as the dialogue's result line.
function lineOf(row) {
  const head = `Closest ${row.series} value = ${row.closest.padEnd(7)}(`;
  return row.exact
    ? head + "exact match)"
    : `${head}-${row.below}%=${row.lower},+${row.above}%=${row.upper})`;
}

// ---- the brute-force reference for one row ----

const sameValue = (a, b) => compare(a, b) === 0;

// x times a small Number fraction, as an exact decimal (to a millionth of a millionth).
const relativeLimit = (x, fraction) => ({
  n: x.n * BigInt(Math.round(fraction * 1e12)),
  e: x.e - 12,
});
// |a - b|, and whether it is below limit.
const distance = (a, b) => {
  const unit = Math.min(a.e, b.e);
  return {n: abs(atExponent(a, unit) - atExponent(b, unit)), e: unit};
};
const within = (a, b, limit) => compare(distance(a, b), limit) < 0;
const exactMatchLimit = {n: 1n, e: -4}; // 0.0001 ohm
// Single precision holds an entry to about 6e-8 of itself, a series value as well: a millionth
// keeps clear of both.
const floatReach = 1e-6;
const exactBoundReach = 2 ** -23; // a unit of the entry and of the closest value

const stats = {rows: 0, ties: 0, tiesBelow100: 0, nearTies: 0, nearExactBound: 0};

// Checks row against the series values around x, the exact typed decimal; tells why not.
function checkRow(row, x) {
  const list = values[row.series];
  const [lower, upper] = neighbours(list, x);
  const closest = readNotation(row.closest);
  ++stats.rows;
  assert.equal(row.tolerance, tolerances[row.series]);
  const unit = Math.min(x.e, lower.e, upper.e);
  const twice = 2n * atExponent(x, unit);
  const sum = atExponent(lower, unit) + atExponent(upper, unit);
  const between = !sameValue(lower, upper); // not at or past an end of the range
  const tie = between && twice === sum;
  const reach = relativeLimit(x, floatReach);
  const nearTie =
    between &&
    !tie &&
    within({n: twice, e: unit}, {n: sum, e: unit}, {n: 2n * reach.n, e: reach.e});
  const nearest = twice < sum ? lower : upper;
  if (tie) {
    ++stats.ties;
    // From 100 ohms up a midpoint is a true tie and goes up; below, either neighbour.
    if (compare(x, {n: 100n, e: 0}) >= 0) {
      assert.ok(sameValue(closest, upper), "a tie goes to the upper value");
    } else {
      ++stats.tiesBelow100;
      assert.ok(sameValue(closest, lower) || sameValue(closest, upper), "one of the neighbours");
    }
  } else if (nearTie) {
    ++stats.nearTies;
    assert.ok(sameValue(closest, lower) || sameValue(closest, upper), "one of the neighbours");
  } else {
    assert.deepEqual(plainText(closest), plainText(nearest), "the nearest value");
  }
  // An exact match lies within 0.0001 ohm of the closest value: a series value typed is one.
  // Elsewhere single precision decides near the bound, where the entry's float and the closest
  // value's lie up to a unit of each from their decimals (at 10M a unit is 1 ohm).
  const gap = distance(x, closest);
  if (gap.n === 0n) {
    assert.equal(row.exact, true, "a series value is an exact match");
  } else if (!within(gap, exactMatchLimit, relativeLimit(x, exactBoundReach))) {
    assert.equal(row.exact, compare(gap, exactMatchLimit) < 0, "the exact match");
  } else {
    ++stats.nearExactBound;
  }
  if (row.exact) {
    assert.deepEqual([row.lower, row.upper, row.below, row.above], [null, null, null, null]);
  } else if (compare(distance(x, lower), reach) > 0 && compare(distance(x, upper), reach) > 0) {
    // Away from any series value the neighbours are the series values around the entry.
    assert.deepEqual(
      [plainText(readNotation(row.lower)), plainText(readNotation(row.upper))],
      [plainText(lower), plainText(upper)],
      "the neighbours"
    );
  }
  // The window: the closest value times 1 - and 1 + the tolerance, exactly.
  const perMille = BigInt(Math.round(row.tolerance * 10));
  assert.equal(row.low, plainText({n: closest.n * (1000n - perMille), e: closest.e - 3}));
  assert.equal(row.high, plainText({n: closest.n * (1000n + perMille), e: closest.e - 3}));
}

test(
  "seriesAnswers agrees with the dialogue's lines and the nearest series value on " +
    `${entryCount} entries`,
  async () => {
    const tool = await createTavrimel({tavrimelHost: {}});
    const answers = transcriptAnswers();
    let answered = 0;
    for (let i = 0; i < entries.length; ++i) {
      const {typed, exact} = entries[i];
      const rows = tool.seriesAnswers(typed);
      const lines = answers[i];
      const context = `entry ${JSON.stringify(typed)}`;
      if (!lines[0].startsWith("Closest E96 value = ")) {
        assert.equal(lines.length, 1, context);
        assert.deepEqual(rows, [], context);
        continue;
      }
      ++answered;
      assert.deepEqual(
        rows.map((row) => row.series),
        seriesNames,
        context
      );
      assert.deepEqual([lineOf(rows[5]), lineOf(rows[3])], lines, context);
      if (exact) {
        for (const row of rows) {
          try {
            checkRow(row, exact);
          } catch (error) {
            error.message = `${context}, ${JSON.stringify(row)}: ${error.message}`;
            throw error;
          }
        }
      }
    }
    // Every kind of entry came: answers and rejections, ties on both sides of 100 ohms.
    assert.ok(answered > entryCount * 0.8 && answered < entryCount * 0.95, `${answered} answered`);
    assert.ok(stats.ties > 10000 && stats.tiesBelow100 > 1000, JSON.stringify(stats));
    console.log(`# ${answered} entries answered of ${entryCount}; rows ${JSON.stringify(stats)}`);
  }
);

// The calls a page makes: the entry as a string or as the bytes of a line, the empty entry and
// the rejections, in an instance without a dialogue; and while a dialogue waits for keys.
test("seriesAnswers takes strings and bytes, and gives [] where the dialogue gives no answer", async () => {
  const tool = await createTavrimel({tavrimelHost: {}});
  for (const typed of ["", "   ", "abc", "0.05", "200M", "4.8kk"]) {
    assert.deepEqual(tool.seriesAnswers(typed), [], JSON.stringify(typed));
  }
  const answers = tool.seriesAnswers("4.8k");
  assert.deepEqual(answers[5], {
    series: "E96",
    tolerance: 1,
    closest: "4.75K",
    exact: false,
    lower: "4.75K",
    upper: "4.87K",
    below: "1.04",
    above: "1.45",
    low: "4702.5",
    high: "4797.5",
  });
  assert.deepEqual(tool.seriesAnswers(new TextEncoder().encode("4.8k")), answers);
  assert.deepEqual(tool.seriesAnswers(Uint8Array.of(0x32, 0x32, 0x30, 0x00)), []);
  assert.deepEqual(tool.seriesAnswers("0".repeat(1 << 20) + "4.8k"), answers, "a long line");
});

test("seriesAnswers may be asked while the dialogue waits for keys", async () => {
  let release;
  const keysLater = new Promise((settle) => {
    release = settle;
  });
  const output = [];
  let waits = 0;
  const host = {
    isTerminal: () => false,
    hasCursorControl: () => false,
    columns: () => 80,
    setRaw: () => {},
    waitForKeys: () => (waits++ === 0 ? keysLater : {event: "ended"}),
    write: (fd, bytes) => {
      output.push(Buffer.from(bytes).toString("latin1"));
      return true;
    },
  };
  const tool = await createTavrimel({tavrimelHost: host});
  const finished = tool.runDialogue();
  await new Promise((settle) => setTimeout(settle, 10));
  assert.ok(output.join("").endsWith("Desired value: "), "the dialogue waits");
  const answers = tool.seriesAnswers("220");
  assert.deepEqual(
    answers.map((row) => [row.series, row.closest, row.exact]),
    [
      ["E3", "220", true],
      ["E6", "220", true],
      ["E12", "220", true],
      ["E24", "220", true],
      ["E48", "215", false],
      ["E96", "221", false],
      ["E192", "221", false],
    ]
  );
  release({event: "keys", bytes: new TextEncoder().encode("220\n")});
  assert.equal(await finished, 0);
  assert.ok(
    output
      .join("")
      .endsWith(
        "Desired value: 220\r\n" +
          "Closest E96 value = 221    (-2.27%=215,+0.45%=221)\r\n" +
          "Closest E24 value = 220    (exact match)\r\n" +
          "Desired value: \r\n"
      ),
    output.join("")
  );
});
