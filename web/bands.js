// The colour bands beside the terminal: a resistor body for each line of the module's
// colourBands text ("E96 4.75K: yellow, violet, green, brown, brown"), its bands in the order
// given, and the line itself as the caption, which is also what a screen reader reads. The rule
// that gives the colours is the tool's (web/host_contract.md); here they are only painted. The
// Read panel (web/read_panel.js) draws its bands with the same painter.

(() => {
  const svg = 'http://www.w3.org/2000/svg';

  // How each colour name looks on the screen.
  const paint = {
    pink: '#ff9fc4',
    silver: '#c4c8cc',
    gold: '#c9a227',
    black: '#000000',
    brown: '#7a3f12',
    red: '#d42020',
    orange: '#f07d00',
    yellow: '#f5d000',
    green: '#1f9a3a',
    blue: '#2457c8',
    violet: '#8e3fc0',
    grey: '#8a8a8a',
    white: '#ffffff',
  };

  // Where the bands sit on the body (x of each band's left edge, in the drawing's units): the
  // value's bands from the left lead, the tolerance's apart at the right, as they are printed.
  const bandWidth = 10;
  const valueBandsFrom = 52;
  const valueBandStep = 17;
  const toleranceAt = 142;

  const element = (name, attributes) => {
    const made = document.createElementNS(svg, name);
    for (const [key, value] of Object.entries(attributes)) {
      made.setAttribute(key, String(value));
    }
    return made;
  };

  // A resistor body with its bands from the left, the last one apart at the right where it is
  // the tolerance's, evenly spaced otherwise. Named by the text given (read instead of the
  // drawing), or hidden from screen readers where a caption beside it says all it shows.
  const drawing = (colours, {body = '#d8c39a', apart = false, name} = {}) => {
    const made = element(
      'svg',
      name === undefined
        ? {viewBox: '0 0 200 60', 'aria-hidden': 'true'}
        : {viewBox: '0 0 200 60', role: 'img'}
    );
    if (name !== undefined) {
      const title = element('title', {});
      title.textContent = name;
      made.append(title);
    }
    made.append(
      element('line', {x1: 0, y1: 30, x2: 200, y2: 30, stroke: '#9aa0a6', 'stroke-width': 4})
    );
    made.append(element('rect', {x: 36, y: 10, width: 128, height: 40, rx: 12, fill: body}));
    const step = colours.length > 1 ? (toleranceAt - valueBandsFrom) / (colours.length - 1) : 0;
    colours.forEach((colour, index) => {
      const last = index === colours.length - 1;
      const x = apart
        ? last
          ? toleranceAt
          : valueBandsFrom + index * valueBandStep
        : valueBandsFrom + index * step;
      made.append(
        element('rect', {
          x,
          y: 10,
          width: bandWidth,
          height: 40,
          fill: paint[colour] ?? 'none',
          stroke: '#333',
          'stroke-width': 0.5,
        })
      );
    });
    return made;
  };

  // One series' picture: a figure whose caption is the line, which a screen reader reads.
  const figureOf = (line) => {
    const [series] = line.split(' ', 1);
    const colours = line.slice(line.indexOf(': ') + 2).split(', ');
    const figure = document.createElement('figure');
    figure.dataset.series = series;
    // Metal film (1 %) is usually blue, carbon film (5 %) beige.
    const body = series === 'E96' ? '#7fa9cc' : '#d8c39a';
    const caption = document.createElement('figcaption');
    caption.textContent = line;
    figure.append(drawing(colours, {body, apart: true}), caption);
    return figure;
  };

  // Draws text's pictures in place, one figure a line; the empty text leaves the place empty.
  window.tavrimelDrawBands = (place, text) => {
    place.replaceChildren(...(text === '' ? [] : text.split('\n').map(figureOf)));
  };
  // For the Read panel: the colours the drawings paint, by name, and a drawing of any bands.
  window.tavrimelColours = {paint, drawing};
})();
