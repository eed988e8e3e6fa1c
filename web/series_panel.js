// The Series panel: the latest answer in every E series, as the module's seriesAnswers gives it
// (web/host_contract.md), in a table with a caption, and below it the colour bands of its E96 and
// E24 closest values (web/bands.js). A rejected entry clears both; the line that ends a dialogue
// leaves them. Its address, tavrimel.html#series=ENTRY, carries the latest answered entry, and
// opened elsewhere types that entry into the dialogue.

(() => {
  const answerPlace = document.getElementById('series-answer');
  const bandsPlace = document.getElementById('bands');
  const encoder = new TextEncoder();
  const decoder = new TextDecoder(); // bytes that are not UTF-8 become U+FFFD
  const control = /\p{Cc}/u;
  const controls = /\p{Cc}/gu;

  const {element} = window.tavrimelWorkbench;

  // A neighbour's cell: its value and its deviation from the entry, each kept on one line.
  const neighbour = (value, sign, deviation) => {
    const cell = element('td');
    cell.append(
      element('span', value),
      ' ',
      element('span', `${sign}${deviation}%`, {class: 'deviation'})
    );
    return cell;
  };

  // A row: the series with its tolerance, the closest value, the neighbours below and above the
  // entry with their deviations (or that the match is exact), and the closest value's window, the
  // value less and plus the tolerance. Each part keeps to one line, so that a narrow table
  // breaks a cell between them.
  const rowOf = (answer) => {
    const row = element('tr');
    row.dataset.series = answer.series;
    const series = element('th', undefined, {scope: 'row'});
    series.append(
      element('span', answer.series),
      ' ',
      element('span', `±${answer.tolerance}%`, {class: 'tolerance'})
    );
    row.append(series, element('td', answer.closest));
    if (answer.exact) {
      row.append(element('td', 'exact match', {colspan: '2'}));
    } else {
      row.append(
        neighbour(answer.lower, '\u2212', answer.below),
        neighbour(answer.upper, '+', answer.above)
      );
    }
    const window = element('td');
    window.append(
      element('span', `${answer.low} to`),
      ' ',
      element('span', `${answer.high} \u03a9`)
    );
    row.append(window);
    return row;
  };

  const headings = ['Series', 'Closest', 'Below', 'Above', '\u00b1 tolerance'];

  const tableOf = (entry, answers) => {
    const table = element('table');
    const head = element('tr');
    head.append(...headings.map((heading) => element('th', heading, {scope: 'col'})));
    const body = element('tbody');
    body.append(...answers.map(rowOf));
    table.append(
      element('caption', `The closest value to \u201c${entry}\u201d in each series`),
      element('thead'),
      body
    );
    table.tHead.append(head);
    return table;
  };

  const empty = () =>
    element(
      'p',
      'Type a resistance in the terminal: its closest value in every series shows here.'
    );

  const show = (entry, answers, bands) => {
    answerPlace.replaceChildren(answers.length === 0 ? empty() : tableOf(entry, answers));
    window.tavrimelDrawBands(bandsPlace, bands);
  };

  // A line goes into the address only if the address gives back the same bytes to type.
  const linkable = (entry, bytes) => {
    const again = encoder.encode(entry);
    return (
      !control.test(entry) &&
      again.length === bytes.length &&
      again.every((byte, index) => byte === bytes[index])
    );
  };

  // The line to show, asked of the module and drawn at the next frame: of the lines of a paste,
  // answered many to a frame, only the last is asked and drawn.
  let latest = null; // {tool, bytes}
  let frame = null;
  const draw = () => {
    frame = null;
    const {tool, bytes} = latest;
    const answers = tool ? tool.seriesAnswers(bytes) : [];
    const entry = decoder.decode(bytes);
    show(entry, answers, tool ? tool.colourBands(bytes) : '');
    window.tavrimelWorkbench.carry(
      'series',
      answers.length > 0 && linkable(entry, bytes) ? entry : null
    );
  };

  window.tavrimelWorkbench.tool('series', {
    heard: (tool, bytes) => () => {
      latest = {tool, bytes};
      frame ??= window.requestAnimationFrame(draw);
    },

    cleared: () => {
      if (frame !== null) {
        window.cancelAnimationFrame(frame);
        frame = null;
      }
      show('', [], '');
    },

    // A link's entry is typed as one line without its control characters, and not at all if
    // nothing but blanks is left, which would end the dialogue instead of answering.
    opened: (argument) => {
      const line = argument.replace(controls, '');
      if (/\S/u.test(line)) {
        window.tavrimelPage.enterLine(line);
      }
    },
  });

  show('', [], '');
})();
