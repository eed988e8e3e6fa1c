// The Pairs panel: the best two stock values in series or in parallel for a resistance, from a
// series, E24+E96 or the user's own values, as the module's pairs gives them (web/host_contract.md):
// the set's closest single value first, for comparison, then the best five pairs in a table, and
// a drawing of the chosen row. The panel computes nothing and never types into the dialogue.
//
// Its address carries what was asked: tavrimel.html#pair=4.8k, or #pair=4.8k;E96;parallel (the
// target, the set, series or parallel; a set or a kind left out, or not known, is the panel's
// first). The user's own list stays off the address.

(() => {
  const {element, setChoice, toolsModule, resultTable, message, choosing, markFields} =
    window.tavrimelToolParts;
  const form = document.getElementById('pair-form');
  const target = document.getElementById('pair-target');
  const resultPlace = document.getElementById('pair-result');
  const set = setChoice(form.querySelector('.set-choice'), 'pair');
  const count = 5;
  const kinds = {
    series: {joined: '+', words: 'in series'},
    parallel: {joined: '\u2225', words: 'in parallel'},
  };

  // Announced: what the module said of the entry, or of the set's closest value.
  const said = element('div', undefined, {role: 'status', class: 'tool-said', id: 'pair-said'});
  const shown = element('div');
  resultPlace.replaceChildren(said, shown);

  const kindChosen = () => form.elements.kind.value;

  // The field the module's message is about, marked so for a screen reader and described by it.
  const fieldsBy = {
    target: [target],
    set: [set.select, set.list],
    kind: [...form.querySelectorAll('[name="kind"]')],
  };
  const markRejected = (rejected) => markFields(fieldsBy, rejected, said.id);

  // The drawing of one pair and the words that stand for it.
  const figureOf = (pair, kind) => {
    const words =
      `${pair.aText} and ${pair.bText} ${kinds[kind].words} make ${pair.value} ` +
      `\u03a9 (${pair.error}%)`;
    const figure = element('figure', undefined, {class: 'drawing'});
    figure.append(window.tavrimelCircuit[kind](pair.aText, pair.bText, words));
    return figure;
  };

  // The set's closest single value, in each series of the set (named where there are two) or
  // among the user's values.
  const closestWords = (closest) =>
    closest
      .map(
        (each) =>
          `${closest.length > 1 ? `${each.series} ` : ''}${each.closest}` +
          (each.exact ? ' (exact)' : '')
      )
      .join(', ');

  // Whether the module answered: its message otherwise.
  const show = (kind, answer) => {
    markRejected(answer.field);
    if (answer.pairs === undefined) {
      said.replaceChildren(message(answer.error, 'rejected'));
      shown.replaceChildren();
      return false;
    }
    const notes = [
      message(`The closest single value of ${set.words()}: ` + `${closestWords(answer.closest)}.`),
    ];
    if (answer.stock) {
      notes.push(message(`${answer.used} is itself a value of ${set.words()}.`));
    }
    said.replaceChildren(...notes);
    const {pairs} = answer;
    const drawing = element('div');
    const draw = (index) => drawing.replaceChildren(figureOf(pairs[index], kind));
    const table = resultTable({
      caption: `The best pairs ${kinds[kind].words} for ${answer.used} Ω from ${set.words()}`,
      headings: ['Pair', 'Makes', 'Error'],
      rows: pairs.map((pair) => [
        `${pair.aText} ${kinds[kind].joined} ${pair.bText}`,
        `${pair.value} \u03a9`,
        `${pair.error}%`,
      ]),
      name: 'pair-drawn',
      chosen: 0,
      choose: draw,
    });
    shown.replaceChildren(table, drawing);
    if (pairs.length > 0) {
      draw(0);
    }
    return true;
  };

  // The address of what is shown, when it was answered and a field has no ";" of its own.
  const carry = (entry, kind, answered) => {
    const fields = [entry, set.name() ?? '', kind];
    const plain = answered && fields.every((field) => !field.includes(';'));
    window.tavrimelWorkbench.carry('pair', plain ? fields.join(';').replace(/;+$/u, '') : null);
  };

  // Whether anything was asked yet: until then a choice of set or kind asks nothing.
  let answered = false;
  const ask = async () => {
    answered = true;
    const entry = target.value;
    const kind = kindChosen();
    const tool = await toolsModule();
    carry(entry, kind, show(kind, tool.pairs(entry, set.value(), kind, count)));
  };

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    ask();
  });
  // Another set or kind for the same target answers again at once.
  form.addEventListener('change', (event) => {
    if (answered && choosing(event.target)) {
      ask();
    }
  });

  window.tavrimelWorkbench.tool('pair', {
    opened: (argument) => {
      const [entry, name, kind] = argument.split(';');
      target.value = entry;
      set.choose(name);
      if (Object.hasOwn(kinds, kind ?? '')) {
        form.elements.kind.value = kind;
      }
      ask();
    },
  });
})();
