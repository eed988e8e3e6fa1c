// The Pairs panel: the best two stock values in series or in parallel for a resistance, from a
// series, E24+E96 or the user's own values, as the module's pairs gives them (web/host_contract.md):
// the set's closest single value first, for comparison, then the best five pairs in a table, and
// a drawing of the chosen row. The panel computes nothing and never types into the dialogue.
//
// Its address carries what was asked: tavrimel.html#pair=4.8k, or #pair=4.8k;E96;parallel (the
// target, the set, series or parallel; a set or a kind left out, or not known, is the panel's
// first). The user's own list stays off the address.

(() => {
  const {element, setChoice, toolsModule, resultTable, message, choosing} =
      window.tavrimelToolParts;
  const form = document.getElementById('pair-form');
  const target = document.getElementById('pair-target');
  const resultPlace = document.getElementById('pair-result');
  const set = setChoice(form.querySelector('.set-choice'), 'pair');
  const count = 5;
  const kinds = {series: {joined: '+', words: 'in series'}, parallel: {joined: '\u2225', words: 'in parallel'}};

  // Announced: what the module said of the entry, or of the set's closest value.
  const said = element('div', undefined, {role: 'status', class: 'tool-said'});
  const shown = element('div');
  resultPlace.replaceChildren(said, shown);

  const kindChosen = () => form.elements.kind.value;

  // The drawing of one pair and the words that stand for it.
  const figureOf = (pair, kind) => {
    const words = `${pair.a} and ${pair.b} ${kinds[kind].words} make ${pair.value} (${pair.error})`;
    const figure = element('figure', undefined, {class: 'drawing'});
    figure.append(window.tavrimelCircuit[kind](pair.a, pair.b, words));
    return figure;
  };

  const show = (entry, kind, answer) => {
    if (answer.rejected !== undefined) {
      said.replaceChildren(message(answer.rejected, 'rejected'));
      shown.replaceChildren();
      return;
    }
    const notes = [message(`The closest single ${set.words()} value: ${answer.closest.value} ` +
                           `(${answer.closest.error}).`)];
    if (answer.stock) {
      notes.push(message(`${answer.used} is itself a value of ${set.words()}.`));
    }
    said.replaceChildren(...notes);
    const {pairs} = answer;
    let chosen = 0;
    const drawing = element('div');
    const draw = (index) => {
      chosen = index;
      drawing.replaceChildren(figureOf(pairs[chosen], kind));
    };
    const table = resultTable({
      caption: `The best pairs ${kinds[kind].words} for \u201c${answer.used}\u201d from ${set.words()}`,
      headings: ['Pair', 'Makes', 'Error'],
      rows: pairs.map((pair) => [`${pair.a} ${kinds[kind].joined} ${pair.b}`, pair.value, pair.error]),
      name: 'pair-drawn',
      chosen,
      choose: draw,
    });
    shown.replaceChildren(table, drawing);
    if (pairs.length > 0) {
      draw(chosen);
    }
  };

  // The address of what is shown, when a field has no ";" of its own.
  const carry = (entry, kind) => {
    const fields = [entry, set.name() ?? '', kind];
    const plain = fields.every((field) => !field.includes(';'));
    window.tavrimelWorkbench.carry('pair', plain ? fields.join(';').replace(/;+$/u, '') : null);
  };

  // Whether anything was asked yet: until then a choice of set or kind asks nothing.
  let answered = false;
  const ask = async () => {
    answered = true;
    const entry = target.value;
    const kind = kindChosen();
    const tool = await toolsModule();
    show(entry, kind, tool.pairs(entry, set.value(), kind, count));
    carry(entry, kind);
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
      if (Object.hasOwn(kinds, kind ?? "")) {
        form.elements.kind.value = kind;
      }
      ask();
    },
  });
})();
