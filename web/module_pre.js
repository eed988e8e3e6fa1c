// Put in front of the page's module (web/CMakeLists.txt, --pre-js), inside the factory that
// makes each instance: what web/host_contract.md promises the page beyond emscripten's own
// settings.

// The dialogue, as a Promise of its exit status that settles when the dialogue has ended: the
// instance suspends (Asyncify) whenever the host's waitForKeys answers with a Promise.
Module["runDialogue"] = () => ccall("tavrimel_run_dialogue", "number", [], [], {async: true});

// Calls the export named with the line typed, a string or the bytes of a line as entered (a
// Uint8Array that is not a view of this module's memory, which the copy may move), and gives the
// text it returns, or none when the heap has no room for the line. Called straight, not through
// ccall: while the dialogue is suspended, ccall would take the call for one that suspended too
// and answer with a Promise. The line is copied into the module's heap, however long it is, and
// freed again.
const textForLine = (exported, typed, none) => {
  const bytes = typeof typed === "string" ? new TextEncoder().encode(typed) : typed;
  const line = _malloc(Math.max(1, bytes.length));
  if (line === 0) {
    return none;
  }
  try {
    HEAPU8.set(bytes, line);
    return UTF8ToString(Module[exported](line, bytes.length));
  } finally {
    _free(line);
  }
};

// The colour bands of the answer to typed (app/web_exports.cpp), as a string, "" where the
// dialogue gives no answer.
Module["colourBands"] = (typed) => textForLine("_tavrimel_colour_bands", typed, "");

// Every series' answer to typed (app/web_exports.cpp), an array of seven objects, E3 first, []
// where the dialogue gives no answer (web/host_contract.md).
Module["seriesAnswers"] = (typed) =>
  JSON.parse(textForLine("_tavrimel_series_answers", typed, "[]"));

// Calls the export named with each of texts (strings) copied into the module's heap, as its
// bytes and their count, then the numbers, and gives the JSON text it returns, parsed; an
// {error} object when the heap has no room. Called straight, as textForLine is.
const jsonForTexts = (exported, texts, numbers) => {
  const encoder = new TextEncoder();
  const held = [];
  try {
    const args = [];
    for (const text of texts) {
      const bytes = encoder.encode(text);
      const pointer = _malloc(Math.max(1, bytes.length));
      if (pointer === 0) {
        return {error: "No memory left for the query", field: null};
      }
      held.push(pointer);
      HEAPU8.set(bytes, pointer);
      args.push(pointer, bytes.length);
    }
    return JSON.parse(UTF8ToString(Module[exported](...args, ...numbers)));
  } finally {
    held.forEach((pointer) => _free(pointer));
  }
};

// A set as the exports take it: a series name or "E24+E96" as it is, an array of entries as
// one per line.
const setArguments = (set) =>
  Array.isArray(set)
    ? {text: set.map(String).join("\n"), isList: 1}
    : {text: String(set ?? ""), isList: 0};
const optionalText = (x) => (x === undefined || x === null ? "" : String(x));

// The best count pairs of set for target, kind "series" or "parallel" (app/web_exports.cpp,
// web/host_contract.md).
const pairsBy =
  (everyPair) =>
  (target, set, kind, count = 5) => {
    const {text, isList} = setArguments(set);
    return jsonForTexts(
      "_tavrimel_pairs",
      [optionalText(target), text, optionalText(kind)],
      [isList, Number(count) | 0, everyPair]
    );
  };
Module["pairs"] = pairsBy(0);

// The best count dividers of set for vout out of vin, or for the ratio vout when vin is null or
// "", R1 + R2 within options.minTotal and options.maxTotal where given (web/host_contract.md).
const dividerBy =
  (everyPair) =>
  (vin, vout, set, options = {}, count = 5) => {
    const {text, isList} = setArguments(set);
    const {minTotal, maxTotal} = options ?? {};
    return jsonForTexts(
      "_tavrimel_divider",
      [optionalText(vin), optionalText(vout), text, optionalText(minTotal), optionalText(maxTotal)],
      [isList, Number(count) | 0, everyPair]
    );
  };
Module["divider"] = dividerBy(0);

// The same answers from a search over every pair, for the benchmark and the tests to compare
// with (bench/workbench_queries.mjs).
Module["pairsByEveryPair"] = pairsBy(1);
Module["dividerByEveryPair"] = dividerBy(1);

// A resistor read from its colour bands (an array of colour names), both ways round, and which
// way to trust (web/host_contract.md). The names go one a line, with their count, so that a
// name holding a line break is refused rather than taken for two.
Module["readBands"] = (colours) => {
  const names = Array.isArray(colours) ? colours.map(String) : [optionalText(colours)];
  return jsonForTexts("_tavrimel_read_bands", [names.join("\n")], [names.length]);
};

// Every reading of an SMD marking, [] for a text that is no marking; every marking of an entry;
// the colour bands of an entry (web/host_contract.md).
Module["readMarking"] = (text) => jsonForTexts("_tavrimel_read_marking", [optionalText(text)], []);
Module["markingsOf"] = (typed) => jsonForTexts("_tavrimel_markings_of", [optionalText(typed)], []);
Module["bandsOf"] = (typed) => jsonForTexts("_tavrimel_bands_of", [optionalText(typed)], []);
// ---- The parts list (app/web_exports.cpp, web/host_contract.md) ----

// The text the module holds for the list: copied in once, and kept while the same string is asked
// about again, so that the module resumes a run of slices where the latest one ended.
let heldListText = null;
const holdListText = (text) => {
  const string = String(text ?? "");
  if (string === heldListText) {
    return;
  }
  heldListText = null;
  const bytes = new TextEncoder().encode(string);
  const start = Module["_tavrimel_list_text"](bytes.length); // may grow the heap: HEAPU8 after
  HEAPU8.set(bytes, start);
  heldListText = string;
};
const listResult = () => {
  const start = Module["_tavrimel_list_result"]();
  const size = Module["_tavrimel_list_result_size"]();
  return new TextDecoder().decode(HEAPU8.subarray(start, start + size));
};
// A count or an index as the export takes it, a whole number from 0 to 2^31 - 1.
const wholeArgument = (x) => Math.floor(Math.min(Math.max(Number(x) || 0, 0), 2 ** 31 - 1));

// The CSV text of the answers to text's value lines: options {column, from, count}, each may be
// left out (a plain list; from row 0; every row). Throws an Error with the module's message for
// a column the text's header does not name.
Module["answerList"] = (text, options = {}) => {
  const {column, from, count} = options ?? {};
  holdListText(text);
  const hasColumn = column !== undefined && column !== null;
  const columnBytes = new TextEncoder().encode(hasColumn ? String(column) : "");
  const pointer = _malloc(Math.max(1, columnBytes.length));
  if (pointer === 0) {
    throw new Error("No memory left for the list");
  }
  let answered;
  try {
    HEAPU8.set(columnBytes, pointer);
    const rows = count === undefined || count === null ? -1 : wholeArgument(count);
    answered = Module["_tavrimel_answer_list"](
      pointer,
      columnBytes.length,
      hasColumn ? 1 : 0,
      wholeArgument(from),
      rows
    );
  } finally {
    _free(pointer);
  }
  if (!answered) {
    throw new Error(listResult());
  }
  return listResult();
};

// The header names of a CSV text, an array of strings ([] for a text of blank lines).
Module["listColumns"] = (text) => {
  holdListText(text);
  Module["_tavrimel_list_columns"]();
  return JSON.parse(listResult());
};

// One compilation for every instance: the factory's caller may hand in the WebAssembly.Module of
// an earlier instance as tavrimelWasmModule, and finds this instance's there. Compiled from the
// bytes inlined in this file otherwise (-sSINGLE_FILE). A page that instantiates by itself
// (instantiateWasm of its own) keeps that.
// getBinary and wasmBinaryFile (the inlined bytes' data URI) are no API but names inside
// emscripten's own preamble, as emscripten 3.1.6 (Debian 12's, which the build uses) has them; a
// later emscripten may rename them, and the module's tests (tests/wasm/module_test.mjs) then
// fail.
if (!Module["instantiateWasm"]) {
  Module["instantiateWasm"] = (imports, receiveInstance) => {
    const given = Module["tavrimelWasmModule"];
    const compiled =
      given instanceof WebAssembly.Module
        ? Promise.resolve(given)
        : WebAssembly.compile(getBinary(wasmBinaryFile));
    compiled
      .then((module) => {
        Module["tavrimelWasmModule"] = module;
        return WebAssembly.instantiate(module, imports).then((instance) =>
          receiveInstance(instance, module)
        );
      })
      .catch((reason) => {
        err("cannot instantiate the module: " + reason);
        abort(reason);
      });
    return {}; // the instance comes later, through receiveInstance
  };
}
