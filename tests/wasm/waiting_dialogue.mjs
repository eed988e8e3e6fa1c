// A second instance of the page's module whose dialogue waits for keys, suspended as the page's
// is while its user types: ask(page) is called then, and the dialogue is ended after it; the
// dialogue's exit status, once it has ended.
export async function whileADialogueWaits(createTavrimel, wasmModule, ask) {
  let release;
  const waiting = new Promise((resolve) => (release = resolve));
  let resume;
  const host = {
    isTerminal: () => false,
    hasCursorControl: () => false,
    columns: () => 80,
    setRaw: () => {},
    waitForKeys: () => {
      release();
      return new Promise((resolve) => (resume = resolve));
    },
    write: () => true,
  };
  const page = await createTavrimel({tavrimelHost: host, tavrimelWasmModule: wasmModule});
  const ended = page.runDialogue();
  await waiting;
  try {
    await ask(page);
  } finally {
    resume({event: "ended"});
  }
  return ended;
}
