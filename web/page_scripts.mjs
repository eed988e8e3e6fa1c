// The page's own scripts, in the order the page runs them: the terminal's colours and the
// workbench before the tools that register with it, and all of them before the page, which
// starts the dialogue and tells them of its lines. web/assemble.mjs writes them in;
// bench/page_figures.mjs weighs them.
export const pageScripts = [
  'theme.js',
  'bands.js',
  'workbench.js',
  'series_panel.js',
  'tool_parts.js',
  'circuit.js',
  'pair_panel.js',
  'divider_panel.js',
  'read_panel.js',
  'list_panel.js',
  'terminal_keys.js',
  'page.js',
];
