// The Divider panel: the best two stock values for a voltage divider, R1 from Vin to Vout and R2
// from Vout to ground, for Vin and Vout or a ratio Vout/Vin, from a series, E24+E96 or the user's
// own values, within optional bounds on R1 + R2, as the module's divider gives them
// (web/host_contract.md): the best five in a table, with the Vout each makes and its error, and a
// drawing of the chosen row. The panel computes nothing and never types into the dialogue.
//
// Its address carries what was asked: tavrimel.html#divider=12;5, or #divider=12;5;E96 (Vin,
// Vout, the set; a set left out or not known is the panel's first). A ratio, the bounds and the
// user's own list stay off the address.

(() => {
  const {element, setChoice, toolsModule, resultTable, message, choosing, markFields} =
    window.tavrimelToolParts;
  const form = document.getElementById('divider-form');
  const field = (name) => form.elements[name];
  const resultPlace = document.getElementById('divider-result');
  const set = setChoice(form.querySelector('.set-choice'), 'divider');
  const count = 5;

  const said = element('div', undefined, {role: 'status', class: 'tool-said', id: 'divider-said'});
  const shown = element('div');
  resultPlace.replaceChildren(said, shown);

  // Vin and Vout, or the ratio: the fields of the one chosen show.
  const byRatio = () => field('by').value === 'ratio';
  const followChoice = () => {
    for (const place of form.querySelectorAll('[data-by]')) {
      place.hidden = place.dataset.by !== field('by').value;
    }
  };

  // The field the module's message is about, marked so for a screen reader and described by it.
  const fieldsBy = {
    vin: [field('vin')],
    vout: [field('vout'), field('ratio')],
    set: [set.select, set.list],
    minTotal: [field('minTotal')],
    maxTotal: [field('maxTotal')],
  };
  const markRejected = (rejected) => markFields(fieldsBy, rejected, said.id);

  // Vout as the module gives it: volts, or the ratio made, for a ratio asked.
  const voutText = (row, ratio) => (ratio ? row.vout : `${row.vout} V`);

  const figureOf = (row, used, ratio) => {
    const vin = ratio ? 'Vin' : `Vin ${used.vin} V`;
    const vout = ratio ? `Vout ${row.vout} Vin` : `Vout ${row.vout} V`;
    const words =
      `R1 ${row.r1Text} from ${vin} to ${vout}, R2 ${row.r2Text} from Vout to ` +
      `ground (${row.error}%)`;
    const figure = element('figure', undefined, {class: 'drawing'});
    figure.append(
      window.tavrimelCircuit.divider(
        {r1: `R1 ${row.r1Text}`, r2: `R2 ${row.r2Text}`, vin, vout},
        words
      )
    );
    return figure;
  };

  // Whether the module answered: its message otherwise.
  const show = (ratio, answer) => {
    markRejected(answer.field);
    if (answer.dividers === undefined) {
      said.replaceChildren(message(answer.error, 'rejected'));
      shown.replaceChildren();
      return false;
    }
    const {used, dividers} = answer;
    const asked = ratio ? `Vout/Vin ${used.ratio}` : `${used.vin} V to ${used.vout} V`;
    if (dividers.length === 0) {
      said.replaceChildren(
        message(
          `No two values of ${set.words()} for ${asked} are within ` + 'the bounds on R1 + R2.'
        )
      );
      shown.replaceChildren();
      return true;
    }
    said.replaceChildren(
      message(`The best dividers for ${asked} from ${set.words()}, ` + 'R1 on top.')
    );
    const drawing = element('div');
    const draw = (index) => drawing.replaceChildren(figureOf(dividers[index], used, ratio));
    const table = resultTable({
      caption: `The best dividers for ${asked} from ${set.words()}`,
      headings: ['R1 (top)', 'R2 (bottom)', ratio ? 'Ratio' : 'Vout', 'Error'],
      rows: dividers.map((row) => [row.r1Text, row.r2Text, voutText(row, ratio), `${row.error}%`]),
      name: 'divider-drawn',
      chosen: 0,
      choose: draw,
    });
    shown.replaceChildren(table, drawing);
    draw(0);
    return true;
  };

  // The address of what is shown, when it was answered, asked by Vin and Vout within no bounds,
  // and a field has no ";" of its own.
  const carry = (asked, answered) => {
    const fields = [asked.vin, asked.vout, set.name() ?? ''];
    const plain =
      answered && !asked.ratio && !asked.bounded && fields.every((each) => !each.includes(';'));
    window.tavrimelWorkbench.carry('divider', plain ? fields.join(';').replace(/;+$/u, '') : null);
  };

  // Whether anything was asked yet: until then a choice of set asks nothing.
  let answered = false;
  const ask = async () => {
    answered = true;
    const ratio = byRatio();
    // A ratio is asked with no Vin.
    const asked = {
      ratio,
      vin: ratio ? '' : field('vin').value,
      vout: ratio ? field('ratio').value : field('vout').value,
      bounded: field('minTotal').value.trim() !== '' || field('maxTotal').value.trim() !== '',
    };
    const options = {minTotal: field('minTotal').value, maxTotal: field('maxTotal').value};
    const tool = await toolsModule();
    carry(asked, show(ratio, tool.divider(asked.vin, asked.vout, set.value(), options, count)));
  };

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    ask();
  });
  form.addEventListener('change', (event) => {
    if (event.target.name === 'by') {
      followChoice();
    }
    if (answered && choosing(event.target)) {
      ask();
    }
  });
  followChoice();

  window.tavrimelWorkbench.tool('divider', {
    opened: (argument) => {
      const [vin, vout = '', name] = argument.split(';');
      field('by').value = 'voltages';
      followChoice();
      field('vin').value = vin;
      field('vout').value = vout;
      set.choose(name);
      ask();
    },
  });
})();
