// The Read panel: a resistor in the hand read by its colour bands, both ways round, or by its SMD
// marking, and a value's own colour codes and markings, as the module's readBands, readMarking,
// bandsOf and markingsOf give them (web/host_contract.md). The panel computes nothing and never
// types into the dialogue: it shows the module's readings, reasons and messages in words.
//
// Its address carries what is shown: tavrimel.html#read=brown,black,black,red,brown, then the
// marking and the value, #read=brown,black,red,gold;01C;4.7k (each part optional; bands that are
// not 3 to 6 of the colours offered are left as they were). The dialogue's latest entry that the
// module takes fills the value's field, unless the user is typing there.

(() => {
  const {element, toolsModule, message, markFields} = window.tavrimelToolParts;
  const {paint, drawing} = window.tavrimelColours;
  const names = Object.keys(paint);
  const byId = (id) => document.getElementById(id);
  const panel = byId('read-panel');
  const form = byId('read-form');
  const bandsPlace = byId('read-bands');
  const drawingPlace = byId('read-drawing');
  const readings = byId('read-readings');
  const marking = byId('read-marking');
  const markingSaid = byId('marking-said');
  const entry = byId('read-entry');
  const codesSaid = byId('codes-said');

  // A group of named colour buttons a band: native radio buttons, so that the arrow keys move
  // within a band and Tab goes to the next; each colour is named in words beside its swatch.
  const groups = bandsPlace.dataset.first.split(' ').map((first, index) => {
    const group = element('fieldset', undefined, {class: 'colours'});
    group.append(element('legend', `Band ${index + 1}`));
    for (const name of names) {
      const radio = element('input', undefined, {type: 'radio', name: `band${index}`, value: name});
      radio.checked = name === first;
      const swatch = element('span', undefined, {class: 'swatch'});
      swatch.style.background = paint[name];
      const label = element('label');
      label.append(radio, swatch, name);
      group.append(label);
    }
    return group;
  });
  bandsPlace.replaceChildren(...groups);

  const count = () => Number(form.elements.count.value);
  const chosen = () =>
    groups.slice(0, count()).map((_, index) => form.elements[`band${index}`].value);
  const followCount = () =>
    groups.forEach((group, index) => {
      group.hidden = index >= count();
    });

  // A value as the module writes it, with its plain ohms where they differ.
  const valueWords = (each) =>
    each.ohmsText === each.ohms ? `${each.ohms} \u03a9` : `${each.ohmsText} (${each.ohms} \u03a9)`;

  const readingWords = (reading) => {
    const read = `Read ${reading.direction}: `;
    if (!reading.valid) {
      return `${read}no value (${reading.reason}).`;
    }
    const tempco = reading.tempco === null ? '' : `, ${reading.tempco} ppm/K`;
    const series =
      reading.series.length > 0
        ? `a stock value of ${reading.series.join(', ')}`
        : 'not a stock value of any E series';
    return `${read}${valueWords(reading)} \u00b1${reading.tolerance}%${tempco}; ${series}.`;
  };

  // The module's sentence says which way round, or that it cannot be told, and why.
  const likelyWords = ({reason}) => `Which way round: ${reason}`;

  // What is shown, for the address: the bands once chosen, the marking and the value last
  // answered; nothing while the panel is as it starts.
  const shown = {bands: false, marking: '', entry: ''};
  const carry = () => {
    const parts = [shown.bands ? chosen().join(',') : '', shown.marking, shown.entry].map((part) =>
      part.includes(';') ? '' : part
    );
    const argument = parts.join(';').replace(/;+$/u, '');
    window.tavrimelWorkbench.carry('read', argument === '' ? null : argument);
  };

  const readBands = async () => {
    const colours = chosen();
    drawingPlace.replaceChildren(
      drawing(colours, {
        name: `The resistor, band 1 at the left: ${colours.join(', ')}`,
      })
    );
    const answer = (await toolsModule()).readBands(colours);
    readings.replaceChildren(
      ...(answer.readings === undefined
        ? [message(answer.error, 'rejected')]
        : [
            ...answer.readings.map((reading) => message(readingWords(reading))),
            message(likelyWords(answer.likely), 'likely'),
          ])
    );
    carry();
  };

  const readMarking = async () => {
    const text = marking.value;
    const found = text === '' ? [] : (await toolsModule()).readMarking(text);
    const none = text !== '' && found.length === 0;
    markFields({marking: [marking]}, none ? 'marking' : null, markingSaid.id);
    markingSaid.replaceChildren(
      ...(none
        ? [
            message(
              `\u201c${text}\u201d is no marking read here: one is three or four digits ` +
                '(472, 4701), digits with R for the point (4R7, R47), 0 or 000, or an EIA-96 ' +
                'code of two digits and a letter (01C).',
              'rejected'
            ),
          ]
        : found.map((each) => message(`${each.kind}: ${valueWords(each)}`)))
    );
    shown.marking = found.length > 0 ? text : '';
    carry();
  };

  // One small drawing a code, with its series (where it is a stock value of one) and tolerance.
  const codeFigure = (code) => {
    const figure = element('figure', undefined, {class: 'code'});
    const series = code.series.length > 0 ? `${code.series.join(' and ')}: ` : '';
    figure.append(
      drawing(code.bands),
      element('figcaption', `${series}${code.bands.join(', ')} (\u00b1${code.tolerance}%)`)
    );
    return figure;
  };

  const markingWords = (what, texts) =>
    message(`${what}: ${texts.length > 0 ? texts.join(', ') : 'none'}.`);

  const showCodes = async () => {
    const text = entry.value;
    if (text === '') {
      markFields({entry: [entry]}, null, codesSaid.id);
      codesSaid.replaceChildren();
      shown.entry = '';
      carry();
      return;
    }
    const tool = await toolsModule();
    const bands = tool.bandsOf(text);
    const markings = tool.markingsOf(text);
    const errors = [
      ...new Set([bands.error, markings.error].filter((error) => error !== undefined)),
    ];
    markFields({entry: [entry]}, errors.length > 0 ? 'entry' : null, codesSaid.id);
    if (errors.length > 0) {
      codesSaid.replaceChildren(...errors.map((error) => message(error, 'rejected')));
    } else {
      const codes = element('div', undefined, {class: 'codes'});
      codes.append(...bands.codes.map(codeFigure));
      codesSaid.replaceChildren(
        message(
          bands.codes.length > 0
            ? `The colour codes of ${valueWords(bands)}:`
            : `No colour code for ${valueWords(bands)}: ${bands.reason}`
        ),
        codes,
        markingWords('Three digits', markings.three),
        markingWords('Four digits', markings.four),
        markingWords('EIA-96', markings.eia96)
      );
    }
    shown.entry = errors.length > 0 ? '' : text;
    carry();
  };

  // The dialogue's latest line that the module takes, found at the next frame among the lines
  // since the last (asked of the dialogue's own instance, as the Series panel asks it), and put
  // in the value's field once the panel shows.
  const decoder = new TextDecoder();
  let lines = []; // {tool, line} since the last frame
  let heard = null;
  let frame = null;
  const takeHeard = () => {
    if (heard === null || panel.hidden || document.activeElement === entry) {
      return;
    }
    entry.value = heard;
    heard = null;
    showCodes();
  };
  const lookAtLines = () => {
    frame = null;
    const taken = lines.findLast(({tool, line}) => tool.bandsOf(line).error === undefined);
    lines = [];
    if (taken !== undefined) {
      heard = taken.line;
      takeHeard();
    }
  };

  // The module is asked first when the panel shows, not as the page starts.
  let seen = false;
  const whenShown = () => {
    if (panel.hidden) {
      return;
    }
    if (!seen) {
      seen = true;
      readBands();
    }
    takeHeard();
  };
  new MutationObserver(whenShown).observe(panel, {attributeFilter: ['hidden']});

  form.addEventListener('change', () => {
    shown.bands = true;
    followCount();
    readBands();
  });
  const onSubmit = (place, answer) =>
    place.addEventListener('submit', (event) => {
      event.preventDefault();
      answer();
    });
  onSubmit(byId('marking-form'), readMarking);
  onSubmit(byId('codes-form'), showCodes);
  onSubmit(form, readBands);
  marking.addEventListener('change', readMarking);
  entry.addEventListener('change', showCodes);

  window.tavrimelWorkbench.tool('read', {
    heard: (tool, bytes) => {
      const line = decoder.decode(bytes);
      return () => {
        lines.push({tool, line});
        frame ??= window.requestAnimationFrame(lookAtLines);
      };
    },

    cleared: () => {
      if (frame !== null) {
        window.cancelAnimationFrame(frame);
        frame = null;
      }
      lines = [];
    },

    opened: (argument) => {
      const [bands, typedMarking = '', typedEntry = ''] = argument.split(';');
      const colours = bands.split(',');
      const counted = [...form.elements.count].find(
        (radio) => radio.value === String(colours.length)
      );
      if (counted && colours.every((colour) => names.includes(colour))) {
        shown.bands = true;
        counted.checked = true;
        colours.forEach((colour, index) => {
          form.elements[`band${index}`].value = colour;
        });
      }
      followCount();
      marking.value = typedMarking;
      entry.value = typedEntry;
      heard = null;
      readBands();
      readMarking();
      showCodes();
    },
  });

  followCount();
  whenShown();
})();
