// The page's module's answerList and listColumns under Node: the CSV text read back field by field
// (RFC 4180), its E96 and E24 columns against the Node program's own lines for the same entries
// and its other columns against seriesAnswers; the quoting of an entry with a comma or a quote;
// a CSV column chosen by its header; slices against the whole answer, for one text and for texts
// taking turns; the column errors; and a call while a dialogue waits.
//
//   node tests/wasm/list_test.mjs build/wasm/web/tavrimel_module.js build/wasm/app/tavrimel.js
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {test} from "node:test";
import {pathToFileURL} from "node:url";

import {whileADialogueWaits} from "./waiting_dialogue.mjs";

const [modulePath, programPath] = process.argv.slice(2);
if (!modulePath || !programPath) {
  console.error("usage: node list_test.mjs MODULE PROGRAM");
  process.exit(2);
}
const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);
const tool = await createTavrimel({tavrimelHost: {}});

const header = [
  "Line",
  "Entry",
  "Read as",
  "Message",
  "E96",
  "E24",
  "E3",
  "E6",
  "E12",
  "E48",
  "E192",
];

// The rows of an RFC 4180 text, each an array of fields: every row ends in CR LF, a quoted field
// doubles its quotes. Strict: anything else fails the test.
function parseCsv(text) {
  const rows = [];
  let at = 0;
  while (at < text.length) {
    const row = [];
    for (;;) {
      let field = "";
      if (text[at] === '"') {
        ++at;
        for (;;) {
          const close = text.indexOf('"', at);
          assert.ok(close >= 0, "a quoted field closes");
          field += text.slice(at, close);
          at = close + 1;
          if (text[at] !== '"') {
            break;
          }
          field += '"';
          ++at;
        }
      } else {
        const end = text.slice(at).search(/[,\r"]/);
        assert.ok(end >= 0, "a row ends in CR LF");
        field = text.slice(at, at + end);
        at += end;
        assert.notEqual(text[at], '"', "a quote only in a quoted field");
      }
      row.push(field);
      if (text[at] === ",") {
        ++at;
        continue;
      }
      assert.equal(text.slice(at, at + 2), "\r\n", "a row ends in CR LF");
      at += 2;
      break;
    }
    rows.push(row);
  }
  return rows;
}

// The lines the Node program answers each entry with: two result lines, or its rejection.
function programAnswers(typed) {
  const input = typed.map((line) => line + "\n").join("") + "\n";
  const run = spawnSync(process.execPath, [programPath], {input, encoding: "utf8"});
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout.split("\r\n");
  const prompt = "Desired value: ";
  let at = lines.findIndex((line) => line.startsWith(prompt));
  return typed.map((entry) => {
    assert.equal(lines[at++], prompt + entry);
    const answer = [];
    while (!lines[at].startsWith(prompt)) {
      answer.push(lines[at++]);
    }
    return answer;
  });
}

test("each row is the dialogue's answer to the entry it reads, RKM values too", () => {
  // The list's line, what the dialogue is given for the same value, what the row says it read.
  const cases = [
    ["4.8k", "4.8k", "4.8K"],
    ["4K7", "4.7K", "4.7K"],
    ["4k7", "4.7k", "4.7K"],
    ["4R7", "4.7", "4.7"],
    ["R47", "0.47", "0.47"],
    ["47R", "47", "47"],
    ["1M0", "1.0M", "1M"],
    ["2M2", "2.2M", "2.2M"],
    ["80.0k", "80.0k", "80K"],
    ["5K", "5K", "5K"],
    ["100M", "100M", "100M"],
    ["0.1", "0.1", "0.1"],
    ["1.000000000001k", "1.000000000001k", "1.000000000001K"],
    ["abc", "abc", ""],
    ["4K7K", "4K7K", ""],
    ["K47", "K47", ""],
    ["200M", "200M", ""],
    ["0.05", "0.05", ""],
  ];
  const rows = parseCsv(tool.answerList(cases.map(([entry]) => entry).join("\n")));
  assert.deepEqual(rows[0], header);
  const answers = programAnswers(cases.map(([, typed]) => typed));
  cases.forEach(([entry, typed, readAs], i) => {
    const row = rows[i + 1];
    assert.equal(row.length, header.length);
    assert.deepEqual(row.slice(0, 3), [String(i + 1), entry, readAs], entry);
    const series = tool.seriesAnswers(typed);
    if (answers[i].length === 1) {
      assert.deepEqual(row.slice(3), [answers[i][0], "", "", "", "", "", "", ""], entry);
      assert.deepEqual(series, []);
    } else {
      assert.deepEqual(row.slice(3, 6), ["", ...answers[i]], entry);
      const closest = Object.fromEntries(series.map((s) => [s.series, s.closest]));
      assert.deepEqual(
        row.slice(6),
        ["E3", "E6", "E12", "E48", "E192"].map((s) => closest[s]),
        entry
      );
    }
  });
});

test("an entry with a comma or a quote is quoted, its quotes doubled, and reads back whole", () => {
  const text = tool.answerList('4,7k\n5" long\n  "4K7"  \n');
  const lines = text.split("\r\n");
  assert.equal(lines[0], header.join(","));
  assert.equal(lines[1], '1,"4,7k",,"Don\'t understand that, try again",,,,,,,');
  assert.equal(lines[2], '2,"5"" long",,"Don\'t understand that, try again",,,,,,,');
  assert.equal(lines[3], '3,"""4K7""",,"Don\'t understand that, try again",,,,,,,');
  assert.equal(lines[4], "");
  assert.equal(lines.length, 5);
  assert.deepEqual(
    parseCsv(text).map((row) => row[1]),
    ["Entry", "4,7k", '5" long', '"4K7"']
  );
});

const partsList =
  '\uFEFFRef;"Value";Note\r\n' +
  'R1;4K7;"a; b"\r\n' +
  "\r\n" +
  'R2;"10k";"two\r\nlines"\r\n' +
  '"R3\nR4";" 2M2 ";"say ""hi"""\r\n' +
  "R5;;\r\n" +
  "R6;abc;x\r\n";

test("a CSV column chosen by its header: byte order mark, CR LF, ';', quoted fields", () => {
  assert.deepEqual(tool.listColumns(partsList), ["Ref", "Value", "Note"]);
  const rows = parseCsv(tool.answerList(partsList, {column: "Value"}));
  assert.deepEqual(
    rows.map((row) => row.slice(0, 4)),
    [
      header.slice(0, 4),
      ["2", "4K7", "4.7K", ""],
      ["4", "10k", "10K", ""],
      ["7", "2M2", "2.2M", ""], // the line its field starts on, after R3's line break
      ["9", "abc", "", "Don't understand that, try again"],
    ]
  );
  const notes = parseCsv(tool.answerList(partsList, {column: "Note"}));
  assert.deepEqual(
    notes.slice(1).map((row) => [row[0], row[1]]),
    [
      ["2", "a; b"],
      ["4", "two\r\nlines"],
      ["7", 'say "hi"'],
      ["9", "x"],
    ]
  );
  assert.deepEqual(tool.listColumns(""), []);
  assert.deepEqual(tool.listColumns('a,"b ""c"", d"\n'), ["a", 'b "c", d']);
});

test("a column the header does not name throws the module's message", () => {
  assert.throws(() => tool.answerList(partsList, {column: "Values"}), {
    name: "Error",
    message: 'No column named "Values"; the columns are "Ref", "Value", "Note"',
  });
  assert.throws(() => tool.answerList("\n\n", {column: "Value"}), {
    message: 'No column named "Value"; the text has no header row',
  });
  // The text stays held and answers again afterwards.
  assert.match(tool.answerList(partsList, {column: "Value", from: 3, count: 1}), /^9,abc,/);
});

// A list of n value lines of every kind, blank lines among them.
const mixedList = (n) => {
  const values = ["4K7", "4.8k", "abc", "1,5k", "200M", "R47", '5"', "10k", "1M0", "0.33"];
  const lines = [];
  for (let i = 0; i < n; ++i) {
    lines.push(values[i % values.length]);
    if (i % 11 === 5) {
      lines.push("   ");
    }
  }
  return lines.join("\r\n");
};

test("slices, asked as a page asks them, join to the whole answer", () => {
  const text = mixedList(5000);
  const csv =
    "Ref,Value\n" +
    text
      .split("\r\n")
      .map((v, i) => `R${i},"${v.replace(/"/g, '""')}"`)
      .join("\n");
  for (const [list, options] of [
    [text, {}],
    [csv, {column: "Value"}],
  ]) {
    const whole = tool.answerList(list, options);
    assert.equal(whole.split("\r\n").length - 2, 5000);
    for (const size of [1, 999, 2000, 5000, 7000]) {
      let joined = "";
      for (let from = 0; ; from += size) {
        const slice = tool.answerList(list, {...options, from, count: size});
        joined += slice;
        if (slice.split("\r\n").length - 1 - (from === 0 ? 1 : 0) < size) {
          break;
        }
      }
      assert.equal(joined, whole, `slices of ${size}`);
    }
    // Out of order, and the end: past it nothing, a count of 0 the header alone at row 0.
    const rows = whole.split("\r\n");
    assert.equal(
      tool.answerList(list, {...options, from: 4000, count: 2}),
      rows.slice(4001, 4003).join("\r\n") + "\r\n"
    );
    assert.equal(tool.answerList(list, {...options, from: 10, count: 1}), rows[11] + "\r\n");
    assert.equal(tool.answerList(list, {...options, from: 4999}), rows[5000] + "\r\n");
    assert.equal(tool.answerList(list, {...options, from: 5000}), "");
    assert.equal(tool.answerList(list, {...options, from: 0, count: 0}), rows[0] + "\r\n");
  }
});

test("texts taking turns are each answered as themselves", () => {
  const first = mixedList(30);
  const second = "1k\n2k\n3k";
  const wholeFirst = tool.answerList(first);
  const wholeSecond = tool.answerList(second);
  const rowsFirst = wholeFirst
    .split("\r\n")
    .slice(0, -1)
    .map((row) => row + "\r\n");
  for (let from = 0; from < 30; from += 4) {
    const slice = tool.answerList(first, {from, count: 4});
    assert.equal(
      slice,
      (from === 0 ? rowsFirst[0] : "") + rowsFirst.slice(from + 1, from + 5).join("")
    );
    assert.equal(tool.answerList(second), wholeSecond);
  }
  assert.equal(tool.answerList(first, {column: null}), wholeFirst);
  assert.equal(tool.answerList(first, undefined), wholeFirst);
});

test("a list asked about while a dialogue waits for keys", async () => {
  const ended = whileADialogueWaits(createTavrimel, tool.tavrimelWasmModule, (page) => {
    assert.equal(page.answerList("4K7", {from: 0, count: 1}), tool.answerList("4K7"));
  });
  assert.equal(await ended, 0, "the dialogue ends as it would");
});
