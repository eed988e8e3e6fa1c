// The page's module (build/<preset>/web/tavrimel_module.js) under Node, on a scripted host that
// keeps the contract of web/host_contract.md: the tool's own line editor on a terminal, its line
// mode, piped input, the events of the wait, Ctrl-C, a reader gone, and one compilation for
// several instances. Every dialogue runs with the host answering at once, with Promises (the
// instance suspends through Asyncify), and with both in turn.
//
//   node tests/wasm/module_test.mjs build/wasm/web/tavrimel_module.js
import assert from "node:assert/strict";
import {test} from "node:test";
import {pathToFileURL} from "node:url";

const modulePath = process.argv[2];
if (!modulePath) {
  console.error("usage: node module_test.mjs MODULE");
  process.exit(2);
}
const {default: createTavrimel} = await import(pathToFileURL(modulePath).href);

const banner = [
  "===== Tavrimel =====",
  "Finds the closest stock 1% and 5% resistor values.",
  "Entry can include K or M suffix, output is standard",
  "resistor notation. Enter an empty value to exit.",
]
  .map((line) => line + "\r\n")
  .join("");
const answers = {
  "4.8k":
    "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)\r\n" +
    "Closest E24 value = 4.7K   (-2.08%=4.7K,+6.25%=5.1K)\r\n",
  220:
    "Closest E96 value = 221    (-2.27%=215,+0.45%=221)\r\n" +
    "Closest E24 value = 220    (exact match)\r\n",
};
const modes = ["at once", "promises", "in turn"];

// A terminal (or a pipe) that types the script: each string is keys typed after the tool has
// waited for them (so the tool has drawn everything before them), each object an event. The
// keys of one string wait for the tool, which may take them a few at a time; a wait with a
// timeout finds them, or times out when they are all taken. Past the script the input ends.
function scriptedHost({
  script,
  mode,
  terminal = true,
  cursorControl = true,
  columns = 80,
  readerGoneAfter = Infinity,
}) {
  const steps = [...script];
  let typed = new Uint8Array(0);
  let answered = 0;
  const host = {
    output: [], // the bytes written to fd 1, as a string of byte values
    keysTerminal: [], // to fd 0
    raw: [],
    waits: 0,
    widthsAsked: 0,
    stepsLeft: () => steps.length,
    isTerminal: () => terminal,
    hasCursorControl: () => cursorControl,
    columns() {
      ++host.widthsAsked;
      return columns;
    },
    setRaw: (on) => host.raw.push(on),
    waitForKeys(maxBytes, timeoutMs) {
      ++host.waits;
      let result;
      if (typed.length > 0) {
        result = {event: "keys", bytes: typed.slice(0, maxBytes)};
        typed = typed.subarray(Math.min(maxBytes, typed.length));
      } else if (timeoutMs >= 0) {
        result = {event: "timed_out"};
      } else if (steps.length === 0) {
        result = {event: "ended"};
      } else {
        const step = steps.shift();
        if (typeof step === "string") {
          typed = new TextEncoder().encode(step);
          return host.waitForKeys(maxBytes, timeoutMs);
        }
        result = step;
      }
      const atOnce = mode === "at once" || (mode === "in turn" && answered++ % 2 === 0);
      return atOnce ? result : new Promise((settle) => setTimeout(() => settle(result), 0));
    },
    // Each line the tool read, and how many answers it had written by then.
    entered: [],
    lineEntered(bytes) {
      assert.ok(bytes instanceof Uint8Array);
      const line = new TextDecoder().decode(bytes);
      host.entered.push({line, answersBefore: count(host.output.join(""), "Closest E96")});
    },
    write(fd, bytes) {
      assert.ok(bytes instanceof Uint8Array);
      const text = Buffer.from(bytes).toString("latin1");
      (fd === 1 ? host.output : host.keysTerminal).push(text);
      return host.output.length <= readerGoneAfter;
    },
  };
  return host;
}

// What the terminal shows, without the marks that turn its wrapping at the right edge off and on
// around each line the tool edits; and those marks, in order.
const autowrapMarks = /\x1b\[\?7[lh]/g;

async function dialogue(host, wasmModule) {
  const tool = await createTavrimel({tavrimelHost: host, tavrimelWasmModule: wasmModule});
  const status = await tool.runDialogue();
  const written = host.output.join("");
  return {
    status,
    output: written.replace(autowrapMarks, ""),
    autowrap: written.match(autowrapMarks) ?? [],
    wasmModule: tool.tavrimelWasmModule,
  };
}

const count = (text, part) => text.split(part).length - 1;

for (const mode of modes) {
  test(`piped input is echoed and answered, byte for byte (${mode})`, async () => {
    const host = scriptedHost({script: ["4.8k\n22", "0\n"], mode, terminal: false});
    const {status, output, autowrap} = await dialogue(host);
    assert.equal(status, 0);
    assert.equal(
      output,
      banner +
        "Desired value: 4.8k\r\n" +
        answers["4.8k"] +
        "Desired value: 220\r\n" +
        answers["220"] +
        "Desired value: \r\n"
    );
    assert.deepEqual(autowrap, []);
    assert.deepEqual(host.raw, []);
  });

  test(`the tool's own editor takes edited keys, and the empty entry ends (${mode})`, async () => {
    // 4.9k, two Backspaces, 8k: the line entered is 4.8k. Then Left and Home move, Ctrl-A
    // and Ctrl-E too; 220 typed with a Delete of a wrong 5 before it.
    const host = scriptedHost({
      script: ["4.9k", "\x7f\x7f", "8k", "\r", "2520", "\x1b[D\x1b[D\x1b[D\x1b[3~", "\r", "\r"],
      mode,
    });
    const {status, output, autowrap} = await dialogue(host);
    assert.equal(status, 0);
    assert.ok(output.startsWith(banner), output);
    assert.equal(count(output, answers["4.8k"]), 1, output);
    assert.equal(count(output, answers["220"]), 1, output);
    assert.equal(count(output, "Closest E96"), 2, output);
    // No wrapping at the right edge while each of the three lines is edited, and back after.
    assert.deepEqual(autowrap, Array(3).fill(["\x1b[?7l", "\x1b[?7h"]).flat());
    assert.deepEqual(host.raw, [true, false]);
    assert.equal(host.stepsLeft(), 0);
  });

  test(`Ctrl-C ends the dialogue as the end of the input does (${mode})`, async () => {
    const host = scriptedHost({script: ["220\r", "4.7", "\x03", "4.8k\r"], mode});
    const {status, output} = await dialogue(host);
    assert.equal(status, 0);
    assert.equal(count(output, "Closest E96"), 1, output);
    assert.equal(host.stepsLeft(), 1, "nothing is read after Ctrl-C");
    assert.deepEqual(host.raw, [true, false]);
  });

  // Each case: how the keys come, what is typed, and the lines the host must hear of, each with
  // the answers written before it ("abc", "0.05", "\u03a94.7k" and the empty line have none).
  const enteredCases = [
    {
      name: "the tool's own editor",
      script: ["4.8k\r", "\u03a94.7x", "\x7f", "k\r", "abc\r", "\r"],
      lines: [
        ["4.8k", 0],
        ["\u03a94.7k", 1],
        ["abc", 1],
        ["", 1],
      ],
    },
    {
      name: "Ctrl-C",
      script: ["220\r", "4.7", "\x03"],
      lines: [
        ["220", 0],
        ["", 1],
      ],
    },
    {
      name: "piped input",
      script: ["4.8k\n22", "0\n"],
      terminal: false,
      lines: [
        ["4.8k", 0],
        ["220", 1],
        ["", 2],
      ],
    },
    {
      name: "the terminal's line mode",
      script: ["220\r\n", "0.05\r\n"],
      cursorControl: false,
      lines: [
        ["220", 0],
        ["0.05", 1],
        ["", 1],
      ],
    },
  ];
  for (const {name, script, lines, terminal = true, cursorControl = true} of enteredCases) {
    test(`the host hears of each line before its answer: ${name} (${mode})`, async () => {
      const host = scriptedHost({script, mode, terminal, cursorControl});
      const {status} = await dialogue(host);
      assert.equal(status, 0);
      assert.deepEqual(
        host.entered.map(({line, answersBefore}) => [line, answersBefore]),
        lines
      );
    });
  }

  test(`a resize makes the tool ask the width again (${mode})`, async () => {
    const host = scriptedHost({script: ["4.8", {event: "resized"}, "k\r"], mode, columns: 40});
    const {status, output} = await dialogue(host);
    assert.equal(status, 0);
    assert.equal(count(output, answers["4.8k"]), 1, output);
    const before = scriptedHost({script: ["4.8k\r"], mode, columns: 40});
    await dialogue(before);
    assert.ok(
      host.widthsAsked > before.widthsAsked,
      `${host.widthsAsked} widths asked with a resize, ${before.widthsAsked} without`
    );
  });

  test(`without cursor control the terminal's line mode echoes, not the tool (${mode})`, async () => {
    const host = scriptedHost({script: ["220\r\n"], mode, cursorControl: false});
    const {status, output} = await dialogue(host);
    assert.equal(status, 0);
    assert.equal(output, banner + "Desired value: " + answers["220"] + "Desired value: \r\n");
    assert.deepEqual(host.raw, []);
  });
}

test("a reader gone ends the dialogue before it waits for any key", async () => {
  const host = scriptedHost({script: ["220\r"], mode: "promises", readerGoneAfter: 0});
  const {status} = await dialogue(host);
  assert.equal(status, 0);
  assert.equal(host.waits, 0);
});

test("a Promise that fails ends the input", async () => {
  const host = scriptedHost({script: ["220\r"], mode: "at once"});
  host.waitForKeys = () => Promise.reject(new Error("the widget has gone"));
  const {status, output} = await dialogue(host);
  assert.equal(status, 0);
  assert.ok(output.endsWith("Desired value: \r\n"), output);
});

test("instances share one compilation, each with a dialogue of its own", async () => {
  const first = await dialogue(scriptedHost({script: ["220\r"], mode: "promises"}));
  assert.ok(first.wasmModule instanceof WebAssembly.Module);
  const second = await dialogue(
    scriptedHost({script: ["4.8k\r"], mode: "promises"}),
    first.wasmModule
  );
  assert.equal(second.wasmModule, first.wasmModule);
  assert.equal(count(first.output, answers["220"]), 1);
  assert.equal(count(second.output, answers["4.8k"]), 1);
  assert.equal(count(second.output, answers["220"]), 0, "the second starts afresh");
});

// The page's function beside the dialogue, through the module's exports: a string or a line's
// bytes in, a string out, in an instance that runs no dialogue.
test("the colour bands of an entry's answer come from the module's export", async () => {
  const tool = await createTavrimel({tavrimelHost: scriptedHost({script: [], mode: "at once"})});
  const bands = (typed) => tool.colourBands(typed);
  assert.equal(
    tool.ccall("tavrimel_colour_bands", "string", ["string", "number"], ["4.8k", 4]),
    bands("4.8k")
  );
  assert.equal(
    bands("4.8k"),
    "E96 4.75K: yellow, violet, green, brown, brown\n" + "E24 4.7K: yellow, violet, red, gold"
  );
  assert.equal(bands("abc"), "");
  assert.equal(bands(""), "");
  assert.equal(bands("0".repeat(10 << 20) + "220"), bands("220"), "an entry of 10 MiB");
  assert.equal(bands("47 x"), "");
  // The bytes of a line as entered, as the page has them: every byte counts, a NUL too.
  assert.equal(bands(new TextEncoder().encode("4.8k")), bands("4.8k"));
  assert.equal(bands(Uint8Array.of(0x32, 0x32, 0x30, 0x00, 0x6b)), "");
});

// While the dialogue waits for keys (suspended through Asyncify) the page may call its other
// functions: they never wait, and the dialogue goes on afterwards as if nothing had happened.
test("the colour bands may be asked while the dialogue waits for keys", async () => {
  let release;
  const keysLater = new Promise((settle) => {
    release = settle;
  });
  const host = scriptedHost({script: [], mode: "at once", terminal: false});
  host.waitForKeys = () => keysLater;
  const tool = await createTavrimel({tavrimelHost: host});
  const finished = tool.runDialogue();
  await new Promise((settle) => setTimeout(settle, 10));
  assert.ok(host.output.join("").endsWith("Desired value: "), "the dialogue waits");
  assert.equal(
    tool.colourBands("220"),
    "E96 221: red, red, brown, black, brown\nE24 220: red, red, brown, gold"
  );
  release({event: "keys", bytes: new TextEncoder().encode("4.8k\n")});
  host.waitForKeys = () => ({event: "ended"});
  assert.equal(await finished, 0);
  assert.ok(
    host.output
      .join("")
      .endsWith("Desired value: 4.8k\r\n" + answers["4.8k"] + "Desired value: \r\n")
  );
});
