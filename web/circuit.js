// Small circuit drawings for the Pairs and Divider panels: two resistors in series, in parallel,
// or a divider between Vin and ground with Vout at its middle. Each is an SVG image named by the
// text given (its text alternative, which a screen reader reads instead of the drawing); the
// labels are the values as the module gives them. Lines and text take the page's text colour, so
// a drawing follows the light or dark theme.

(() => {
  const svgNamespace = 'http://www.w3.org/2000/svg';

  const shape = (name, attributes, text) => {
    const made = document.createElementNS(svgNamespace, name);
    for (const [key, value] of Object.entries(attributes)) {
      made.setAttribute(key, String(value));
    }
    if (text !== undefined) {
      made.textContent = text;
    }
    return made;
  };

  const wire = (points) =>
    shape('polyline', {
      points: points.map((point) => point.join(',')).join(' '),
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': 2,
    });
  const terminal = (x, y) =>
    shape('circle', {
      cx: x,
      cy: y,
      r: 4,
      fill: 'var(--background)',
      stroke: 'currentColor',
      'stroke-width': 2,
    });
  const label = (x, y, text, anchor = 'middle') =>
    shape('text', {x, y, 'text-anchor': anchor, 'font-size': 13, fill: 'currentColor'}, text);
  // A resistor as a box, across (from x, 48 wide) or upright (from y, 48 high).
  const across = (x, y) =>
    shape('rect', {
      x,
      y: y - 9,
      width: 48,
      height: 18,
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': 2,
    });
  const upright = (x, y) =>
    shape('rect', {
      x: x - 9,
      y,
      width: 18,
      height: 48,
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': 2,
    });

  const image = (width, height, description, parts) => {
    const svg = shape('svg', {viewBox: `0 0 ${width} ${height}`, role: 'img', class: 'circuit'});
    svg.append(shape('title', {}, description), ...parts);
    return svg;
  };

  // a and b one after the other between two terminals.
  const series = (a, b, description) =>
    image(240, 60, description, [
      wire([
        [10, 36],
        [46, 36],
      ]),
      across(46, 36),
      wire([
        [94, 36],
        [146, 36],
      ]),
      across(146, 36),
      wire([
        [194, 36],
        [230, 36],
      ]),
      terminal(10, 36),
      terminal(230, 36),
      label(70, 18, a),
      label(170, 18, b),
    ]);

  // a above b, side by side between two terminals.
  const parallel = (a, b, description) =>
    image(240, 110, description, [
      wire([
        [10, 55],
        [50, 55],
      ]),
      wire([
        [50, 30],
        [50, 85],
      ]),
      wire([
        [190, 30],
        [190, 85],
      ]),
      wire([
        [190, 55],
        [230, 55],
      ]),
      wire([
        [50, 30],
        [96, 30],
      ]),
      across(96, 30),
      wire([
        [144, 30],
        [190, 30],
      ]),
      wire([
        [50, 85],
        [96, 85],
      ]),
      across(96, 85),
      wire([
        [144, 85],
        [190, 85],
      ]),
      terminal(10, 55),
      terminal(230, 55),
      label(120, 14, a),
      label(120, 106, b),
    ]);

  // Vin at the top, r1, Vout at the middle, r2, ground at the bottom.
  const divider = ({r1, r2, vin, vout}, description) =>
    image(240, 200, description, [
      terminal(60, 12),
      wire([
        [60, 16],
        [60, 36],
      ]),
      upright(60, 36),
      wire([
        [60, 84],
        [60, 116],
      ]),
      upright(60, 116),
      wire([
        [60, 164],
        [60, 182],
      ]),
      wire([
        [44, 182],
        [76, 182],
      ]),
      wire([
        [50, 188],
        [70, 188],
      ]),
      wire([
        [56, 194],
        [64, 194],
      ]),
      wire([
        [60, 100],
        [120, 100],
      ]),
      terminal(124, 100),
      label(74, 17, vin, 'start'),
      label(136, 104, vout, 'start'),
      label(76, 64, r1, 'start'),
      label(76, 144, r2, 'start'),
    ]);

  window.tavrimelCircuit = {series, parallel, divider};
})();
