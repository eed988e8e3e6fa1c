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
