// The workbench around the terminal: each tool a tab of its own (the WAI-ARIA tabs pattern: the
// arrow keys, Home and End move between the tabs, and the chosen one's panel shows) and each tab
// an address, the tab's data-address after the page's own: tavrimel.html#series, #help. An
// address may carry an argument after "=", which the tool takes as it likes: the Series panel
// types it into the dialogue, so that tavrimel.html#series=4.8k shows that answer.
//
// A tool's script registers itself with tavrimelWorkbench.tool(address, {opened, heard,
// cleared}): opened(argument) when an address with an argument is opened, heard(tool, bytes)
// when the dialogue reads a line (the module's instance and the line's bytes, to be asked while
// they are at hand; it returns what shows the answer, called once the dialogue goes on, or
// nothing), cleared() when a new dialogue starts. web/page.js tells of the dialogue's lines; a
// new tool is one more tab and panel in page.html and one more script.

(() => {
  const tablist = document.getElementById('tools');
  const tabs = [...tablist.querySelectorAll('[role="tab"]')];
  const panelOf = (tab) => document.getElementById(tab.getAttribute('aria-controls'));
  const tools = new Map();
  // What each tool's address carries after "=", where it carries anything.
  const carried = new Map();
  let chosen = tabs[0];

  const addressOf = (name) => {
    const argument = carried.get(name);
    return argument === undefined ? `#${name}` : `#${name}=${encodeURIComponent(argument)}`;
  };

  // The address follows the tab and what it carries, without a step in the history for each.
  const showAddress = () => {
    window.history.replaceState(window.history.state, '', addressOf(chosen.dataset.address));
  };

  const select = (tab) => {
    for (const each of tabs) {
      const selected = each === tab;
      each.setAttribute('aria-selected', String(selected));
      each.tabIndex = selected ? 0 : -1;
      panelOf(each).hidden = !selected;
    }
    chosen = tab;
  };

  const choose = (tab) => {
    select(tab);
    showAddress();
  };

  for (const tab of tabs) {
    tab.addEventListener('click', () => choose(tab));
  }
  // Automatic activation: a tab's panel shows as soon as the tab has the focus.
  tablist.addEventListener('keydown', (event) => {
    const index = tabs.indexOf(event.target);
    const to = {ArrowRight: index + 1, ArrowLeft: index - 1, Home: 0, End: tabs.length - 1}[
      event.key
    ];
    if (index < 0 || to === undefined || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    event.preventDefault();
    const tab = tabs[(to + tabs.length) % tabs.length];
    choose(tab);
    tab.focus();
  });

  // "#name" or "#name=argument", the argument percent-encoded; or the id of a place in a panel
  // (a heading of the help), whose tab then shows. Any other name (or none) is the first tab's;
  // an argument that is not well encoded is left out.
  const read = (hash) => {
    const fragment = hash.replace(/^#/u, '');
    const equals = fragment.indexOf('=');
    const name = equals < 0 ? fragment : fragment.slice(0, equals);
    let argument = null;
    if (equals >= 0) {
      try {
        argument = decodeURIComponent(fragment.slice(equals + 1));
      } catch {
        argument = null;
      }
    }
    const tab = tabs.find((each) => each.dataset.address === name);
    if (tab) {
      return {tab, argument};
    }
    const place = equals < 0 && name !== '' ? document.getElementById(name) : null;
    const panel = place?.closest('[role="tabpanel"]');
    const holder = tabs.find((each) => panel && panelOf(each) === panel);
    return holder ? {tab: holder, argument: null, place} : {tab: tabs[0], argument: null};
  };

  const open = (hash) => {
    const {tab, argument, place} = read(hash);
    select(tab);
    if (argument !== null) {
      tools.get(tab.dataset.address)?.opened?.(argument);
    }
    // The browser found no place to go to while its panel was hidden.
    place?.scrollIntoView();
  };

  window.tavrimelWorkbench = {
    // A new task, after which the browser may draw and handle input: a posted message, which
    // unlike a timer is not held back for nesting. Long work goes on in slices between them.
    nextTask: () =>
      new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          channel.port1.close();
          resolve();
        };
        channel.port2.postMessage(null);
      }),

    // An element of the page for the tools to show: its text, if any, and its attributes.
    element: (name, text, attributes = {}) => {
      const made = document.createElement(name);
      if (text !== undefined) {
        made.textContent = text;
      }
      for (const [key, value] of Object.entries(attributes)) {
        made.setAttribute(key, value);
      }
      return made;
    },

    tool: (address, handlers) => {
      tools.set(address, handlers);
    },

    // What the dialogue's line gives each tool: shown by the function returned.
    lineEntered: (tool, bytes) => {
      const shows = [...tools.values()].map((handlers) => handlers.heard?.(tool, bytes));
      return () => {
        for (const show of shows) {
          show?.();
        }
      };
    },

    dialogueStarted: () => {
      for (const handlers of tools.values()) {
        handlers.cleared?.();
      }
    },

    // What the tool's address carries from now on (null: nothing), so that the address of what
    // is on the screen opens it again elsewhere.
    carry: (address, argument) => {
      if (argument === null) {
        carried.delete(address);
      } else {
        carried.set(address, argument);
      }
      if (chosen.dataset.address === address) {
        showAddress();
      }
    },
  };

  // The tab shows at once; an argument is taken once every script has run and the dialogue has
  // started (module scripts all run before DOMContentLoaded).
  select(read(window.location.hash).tab);
  document.addEventListener('DOMContentLoaded', () => open(window.location.hash));
  window.addEventListener('hashchange', () => open(window.location.hash));
})();
