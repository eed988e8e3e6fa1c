// The page's module's pairs and divider under Node: the answers' shape, a drawer list ranked
// apart from the module (BigInt rationals over every pair), the bisection against the module's
// search over every pair for E192 and E24+E96, the sets given as arrays, and the rejections.
//
//   node tests/wasm/workbench_test.mjs build/wasm/web/tavrimel_module.js
import assert from "node:assert/strict";
import {test} from "node:test";
import {pathToFileURL} from "node:url";

import {whileADialogueWaits} from "./waiting_dialogue.mjs";

const [modulePath] = process.argv.slice(2);
if (!modulePath) {
  console.error("usage: node workbench_test.mjs MODULE");
  process.exit(2);
}
const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);
const tool = await createTavrimel({tavrimelHost: {}});

// ---- exact rationals in BigInt: a decimal text as {n, d} ----

const rational = (text) => {
  const [whole, fraction = ""] = text.split(".");
  return {n: BigInt(whole + fraction), d: 10n ** BigInt(fraction.length)};
};
const minus = (x, y) => ({n: x.n * y.d - y.n * x.d, d: x.d * y.d});
const abs = (x) => ({n: x.n < 0n ? -x.n : x.n, d: x.d});
const compare = (x, y) => {
  const l = x.n * y.d;
  const r = y.n * x.d;
  return l < r ? -1 : l > r ? 1 : 0;
};
const series = (a, b) => ({n: a.n * b.d + b.n * a.d, d: a.d * b.d});
const parallel = (a, b) => ({n: a.n * b.n, d: a.n * b.d + b.n * a.d});

test("a drawer's pairs are ranked as exact rationals over every pair say", () => {
  const drawer = ["2.2k", "4.7k", "10k"];
  const ohms = ["2200", "4700", "10000"];
  for (const kind of ["series", "parallel"]) {
    for (const target of ["1k", "3k", "6.9k", "12345"]) {
      const t = rational(
        String(Number(target.replace("k", "")) * (target.endsWith("k") ? 1000 : 1))
      );
      const made = kind === "series" ? series : parallel;
      const all = [];
      for (let i = 0; i < ohms.length; ++i) {
        for (let j = i; j < ohms.length; ++j) {
          const v = made(rational(ohms[i]), rational(ohms[j]));
          const off = minus(v, t);
          all.push({a: ohms[i], b: ohms[j], error: abs(off), below: off.n < 0n});
        }
      }
      // Error, then below before above, then the smaller a.
      all.sort(
        (x, y) =>
          compare(x.error, y.error) || y.below - x.below || compare(rational(x.a), rational(y.a))
      );
      const answer = tool.pairs(target, drawer, kind, 6);
      assert.deepEqual(
        answer.pairs.map((p) => [p.a, p.b]),
        all.map((p) => [p.a, p.b]),
        `${kind} ${target}`
      );
      assert.equal(answer.closest[0].series, "list");
    }
  }
});

test("the answers' shape: used, stock, closest, and each pair's texts", () => {
  const answer = tool.pairs("2.7k", "E24", "series", 5);
  assert.equal(answer.used, "2700");
  assert.equal(answer.stock, true);
  assert.deepEqual(answer.closest, [{series: "E24", closest: "2.7K", exact: true}]);
  assert.equal(answer.pairs.length, 5);
  assert.deepEqual(answer.pairs[0], {
    a: "300",
    b: "2400",
    aText: "300",
    bText: "2.4K",
    value: "2700",
    error: "0",
  });
  for (const pair of answer.pairs) {
    assert.match(pair.a, /^\d+(\.\d+)?$/);
    assert.match(pair.error, /^(0|[+-]\d+(\.\d+)?)$/);
  }
  const joined = tool.pairs("957", "E24+E96", "parallel", 3);
  assert.deepEqual(
    joined.closest.map((row) => row.series),
    ["E24", "E96"]
  );
  // The closest rows are the series answers' own.
  const rows = tool.seriesAnswers("957");
  assert.equal(joined.closest[0].closest, rows.find((r) => r.series === "E24").closest);
  assert.equal(joined.closest[1].closest, rows.find((r) => r.series === "E96").closest);

  const divider = tool.divider("3.3", "0.8", "E24", {minTotal: "10k", maxTotal: "100k"}, 5);
  assert.deepEqual(divider.used, {vin: "3.3", vout: "0.8"});
  assert.deepEqual(divider.dividers[0], {
    r1: "75000",
    r2: "24000",
    r1Text: "75K",
    r2Text: "24K",
    total: "99000",
    vout: "0.8",
    error: "0",
  });
  const ratio = tool.divider(null, "0.25", "E12", {}, 2);
  assert.deepEqual(ratio.used, {ratio: "0.25"});
  assert.equal(ratio.dividers.length, 2);
  // Options may be left out altogether.
  assert.deepEqual(tool.divider("12", "5", "E96"), tool.divider("12", "5", "E96", {}, 5));
});

test("the bisection gives what every pair gives, E192 and E24+E96 (the C++ tests take more targets)", () => {
  for (const set of ["E192", "E24+E96"]) {
    for (const target of ["957", "100M"]) {
      for (const kind of ["series", "parallel"]) {
        assert.deepEqual(
          tool.pairs(target, set, kind, 10),
          tool.pairsByEveryPair(target, set, kind, 10),
          `${set} ${target} ${kind}`
        );
      }
    }
    for (const [vin, vout, options] of [
      ["3.3", "0.8", {}],
      ["12", "5", {minTotal: "10k"}],
      [null, "0.1", {maxTotal: "47k"}],
    ]) {
      assert.deepEqual(
        tool.divider(vin, vout, set, options, 10),
        tool.dividerByEveryPair(vin, vout, set, options, 10),
        `${set} ${vin} ${vout}`
      );
    }
  }
});

test("rejections name their field", () => {
  assert.deepEqual(tool.pairs("1.234567890123k", "E24", "series", 5), {
    error: "Use at most 12 significant figures",
    field: "target",
  });
  assert.deepEqual(tool.pairs("4k7", "E24", "series", 5), {
    error: "Don't understand that, try again",
    field: "target",
  });
  assert.deepEqual(tool.pairs("1k", [], "series", 5), {
    error: "The list holds no value",
    field: "set",
  });
  assert.deepEqual(tool.pairs("1k", ["1k", "x"], "series", 5), {
    error: "Line 2: Don't understand that, try again",
    field: "set",
  });
  assert.deepEqual(tool.divider("3.3", "3.3", "E24", {}, 5), {
    error: "Vout must be below Vin",
    field: "vout",
  });
  assert.deepEqual(tool.divider("5", "1", "E24", {minTotal: "10k", maxTotal: "1k"}, 5), {
    error: "The largest total must not be below the smallest",
    field: "maxTotal",
  });
});

test("a query while a dialogue waits for keys", async () => {
  const ended = whileADialogueWaits(createTavrimel, tool.tavrimelWasmModule, (page) => {
    assert.equal(page.pairs("2.7k", "E24", "series", 1).pairs[0].error, "0");
  });
  assert.equal(await ended, 0, "the dialogue ends as it would");
});
