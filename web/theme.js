// The terminal's colours, which xterm.js takes as values, from the page's style sheet
// (web/page.css), where they follow the system's light or dark preference with the rest of the
// page.

(() => {
  const dark = window.matchMedia('(prefers-color-scheme: dark)');

  const terminalColours = () => {
    const style = window.getComputedStyle(document.documentElement);
    const colour = (name) => style.getPropertyValue(`--terminal-${name}`).trim();
    const background = colour('background');
    const foreground = colour('foreground');
    return {
      background,
      foreground,
      cursor: foreground,
      cursorAccent: background,
      selectionBackground: colour('selection'),
      // The page's own words after a dialogue are written in yellow (web/page.js).
      yellow: colour('page-words'),
    };
  };

  window.tavrimelTheme = {
    terminal: terminalColours,
    // Calls apply with the terminal's colours whenever the preference changes.
    follow: (apply) => dark.addEventListener('change', () => apply(terminalColours())),
  };
})();
