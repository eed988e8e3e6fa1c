// The page's module (web/CMakeLists.txt): no main, the dialogue started by the page through the
// C function below, once per instance. Further functions for the page are declared here the same
// way and named in TAVRIMEL_WEB_EXPORTS.
#include <emscripten/emscripten.h>

#include "dialogue/dialogue.h"

// The whole dialogue on the host's streams (web/host_contract.md); returns its exit status, 0,
// once it has ended, which through Asyncify may be long after the call returned to JavaScript:
// runDialogue (web/module_pre.js) waits for that end.
extern "C" EMSCRIPTEN_KEEPALIVE int tavrimel_run_dialogue() {
  return dialogue::run_dialogue();
}
