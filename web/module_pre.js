// Put in front of the page's module (web/CMakeLists.txt, --pre-js), inside the factory that
// makes each instance: what web/host_contract.md promises the page beyond emscripten's own
// settings.

// The dialogue, as a Promise of its exit status that settles when the dialogue has ended: the
// instance suspends (Asyncify) whenever the host's waitForKeys answers with a Promise.
Module["runDialogue"] = () =>
  ccall("tavrimel_run_dialogue", "number", [], [], {async: true});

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
