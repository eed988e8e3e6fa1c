// The page's module's readBands, readMarking, markingsOf and bandsOf under Node: the shapes the
// page is built against, every three- and four-band code (and a sample of five and six) against
// a reading of the colour code written here apart from the module, each entry's bands and
// markings read back, the bands of the dialogue's own answers (colourBands), and the rejections.
//
//   node tests/wasm/reading_test.mjs build/wasm/web/tavrimel_module.js
import assert from "node:assert/strict";
import {test} from "node:test";
import {pathToFileURL} from "node:url";

const [modulePath] = process.argv.slice(2);
if (!modulePath) {
  console.error("usage: node reading_test.mjs MODULE");
  process.exit(2);
}
const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);
const tool = await createTavrimel({tavrimelHost: {}});

// ---- the colour code as IEC 60062 tables it, for the oracle below ----

const colours = [
  "pink",
  "silver",
  "gold",
  "black",
  "brown",
  "red",
  "orange",
  "yellow",
  "green",
  "blue",
  "violet",
  "grey",
  "white",
];
const digit = (c) =>
  ["black", "brown", "red", "orange", "yellow", "green", "blue", "violet", "grey", "white"].indexOf(
    c
  );
const exponent = (c) => colours.indexOf(c) - 3;
const tolerances = {
  silver: "10",
  gold: "5",
  brown: "1",
  red: "2",
  orange: "0.05",
  yellow: "0.02",
  green: "0.5",
  blue: "0.25",
  violet: "0.1",
  grey: "0.01",
};
const tempcos = {
  black: "250",
  brown: "100",
  red: "50",
  orange: "15",
  yellow: "25",
  green: "20",
  blue: "10",
  violet: "5",
  grey: "1",
};

// Plain decimal text of figures * 10^e.
const plain = (figures, e) => {
  const n = BigInt(figures);
  if (e >= 0) {
    return String(n * 10n ** BigInt(e));
  }
  const digits = String(n).padStart(-e + 1, "0");
  const text = `${digits.slice(0, e)}.${digits.slice(e)}`.replace(/\.?0+$/, "");
  return text;
};

// What a reading of bands in this order must say: its validity, ohms, tolerance and tempco.
const oracle = (bands) => {
  const figures = bands.length <= 4 ? 2 : 3;
  const figureBands = bands.slice(0, figures);
  if (figureBands.some((c) => digit(c) < 0) || digit(bands[0]) === 0) {
    return {valid: false};
  }
  const tolerance = bands.length === 3 ? "20" : tolerances[bands[figures + 1]];
  const tempco = bands.length === 6 ? tempcos[bands[5]] : null;
  if (tolerance === undefined || tempco === undefined) {
    return {valid: false};
  }
  const value = Number(figureBands.map(digit).join(""));
  return {valid: true, ohms: plain(value, exponent(bands[figures])), tolerance, tempco};
};

const check = (bands) => {
  const answer = tool.readBands(bands);
  assert.equal(answer.readings.length, 2);
  const ways = [bands, [...bands].reverse()];
  answer.readings.forEach((reading, i) => {
    const expected = oracle(ways[i]);
    const label = `${ways[i].join(" ")}`;
    assert.equal(reading.direction, i === 0 ? "as given" : "reversed");
    assert.equal(reading.valid, expected.valid, label);
    if (expected.valid) {
      assert.equal(reading.reason, "", label);
      assert.equal(reading.ohms, expected.ohms, label);
      assert.equal(reading.tolerance, expected.tolerance, label);
      assert.equal(reading.tempco, expected.tempco, label);
    } else {
      assert.ok(reading.reason.length > 0, label);
      assert.deepEqual(
        [reading.ohms, reading.ohmsText, reading.tolerance, reading.tempco, reading.series],
        [null, null, null, null, []],
        label
      );
    }
  });
  // The likely one is a valid one; where only one is valid, that one; none where neither is.
  const valid = answer.readings.filter((r) => r.valid).map((r) => r.direction);
  assert.ok(answer.likely.reason.endsWith("."), bands.join(" "));
  if (valid.length === 1) {
    assert.equal(answer.likely.direction, valid[0], bands.join(" "));
  } else if (valid.length === 0) {
    assert.equal(answer.likely.direction, null, bands.join(" "));
  } else if (answer.likely.direction !== null) {
    assert.ok(valid.includes(answer.likely.direction), bands.join(" "));
  }
};

test("every three- and four-band code, and a sample of five and six, read as the table says", () => {
  for (const a of colours) {
    for (const b of colours) {
      for (const c of colours) {
        check([a, b, c]);
        for (const d of colours) {
          check([a, b, c, d]);
        }
      }
    }
  }
  // A seeded walk through the longer codes.
  let seed = 30;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % colours.length;
  for (let i = 0; i < 20000; ++i) {
    const count = 5 + (i % 2);
    check(Array.from({length: count}, () => colours[next()]));
  }
});

test("the shapes the page is built on", () => {
  assert.deepEqual(tool.readBands(["brown", "black", "black", "red", "brown"]), {
    readings: [
      {
        direction: "as given",
        valid: true,
        reason: "",
        ohms: "10000",
        ohmsText: "10K",
        tolerance: "1",
        tempco: null,
        series: ["E3", "E6", "E12", "E24", "E48", "E96", "E192"],
      },
      {
        direction: "reversed",
        valid: true,
        reason: "",
        ohms: "120",
        ohmsText: "120",
        tolerance: "1",
        tempco: null,
        series: ["E12", "E24", "E192"],
      },
    ],
    likely: {
      direction: "as given",
      reason:
        "Read it as given, 10K 1%: a value of E96, the series of 1% parts, where " +
        "reversed, 120 1%, is no value of E96, the series of 1% parts.",
    },
  });
  assert.equal(
    tool.readBands(["brown", "red", "black", "black", "brown"]).likely.direction,
    "reversed"
  );
  assert.equal(
    tool.readBands(["orange", "orange", "black", "red", "brown"]).likely.direction,
    "as given"
  );
  assert.equal(tool.readBands(["brown", "brown", "black", "brown"]).likely.direction, null);
  assert.deepEqual(tool.readMarking("47R"), [
    {ohms: "47", ohmsText: "47", kind: "R notation"},
    {ohms: "3.01", ohmsText: "3.01", kind: "EIA-96"},
  ]);
  assert.deepEqual(tool.readMarking("18C"), [{ohms: "15000", ohmsText: "15K", kind: "EIA-96"}]);
  assert.deepEqual(tool.readMarking("hello"), []);
  assert.deepEqual(tool.markingsOf("4.7k"), {three: ["472"], four: ["4701"], eia96: []});
  assert.deepEqual(tool.markingsOf("4.75k"), {three: [], four: ["4751"], eia96: ["66B", "66H"]});
  assert.deepEqual(tool.bandsOf("4.8k"), {
    ohms: "4800",
    ohmsText: "4.8K",
    codes: [{series: [], bands: ["yellow", "grey", "red", "gold"], tolerance: "5"}],
    reason: "",
  });
  const oneK = tool.bandsOf("1k");
  assert.deepEqual(
    oneK.codes.map((c) => [c.series, c.bands.length, c.tolerance]),
    [
      [["E3", "E6"], 3, "20"],
      [["E12"], 4, "10"],
      [["E24"], 4, "5"],
      [["E48"], 5, "2"],
      [["E96"], 5, "1"],
      [["E192"], 5, "0.5"],
    ]
  );
  assert.deepEqual(oneK.codes[4].bands, ["brown", "black", "black", "brown", "brown"]);
  const long = tool.bandsOf("4.812k");
  assert.deepEqual(long.codes, []);
  assert.match(long.reason, /4\.812K has 4 significant figures/);
});

test("an entry's bands and markings read back to its value", () => {
  for (const typed of [
    "0.1",
    "0.47",
    "1",
    "4.7",
    "10",
    "47",
    "100",
    "475",
    "1k",
    "4.7k",
    "4.8k",
    "33k",
    "97.6M",
    "100M",
    "12.3",
    "0.123",
  ]) {
    const {ohms, codes} = tool.bandsOf(typed);
    for (const code of codes) {
      assert.equal(tool.readBands(code.bands).readings[0].ohms, ohms, `${typed} ${code.bands}`);
      assert.equal(tool.readBands(code.bands).readings[0].tolerance, code.tolerance);
    }
    const markings = tool.markingsOf(typed);
    for (const marking of [...markings.three, ...markings.four, ...markings.eia96]) {
      assert.ok(
        tool.readMarking(marking).some((r) => r.ohms === ohms),
        `${typed} ${marking}`
      );
    }
  }
});

test("the E24 and E96 codes are the bands of the dialogue's own answers", () => {
  for (const typed of ["4.7k", "4.75k", "100", "0.1", "100M", "2.2M", "1.5"]) {
    const lines = tool.colourBands(typed).split("\n");
    for (const line of lines) {
      const [series, bands] = line.split(": ");
      const code = tool.bandsOf(typed).codes.find((c) => c.series.includes(series.split(" ")[0]));
      if (code) {
        assert.equal(code.bands.join(", "), bands, `${typed} ${series}`);
      } else {
        // The answer is that series' closest value, another one than the entry.
        assert.ok(
          !tool.seriesAnswers(typed).find((a) => series.startsWith(a.series + " ")).exact,
          `${typed} ${series}`
        );
      }
    }
  }
});

test("rejections name their field", () => {
  assert.deepEqual(tool.readBands(["red", "red"]), {
    error: "Choose 3 to 6 bands",
    field: "colours",
  });
  assert.deepEqual(tool.readBands([]), {error: "Choose 3 to 6 bands", field: "colours"});
  assert.deepEqual(tool.readBands("red"), {error: "Choose 3 to 6 bands", field: "colours"});
  assert.deepEqual(tool.readBands(["red\nred", "red"]), {
    error: "A colour name holds no line break",
    field: "colours",
  });
  const unknown = tool.readBands(["red", "Red", "red"]);
  assert.equal(unknown.field, "colours");
  assert.match(unknown.error, /^"Red" is no colour; the colours are pink, silver, gold/);
  assert.deepEqual(tool.markingsOf("4k7"), {
    error: "Don't understand that, try again",
    field: "value",
  });
  assert.deepEqual(tool.bandsOf("200M"), {error: "Value must be from 0.1 to 100M", field: "value"});
  assert.deepEqual(tool.bandsOf(""), {error: "Enter a value", field: "value"});
  assert.deepEqual(tool.readMarking(""), []);
  assert.deepEqual(tool.readMarking(null), []);
});
