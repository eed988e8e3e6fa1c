// Put in front of the page's module (web/CMakeLists.txt, --pre-js), inside the factory that
// makes each instance: what web/host_contract.md promises the page beyond emscripten's own
// settings.

// The dialogue, as a Promise of its exit status that settles when the dialogue has ended: the
// instance suspends (Asyncify) whenever the host's waitForKeys answers with a Promise.
Module["runDialogue"] = () =>
  ccall("tavrimel_run_dialogue", "number", [], [], {async: true});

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
  Array.isArray(set) ? {text: set.map(String).join("\n"), isList: 1}
                     : {text: String(set ?? ""), isList: 0};
const optionalText = (x) => (x === undefined || x === null ? "" : String(x));

// The best count pairs of set for target, kind "series" or "parallel" (app/web_exports.cpp,
// web/host_contract.md).
const pairsBy = (everyPair) => (target, set, kind, count = 5) => {
  const {text, isList} = setArguments(set);
  return jsonForTexts("_tavrimel_pairs", [optionalText(target), text, optionalText(kind)],
                      [isList, Number(count) | 0, everyPair]);
};
Module["pairs"] = pairsBy(0);

// The best count dividers of set for vout out of vin, or for the ratio vout when vin is null or
// "", R1 + R2 within options.minTotal and options.maxTotal where given (web/host_contract.md).
const dividerBy = (everyPair) => (vin, vout, set, options = {}, count = 5) => {
  const {text, isList} = setArguments(set);
  const {minTotal, maxTotal} = options ?? {};
  return jsonForTexts(
      "_tavrimel_divider",
      [optionalText(vin), optionalText(vout), text, optionalText(minTotal), optionalText(maxTotal)],
      [isList, Number(count) | 0, everyPair]);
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

// One compilation for every instance: the factory's caller may hand in the WebAssembly.Module of
// an earlier instance as tavrimelWasmModule, and finds this instance's there. Compiled from the
// bytes inlined in this file otherwise (-sSINGLE_FILE). A page that instantiates by itself
// (instantiateWasm of its own) keeps that.
if (!Module["instantiateWasm"]) {
  Module["instantiateWasm"] = (imports, receiveInstance) => {
    const given = Module["tavrimelWasmModule"];
    const compiled = given instanceof WebAssembly.Module
        ? Promise.resolve(given)
        : WebAssembly.compile(getBinary(wasmBinaryFile));
    compiled
        .then((module) => {
          Module["tavrimelWasmModule"] = module;
          return WebAssembly.instantiate(module, imports).then(
              (instance) => receiveInstance(instance, module));
        })
        .catch((reason) => {
          err("cannot instantiate the module: " + reason);
          abort(reason);
        });
    return {};  // the instance comes later, through receiveInstance
  };
}
