// The terminal's keys where a page is not a terminal window: text that arrives as an insertion
// (on-screen keyboards, input methods), which xterm.js leaves out in its screen-reader mode;
// Ctrl+C or Cmd+C with text selected, which copies it instead of reaching the tool; and Escape
// then Tab, the keyboard's way out of the terminal, where Tab alone types a Tab.
(() => {
  // The text on the clipboard: the asynchronous clipboard where the page may use it, the copy
  // command otherwise (it needs the key press or click being handled). Whether it was copied.
  const copyText = async (text) => {
    if (navigator.clipboard?.writeText) {
      try {
        await navigator.clipboard.writeText(text);
        return true;
      } catch {
        // refused: the copy command may still be allowed
      }
    }
    const put = (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    };
    document.addEventListener('copy', put, {capture: true});
    try {
      return document.execCommand('copy');
    } finally {
      document.removeEventListener('copy', put, {capture: true});
    }
  };

  const modifierOnly = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock']);
  const plain = (event) => !event.ctrlKey && !event.altKey && !event.metaKey;
  // Ctrl+C, or Cmd+C, and not with Shift: Ctrl+Shift+C is the browser's.
  const copyKey = (event) =>
    (event.key === 'c' || event.key === 'C') &&
    !event.altKey &&
    !event.shiftKey &&
    event.ctrlKey !== event.metaKey;

  // hooks.copied(done) hears of a selection copied (done: true) or not (false);
  // hooks.leaving() of the way out taken (the Escape before it has reached the tool).
  const attach = (terminal, hooks) => {
    // The key after Escape: a Tab there leaves the terminal (Shift+Tab backwards) as the browser
    // moves the focus, and is not typed. The Escape itself reaches the tool, as always.
    let afterEscape = false;
    terminal.attachCustomKeyEventHandler((event) => {
      if (event.type !== 'keydown' || modifierOnly.has(event.key)) {
        return true;
      }
      const leaving = afterEscape && event.key === 'Tab' && plain(event);
      afterEscape = event.key === 'Escape' && plain(event) && !event.shiftKey;
      if (leaving) {
        hooks.leaving();
        return false; // xterm.js leaves the key alone: the browser's Tab moves the focus
      }
      if (copyKey(event) && terminal.hasSelection()) {
        // As a terminal window does, the selection goes once copied: the next Ctrl+C is the tool's.
        event.preventDefault();
        const selected = terminal.getSelection();
        terminal.clearSelection();
        copyText(selected).then(hooks.copied);
        return false;
      }
      return true;
    });

    // xterm.js takes text from key presses, composition and pastes; an insertion with no key
    // pressed (what on-screen keyboards and emoji pickers send) it drops in its screen-reader
    // mode, which lets the text into its input field for a screen reader to read. Outside that
    // mode it types such text itself, on the same condition as here.
    const input = terminal.textarea;
    let keyDown = false;
    input.addEventListener(
      'keydown',
      () => {
        keyDown = true;
      },
      true
    );
    input.addEventListener(
      'keyup',
      () => {
        keyDown = false;
      },
      true
    );
    input.addEventListener('blur', () => {
      keyDown = false;
    });
    input.addEventListener('input', (event) => {
      if (
        terminal.options.screenReaderMode &&
        event.inputType === 'insertText' &&
        event.data &&
        (!event.composed || !keyDown)
      ) {
        terminal.input(event.data, true);
      }
    });
  };

  window.tavrimelKeys = {attach, copyText};
})();
