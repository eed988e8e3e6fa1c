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
].map((line) => line + "\r\n").join("");
const answers = {
  "4.8k": "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)\r\n" +
          "Closest E24 value = 4.7K   (-2.08%=4.7K,+6.25%=5.1K)\r\n",
  "220": "Closest E96 value = 221    (-2.27%=215,+0.45%=221)\r\n" +
         "Closest E24 value = 220    (exact match)\r\n",
};
const modes = ["at once", "promises", "in turn"];

// A terminal (or a pipe) that types the script: each string is keys typed after the tool has
// waited for them (so the tool has drawn everything before them), each object an event. The
// keys of one string wait for the tool, which may take them a few at a time; a wait with a
// timeout finds them, or times out when they are all taken. Past the script the input ends.
function scriptedHost({script, mode, terminal = true, cursorControl = true, columns = 80,
                       readerGoneAfter = Infinity}) {
  const steps = [...script];
  let typed = new Uint8Array(0);
  let answered = 0;
  const host = {
    output: [],       // the bytes written to fd 1, as a string of byte values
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
    write(fd, bytes) {
      assert.ok(bytes instanceof Uint8Array);
      const text = Buffer.from(bytes).toString("latin1");
      (fd === 1 ? host.output : host.keysTerminal).push(text);
      return host.output.length <= readerGoneAfter;
    },
  };
  return host;
}

async function dialogue(host, wasmModule) {
  const tool = await createTavrimel({tavrimelHost: host, tavrimelWasmModule: wasmModule});
  const status = await tool.runDialogue();
  return {status, output: host.output.join(""), wasmModule: tool.tavrimelWasmModule};
}

const count = (text, part) => text.split(part).length - 1;

for (const mode of modes) {
  test(`piped input is echoed and answered, byte for byte (${mode})`, async () => {
    const host = scriptedHost({script: ["4.8k\n22", "0\n"], mode, terminal: false});
    const {status, output} = await dialogue(host);
    assert.equal(status, 0);
    assert.equal(output, banner + "Desired value: 4.8k\r\n" + answers["4.8k"] +
                         "Desired value: 220\r\n" + answers["220"] + "Desired value: \r\n");
    assert.deepEqual(host.raw, []);
  });

  test(`the tool's own editor takes edited keys, and the empty entry ends (${mode})`, async () => {
    // 4.9k, two Backspaces, 8k: the line entered is 4.8k. Then Left and Home move, Ctrl-A
    // and Ctrl-E too; 220 typed with a Delete of a wrong 5 before it.
    const host = scriptedHost({
      script: ["4.9k", "\x7f\x7f", "8k", "\r", "2520", "\x1b[D\x1b[D\x1b[D\x1b[3~", "\r", "\r"],
      mode,
    });
    const {status, output} = await dialogue(host);
    assert.equal(status, 0);
    assert.ok(output.startsWith(banner), output);
    assert.equal(count(output, answers["4.8k"]), 1, output);
    assert.equal(count(output, answers["220"]), 1, output);
    assert.equal(count(output, "Closest E96"), 2, output);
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

  test(`a resize makes the tool ask the width again (${mode})`, async () => {
    const host = scriptedHost({script: ["4.8", {event: "resized"}, "k\r"], mode, columns: 40});
    const {status, output} = await dialogue(host);
    assert.equal(status, 0);
    assert.equal(count(output, answers["4.8k"]), 1, output);
    const before = scriptedHost({script: ["4.8k\r"], mode, columns: 40});
    await dialogue(before);
    assert.ok(host.widthsAsked > before.widthsAsked,
              `${host.widthsAsked} widths asked with a resize, ${before.widthsAsked} without`);
  });

  test(`without cursor control the terminal's line mode echoes, not the tool (${mode})`,
       async () => {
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
  const second = await dialogue(scriptedHost({script: ["4.8k\r"], mode: "promises"}),
                                first.wasmModule);
  assert.equal(second.wasmModule, first.wasmModule);
  assert.equal(count(first.output, answers["220"]), 1);
  assert.equal(count(second.output, answers["4.8k"]), 1);
  assert.equal(count(second.output, answers["220"]), 0, "the second starts afresh");
});
