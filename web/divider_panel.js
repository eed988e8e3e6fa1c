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
  const {element, setChoice, toolsModule, resultTable, message, choosing} =
      window.tavrimelToolParts;
  const form = document.getElementById('divider-form');
  const field = (name) => form.elements[name];
  const resultPlace = document.getElementById('divider-result');
  const set = setChoice(form.querySelector('.set-choice'), 'divider');
  const count = 5;

  const said = element('div', undefined, {role: 'status', class: 'tool-said'});
  const shown = element('div');
  resultPlace.replaceChildren(said, shown);

  // Vin and Vout, or the ratio: the fields of the one chosen show.
  const byRatio = () => field('by').value === 'ratio';
  const followChoice = () => {
    for (const place of form.querySelectorAll('[data-by]')) {
      place.hidden = place.dataset.by !== field('by').value;
    }
  };

  const figureOf = (row, asked) => {
    const vin = asked.ratio ? 'Vin' : `Vin ${asked.vin} V`;
    const vout = `Vout ${row.vout}`;
    const words = `R1 ${row.r1} from ${vin} to ${vout}, R2 ${row.r2} from Vout to ground ` +
                  `(${row.error})`;
    const figure = element('figure', undefined, {class: 'drawing'});
    figure.append(window.tavrimelCircuit.divider(
        {r1: `R1 ${row.r1}`, r2: `R2 ${row.r2}`, vin, vout}, words));
    return figure;
  };

  const show = (asked, answer) => {
    if (answer.rejected !== undefined) {
      said.replaceChildren(message(answer.rejected, 'rejected'));
      shown.replaceChildren();
      return;
    }
    said.replaceChildren(message(`${answer.rows.length} dividers from ${set.words()}.`));
    const {rows} = answer;
    const drawing = element('div');
    const draw = (index) => drawing.replaceChildren(figureOf(rows[index], asked));
    const table = resultTable({
      caption: `The best dividers from ${set.words()}`,
      headings: ['R1 (top)', 'R2 (bottom)', 'Vout', 'Error'],
      rows: rows.map((row) => [row.r1, row.r2, row.vout, row.error]),
      name: 'divider-drawn',
      chosen: 0,
      choose: draw,
    });
    shown.replaceChildren(table, drawing);
    if (rows.length > 0) {
      draw(0);
    }
  };

  const carry = (asked) => {
    const fields = [asked.vin, asked.vout, set.name() ?? ''];
    const plain = !asked.ratio && !asked.bounded && fields.every((each) => !each.includes(';'));
    window.tavrimelWorkbench.carry('divider', plain ? fields.join(';').replace(/;+$/u, '') : null);
  };

  // Whether anything was asked yet: until then a choice of set or kind asks nothing.
  let answered = false;
  const ask = async () => {
    answered = true;
    const ratio = byRatio();
    const asked = {
      ratio,
      vin: ratio ? '1' : field('vin').value,
      vout: ratio ? field('ratio').value : field('vout').value,
      bounded: field('minTotal').value.trim() !== '' || field('maxTotal').value.trim() !== '',
    };
    const options = {};
    for (const bound of ['minTotal', 'maxTotal']) {
      if (field(bound).value.trim() !== '') {
        options[bound] = field(bound).value;
      }
    }
    const tool = await toolsModule();
    show(asked, tool.divider(asked.vin, asked.vout, set.value(), options, count));
    carry(asked);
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
