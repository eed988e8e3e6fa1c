// The page around the tool: an xterm.js terminal, and the host object through which the
// WebAssembly build's console waits for keys, writes the screen and learns its width
// (web/host_contract.md). Each call of the module's factory runs one dialogue; when it ends, by
// an empty entry, Ctrl-D or Ctrl-C, the page says so in its own words and starts a new one below
// it on a key or on its button. A module script, as the tool's module before it: both run in
// order once the document is read.

(() => {
  const encoder = new TextEncoder();
  const descriptors = new Set([0, 1]); // the keys' side and the output

  // How long the tool may run on keys given at once before the page draws: a paste is answered
  // in slices of this length, each followed by a frame or more.
  const sliceMs = 25;
  const {nextTask} = window.tavrimelWorkbench;

  // One dialogue's keyboard and screen. Keys and resizes wait here until the tool asks for
  // them; at most one wait of the tool's is pending at a time, since it runs on one thread.
  class Host {
    // heard.line(bytes) hears of each line the tool reads, with a copy of its bytes;
    // heard.goingOn() of each wait for keys, which shows that the dialogue goes on;
    // heard.output(bytes) of each write to the screen, with the terminal's copy.
    constructor(terminal, heard) {
      this.terminal = terminal;
      this.heard = heard;
      this.queue = []; // Uint8Array chunks typed and not yet taken
      this.resizePending = false;
      this.ended = false;
      this.raw = false;
      this.waiting = null; // {resolve, maxBytes, timeoutMs, timer}
      this.sliceStart = null; // when the tool last went on after a Promise of this host's
    }

    // --- what the tool calls ---

    // The page's terminal is both the keys' side and the output, as a terminal window is.
    isTerminal(fd) {
      return descriptors.has(fd);
    }

    // xterm.js moves its cursor and erases as an xterm does: the tool edits and draws itself.
    hasCursorControl() {
      return true;
    }

    columns() {
      return this.terminal.cols;
    }

    // The keys come as typed whatever the mode: the terminal has no line discipline of its
    // own, so the mode is only remembered.
    setRaw(on) {
      this.raw = Boolean(on);
    }

    // Keys already waiting are given at once, without a Promise: the tool then goes on
    // without being suspended, which keeps a long paste quick. Once it has gone on so for a
    // slice, the wait is answered on a new task, so that the page draws what it wrote.
    waitForKeys(maxBytes, timeoutMs) {
      this.heard.goingOn();
      if (this.waiting) {
        this.finish({event: 'ended'}); // a second wait means the first was given up
      }
      const now = performance.now();
      this.sliceStart ??= now;
      if (now - this.sliceStart >= sliceMs) {
        return nextTask().then(() => {
          this.sliceStart = performance.now();
          return this.waitNow(maxBytes, timeoutMs);
        });
      }
      return this.waitNow(maxBytes, timeoutMs);
    }

    write(fd, bytes) {
      if (!descriptors.has(fd) || this.ended) {
        return false;
      }
      // The bytes may be a view of the module's memory, which changes before xterm.js parses
      // them: the terminal gets its own copy.
      const copy = bytes.slice();
      this.terminal.write(copy);
      this.heard.output(copy);
      return true;
    }

    // Before the tool answers the line: the bytes are a view of the module's memory, which
    // moves when it grows.
    lineEntered(bytes) {
      if (!this.ended) {
        this.heard.line(bytes.slice());
      }
    }

    // --- what the page calls ---

    typed(data) {
      if (this.ended || data.length === 0) {
        return;
      }
      this.queue.push(encoder.encode(data));
      this.serve();
    }

    resized() {
      this.resizePending = true;
      this.serve();
    }

    end() {
      this.ended = true;
      this.serve();
    }

    // Whether the tool waits for keys with nothing left to give it, nor a time set to wake it.
    idle() {
      return (
        (this.waiting !== null &&
          this.waiting.timeoutMs < 0 &&
          this.queue.length === 0 &&
          !this.resizePending) ||
        this.ended
      );
    }

    // --- inside ---

    // The wait answered now if it can be, or else a Promise of its answer.
    waitNow(maxBytes, timeoutMs) {
      const ready = this.answer(Math.max(1, maxBytes));
      if (ready !== null) {
        return ready;
      }
      if (timeoutMs === 0) {
        return {event: 'timed_out'};
      }
      return new Promise((resolve) => {
        const waiting = {resolve, maxBytes: Math.max(1, maxBytes), timeoutMs, timer: null};
        this.waiting = waiting;
        if (timeoutMs > 0) {
          waiting.timer = setTimeout(() => {
            if (this.waiting === waiting) {
              this.finish({event: 'timed_out'});
            }
          }, timeoutMs);
        }
      });
    }

    // What a wait can be answered with now, or null if nothing.
    answer(maxBytes) {
      if (this.ended) {
        return {event: 'ended'};
      }
      if (this.resizePending) {
        this.resizePending = false;
        return {event: 'resized'};
      }
      if (this.queue.length > 0) {
        return {event: 'keys', bytes: this.take(maxBytes)};
      }
      return null;
    }

    // Answers the pending wait if there is anything to answer it with.
    serve() {
      if (this.waiting) {
        const answer = this.answer(this.waiting.maxBytes);
        if (answer !== null) {
          this.finish(answer);
        }
      }
    }

    take(maxBytes) {
      const first = this.queue[0];
      if (first.length <= maxBytes) {
        this.queue.shift();
        return first;
      }
      this.queue[0] = first.subarray(maxBytes);
      return first.subarray(0, maxBytes);
    }

    finish(answer) {
      const {resolve, timer} = this.waiting;
      if (timer !== null) {
        clearTimeout(timer);
      }
      this.waiting = null;
      this.sliceStart = performance.now();
      resolve(answer);
    }
  }

  // The page's own words go in the terminal after the tool's last byte, in another colour and
  // in brackets, and in the status line beneath it, which screen readers announce.
  const pageColour = '\x1b[0;3;33m';
  const plain = '\x1b[0m';
  // No cursor while no dialogue runs; the reset before the next one shows it again.
  const hideCursor = '\x1b[?25l';
  // Before each dialogue, the terminal's modes and colours as new (a soft reset, DECSTR), the
  // earlier dialogues left on the screen above, as a terminal window keeps them.
  const softReset = '\x1b[!p';

  const terminalElement = document.getElementById('terminal');
  const statusText = document.getElementById('status-text');
  const restartButton = document.getElementById('restart');
  const copyAnswerButton = document.getElementById('copy-answer');

  // The widest line the dialogue writes, a result line with both neighbours, has a row of its
  // own at the largest of these fonts that gives the terminal that many columns (at 360 CSS px,
  // a phone held upright, the smallest); where none does, the smallest.
  const widestLine = 54;
  const fontSizes = [15, 14, 13, 12, 11, 10];

  const terminal = new Terminal({
    screenReaderMode: true,
    cursorBlink: true,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: fontSizes[0],
    scrollback: 1000,
    theme: window.tavrimelTheme.terminal(),
  });
  window.tavrimelTheme.follow((theme) => {
    terminal.options.theme = theme;
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  terminal.open(terminalElement);

  // The columns follow the page's width (and the rows its height); the tool hears of each
  // change through the host and draws its line again.
  const refit = () => {
    for (const fontSize of fontSizes) {
      if (terminal.options.fontSize !== fontSize) {
        terminal.options.fontSize = fontSize;
      }
      if ((fit.proposeDimensions()?.cols ?? 0) >= widestLine) {
        break;
      }
    }
    fit.fit();
  };
  refit();
  new ResizeObserver(refit).observe(terminalElement);

  let host = null;
  let running = false;

  // What the status says of the dialogue's end, kept while a copy is told of.
  let endWords = '';
  const announce = (text) => {
    statusText.textContent = text;
  };

  const dialogueEnded = (dialogueHost, words) => {
    if (host !== dialogueHost || !running) {
      return;
    }
    running = false;
    dialogueHost.end();
    // Two rows, each narrower than the tool's widest line, so that neither wraps.
    terminal.write(
      `\r\n${pageColour}[${words}\r\nPress any key or "New dialogue" to start again.]` +
        `${plain}\r\n${hideCursor}`
    );
    endWords = `${words} Press any key or the New dialogue button to start again.`;
    announce(endWords);
    restartButton.hidden = false;
  };

  const copied = (what, done) => {
    const words = done ? `${what} copied.` : `${what} could not be copied.`;
    announce(running ? words : `${words} ${endWords}`);
  };

  // The module compiled once, for the dialogues after the first.
  let compiled;

  // The tools beside the terminal (web/workbench.js) follow the latest answer. A line's answer
  // is shown once the dialogue goes on after it (the next line, or a wait for keys, which comes
  // right after the answer): the line that ends the dialogue, the empty one or Ctrl-C, leaves
  // the last answer beside it.
  const toolsHeard = (tool) => {
    let pending = null;
    const show = () => {
      if (pending !== null) {
        pending();
        pending = null;
      }
    };
    return {
      line: (bytes) => {
        show();
        pending = window.tavrimelWorkbench.lineEntered(tool.current, bytes);
      },
      goingOn: show,
      output: () => {},
    };
  };

  // The latest answer as the screen shows it, for the copy button: the rows the tool ends
  // after a line is entered and before it waits for keys again, less the rest of the entry's
  // row before the first and the next prompt after the last.
  let latestAnswer = '';
  const escapeSequence = /\x1b(?:\[[0-?]*[ -/]*[@-~]|[^[])/gu;
  const answerHeard = () => {
    let written = null; // the bytes since the line was entered, as they were written
    return {
      line: () => {
        written = [];
      },
      output: (bytes) => {
        written?.push(bytes);
      },
      goingOn: () => {
        if (written === null) {
          return;
        }
        const decoder = new TextDecoder();
        const text =
          written.map((bytes) => decoder.decode(bytes, {stream: true})).join('') + decoder.decode();
        written = null;
        const rows = text.replace(escapeSequence, '').split('\r\n').slice(1, -1);
        if (rows.length > 0) {
          latestAnswer = rows.join('\n');
          copyAnswerButton.disabled = false;
        }
      },
    };
  };

  // Each of the page's listeners hears all the host tells.
  const heardBy = (listeners) => ({
    line: (bytes) => listeners.forEach((listener) => listener.line(bytes)),
    goingOn: () => listeners.forEach((listener) => listener.goingOn()),
    output: (bytes) => listeners.forEach((listener) => listener.output(bytes)),
  });

  // firstKeys: what the key that started it typed, the dialogue's first keys.
  const startDialogue = async (firstKeys = '') => {
    if (host) {
      host.end();
    }
    const tool = {current: null};
    const dialogueHost = new Host(terminal, heardBy([toolsHeard(tool), answerHeard()]));
    host = dialogueHost;
    running = true;
    restartButton.hidden = true;
    endWords = '';
    announce('');
    window.tavrimelWorkbench.dialogueStarted();
    terminal.write(softReset);
    terminal.focus();
    dialogueHost.typed(firstKeys);
    try {
      tool.current = await window.tavrimelFactory({
        tavrimelHost: dialogueHost,
        tavrimelWasmModule: compiled,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => dialogueEnded(dialogueHost, `The tool stopped on an error (${what}).`),
      });
      compiled = tool.current.tavrimelWasmModule;
      await tool.current.runDialogue();
      dialogueEnded(dialogueHost, 'The dialogue has ended.');
    } catch (error) {
      dialogueEnded(dialogueHost, `The tool stopped on an error (${error}).`);
    }
  };

  // Keys that only start a dialogue: passed on, Enter, Ctrl-C or Ctrl-D would end it at once.
  const startingOnly = new Set(['\r', '\x03', '\x04']);
  // What no key typed starts a dialogue with: Escape alone, the first half of the way out of the
  // terminal (Escape then Tab), and the terminal's answer to a question of the dialogue that
  // ended before it came.
  const startsNothing = (data) => data === '\x1b' || /^\x1b\[\d+;\d+R$/u.test(data);

  terminal.onData((data) => {
    if (running) {
      host.typed(data);
    } else if (!startsNothing(data)) {
      startDialogue(startingOnly.has(data) ? '' : data);
    }
  });
  terminal.onResize(() => {
    if (running) {
      host.resized();
    }
  });

  restartButton.addEventListener('click', () => startDialogue());

  // Ctrl+C or Cmd+C with a selection copies it; Escape then Tab leaves the terminal; text
  // inserted without a key press reaches the tool (web/terminal_keys.js). The Tab that leaves
  // reaches a running dialogue as Shift+Tab, which the tool ignores: the Escape before it, which
  // the tool holds to join the next key (Escape then b is Alt+b), then joins that one, and the
  // first key typed on coming back is that key alone.
  const shiftTab = '\x1b[Z';
  window.tavrimelKeys.attach(terminal, {
    copied: (done) => copied('The selection is', done),
    leaving: () => {
      if (running) {
        terminal.input(shiftTab, true);
      }
    },
  });
  // The terminal's input field tells a screen reader of the way out, as the page's text does.
  terminal.textarea.setAttribute('aria-describedby', 'terminal-help');

  // The copy button does not take the focus from the terminal either, for a phone's keyboard.
  copyAnswerButton.addEventListener('pointerdown', (event) => event.preventDefault());
  copyAnswerButton.addEventListener('click', async () => {
    copied('The latest answer is', await window.tavrimelKeys.copyText(latestAnswer));
  });

  // The keys a phone's keyboard lacks. A press must not take the focus from the terminal, or
  // the on-screen keyboard would close.
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      terminal.focus();
      terminal.input(button.dataset.keys, true);
    });
  }

  // A line typed into the dialogue as keys are (a link's entry), in a new one if none runs. In
  // a running one, End then Ctrl-U first take away what is half typed (into the kill ring, where
  // Ctrl-Y finds it again), so that the line entered is the link's alone; both also end a
  // history search, keeping the line it found for them to take away.
  const clearLine = '\x05\x15';
  const enterLine = (line) => {
    if (!running) {
      startDialogue();
    }
    terminal.input(`${clearLine}${line}\r`, true);
  };

  // For scripts and tests: the terminal, and whether the tool waits for keys with none left;
  // for the tools, a line to type.
  window.tavrimelPage = {
    terminal,
    enterLine,
    running: () => running,
    idle: () => !running || (host !== null && host.idle()),
  };

  startDialogue();
})();
