// What the Pairs and Divider panels share: the choice of a set of values (a series, E24+E96, or
// the user's own list), the module instance they ask, the table of results with a choice of the
// row to draw, and their messages. Nothing here computes a value: the module does (pairs and
// divider, web/host_contract.md); the panels show what it gives.

(() => {
  const {element} = window.tavrimelWorkbench;

  // The sets the module knows by name, then the user's own values.
  const setNames = ['E3', 'E6', 'E12', 'E24', 'E48', 'E96', 'E192', 'E24+E96'];
  const ownValues = 'mine';

  // A select of the sets and, for the user's own values, a text area of one value a line, in the
  // place given; its data-default names the set chosen first.
  const setChoice = (place, prefix) => {
    const selectId = `${prefix}-set`;
    const listId = `${prefix}-values`;
    const select = element('select', undefined, {id: selectId, name: 'set'});
    for (const name of setNames) {
      select.append(element('option', name, {value: name}));
    }
    select.append(element('option', 'My values', {value: ownValues}));
    select.value = place.dataset.default ?? 'E24';
    const list = element('textarea', undefined, {
      id: listId,
      name: 'values',
      rows: '4',
      autocomplete: 'off',
      autocapitalize: 'off',
      spellcheck: 'false',
      placeholder: '2.2k\n4.7k\n10k',
      'aria-describedby': `${listId}-help`,
    });
    const listField = element('p', undefined, {class: 'field values'});
    listField.append(
      element('label', 'My values, one a line', {for: listId}),
      list,
      element('span', 'As you would type them in the terminal.', {
        id: `${listId}-help`,
        class: 'hint',
      })
    );
    const setField = element('p', undefined, {class: 'field'});
    setField.append(element('label', 'From the set', {for: selectId}), select);
    place.replaceChildren(setField, listField);
    const follow = () => {
      listField.hidden = select.value !== ownValues;
    };
    select.addEventListener('change', follow);
    follow();
    return {
      select,
      list,
      // What the module takes as the set: a set's name, or the lines of the user's list as
      // typed, blank ones too, so that the module's "Line N" names the text area's own line.
      value: () => (select.value === ownValues ? list.value.split('\n') : select.value),
      // A set's name, for an address; null for the user's own list, which stays off it.
      name: () => (select.value === ownValues ? null : select.value),
      choose: (name) => {
        if (setNames.includes(name)) {
          select.value = name;
          follow();
        }
      },
      words: () => (select.value === ownValues ? 'your values' : select.value),
    };
  };

  // One instance of the module for the tools, apart from the dialogue's: it runs no dialogue,
  // and its functions answer at once whatever the dialogue does. Made at the first question.
  let instance = null;
  const toolsModule = () => {
    instance ??= window.tavrimelFactory({tavrimelHost: {}});
    return instance;
  };

  // A table of results with a caption: a row a result, its first cell the choice of the row to
  // draw (radio buttons, one group a table, so that the arrow keys move the choice), the other
  // cells as given. choose(index) hears of the choice.
  const resultTable = ({caption, headings, rows, name, chosen, choose}) => {
    const table = element('table');
    const head = element('tr');
    head.append(...['Draw', ...headings].map((heading) => element('th', heading, {scope: 'col'})));
    const body = element('tbody');
    rows.forEach((cells, index) => {
      const row = element('tr');
      const draw = element('th', undefined, {scope: 'row'});
      const radio = element('input', undefined, {
        type: 'radio',
        name,
        value: String(index),
        'aria-label': `Draw row ${index + 1}`,
      });
      radio.checked = index === chosen;
      radio.addEventListener('change', () => choose(index));
      draw.append(radio);
      row.append(draw, ...cells.map((cell) => element('td', cell)));
      body.append(row);
    });
    table.append(element('caption', caption), element('thead'), body);
    table.tHead.append(head);
    return table;
  };

  // A panel's words on its result, in its live region: what the module said of the entry, or of
  // the set's closest single value.
  const message = (text, kind = 'note') => element('p', text, {class: `tool-${kind}`});

  // Whether a change is a choice (a set, series or parallel), which asks again at once, not an
  // entry, whose change is heard when the field is left, maybe half done.
  const choosing = (control) => control.type === 'radio' || control.tagName === 'SELECT';

  // The field the module's message names (fields: its controls by the module's name of it) is
  // marked invalid and described by the message; the others not.
  const markFields = (fields, rejected, messageId) => {
    for (const [name, controls] of Object.entries(fields)) {
      for (const control of controls) {
        const described = (control.getAttribute('aria-describedby') ?? '')
          .split(' ')
          .filter((id) => id !== '' && id !== messageId);
        if (name === rejected) {
          control.setAttribute('aria-invalid', 'true');
          described.push(messageId);
        } else {
          control.removeAttribute('aria-invalid');
        }
        if (described.length > 0) {
          control.setAttribute('aria-describedby', described.join(' '));
        } else {
          control.removeAttribute('aria-describedby');
        }
      }
    }
  };

  window.tavrimelToolParts = {
    element,
    setChoice,
    toolsModule,
    resultTable,
    message,
    choosing,
    markFields,
  };
})();
