// The workbench around the terminal: the tools as tabs with their own addresses, the Series panel
// (every series' answer to the latest entry, as the module gives it, in a table a screen reader
// reads as one), links that carry an entry, the help, the light and dark themes, the page's
// policy, and the layout at a phone's width and wider.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, describe, test} from 'node:test';

import {
  eventually,
  launchBrowser,
  nativePath,
  Pair,
  PageSide,
  withCheckedPage,
} from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const withPage = (options, body) => withCheckedPage(browser, options, body);

const enter = async (side, text) => {
  await side.keyboard.type(text);
  await side.keyboard.press('Enter');
  await side.settle();
};

// The native program's lines for entries piped in, trailing blanks left out.
const pipedTranscript = (entries) =>
  execFileSync(nativePath, {input: `${entries.join('\n')}\n\n`, encoding: 'utf8'})
    .split('\r\n')
    .map((line) => line.replace(/\s+$/u, ''))
    .filter((line) => line !== '');

// The table in the Series panel as text: its caption, its column headings, and each row's cells,
// the row's heading first; null when the panel has no table.
const seriesTable = (page) =>
  page.evaluate(() => {
    const table = document.querySelector('#series-panel table');
    if (!table) {
      return null;
    }
    const cells = (row) => [...row.cells].map((cell) => cell.textContent);
    return {
      caption: table.caption?.textContent ?? null,
      headings: cells(table.tHead.rows[0]),
      rows: [...table.tBodies[0].rows].map(cells),
    };
  });

const bandTexts = (page) => page.locator('#bands figure figcaption').allTextContents();

// The table's rows once they are those of the entry's answer (or gone, for an entry that has none).
const tableAfter = async (side, entry, holds) => {
  await enter(side, entry);
  return eventually(() => seriesTable(side.page), holds);
};

// What the module itself answers, from an instance of its own that runs no dialogue.
const moduleAnswers = (page, entry) =>
  page.evaluate(async (typed) => {
    window.moduleForTests ??= await window.tavrimelFactory({tavrimelHost: {}});
    return window.moduleForTests.seriesAnswers(typed);
  }, entry);

// The rows the panel must show for the module's answers: the series, its tolerance, the closest
// value, both neighbours with their deviations (or that the match is exact), and the window.
const rowsFor = (answers) =>
  answers.map((answer) => [
    `${answer.series} ±${answer.tolerance}%`,
    answer.closest,
    ...(answer.exact
      ? ['exact match']
      : [`${answer.lower} \u2212${answer.below}%`, `${answer.upper} +${answer.above}%`]),
    `${answer.low} to ${answer.high} \u03a9`,
  ]);

// A result line of the dialogue as a row of the table would say it.
const fromResultLine = (line) => {
  const match =
    /^Closest (E\d+) value = (\S+) +\((?:exact match|-([\d.]+)%=([^,]+),\+([\d.]+)%=([^)]+))\)$/u.exec(
      line
    );
  assert.ok(match, `a result line: ${line}`);
  const [, series, closest, below, lower, above, upper] = match;
  return below === undefined
    ? [series, closest, 'exact match']
    : [series, closest, `${lower} \u2212${below}%`, `${upper} +${above}%`];
};

describe('the workbench frame', () => {
  test('the terminal first, then the tools as tabs, each with its own address', async () => {
    await withPage({}, async (side) => {
      const {page} = side;
      assert.equal(
        await page.evaluate(() => {
          const console = document.getElementById('console');
          const tools = document.getElementById('workbench');
          return Boolean(console.compareDocumentPosition(tools) & Node.DOCUMENT_POSITION_FOLLOWING);
        }),
        true,
        'the terminal comes before the tools'
      );
      assert.equal(
        await page.evaluate(() =>
          document.activeElement?.classList.contains('xterm-helper-textarea')
        ),
        true,
        'the terminal has the focus'
      );

      const tablist = page.getByRole('tablist', {name: 'Tools'});
      assert.deepEqual(await tablist.getByRole('tab').allTextContents(), [
        'Series',
        'Pairs',
        'Divider',
        'Read a resistor',
        'Parts list',
        'Help',
      ]);
      const state = () =>
        page.evaluate(() => ({
          selected: [...document.querySelectorAll('[role="tab"]')]
            .filter((tab) => tab.getAttribute('aria-selected') === 'true')
            .map((tab) => tab.textContent),
          focused: document.activeElement?.textContent ?? null,
          shown: [...document.querySelectorAll('[role="tabpanel"]')]
            .filter((panel) => !panel.hidden)
            .map((panel) => panel.id),
          reachable: [...document.querySelectorAll('[role="tab"]')]
            .filter((tab) => tab.tabIndex === 0)
            .map((tab) => tab.textContent),
          address: window.location.hash,
        }));
      const series = {selected: ['Series'], shown: ['series-panel'], reachable: ['Series']};
      const help = {selected: ['Help'], shown: ['help-panel'], reachable: ['Help']};
      const pairs = {selected: ['Pairs'], shown: ['pair-panel'], reachable: ['Pairs']};
      const divider = {selected: ['Divider'], shown: ['divider-panel'], reachable: ['Divider']};
      const read = {
        selected: ['Read a resistor'],
        shown: ['read-panel'],
        reachable: ['Read a resistor'],
      };
      const list = {selected: ['Parts list'], shown: ['list-panel'], reachable: ['Parts list']};
      const {address: _, focused: __, ...first} = await state();
      assert.deepEqual(first, series, 'the Series tab first');
      assert.equal(await page.getByRole('tabpanel', {name: 'Series'}).isVisible(), true);

      // The keys of the tabs pattern, each step's tab focused and chosen, its panel shown.
      await page.getByRole('tab', {name: 'Series'}).focus();
      const steps = [
        {key: 'ArrowRight', then: pairs, address: '#pair'},
        {key: 'ArrowRight', then: divider, address: '#divider'},
        {key: 'ArrowRight', then: read, address: '#read'},
        {key: 'ArrowRight', then: list, address: '#list'},
        {key: 'ArrowRight', then: help, address: '#help'},
        {key: 'ArrowRight', then: series, address: '#series'},
        {key: 'ArrowLeft', then: help, address: '#help'},
        {key: 'Home', then: series, address: '#series'},
        {key: 'End', then: help, address: '#help'},
      ];
      for (const {key, then, address} of steps) {
        await page.keyboard.press(key);
        assert.deepEqual(await state(), {...then, focused: then.selected[0], address}, key);
      }
      // From the chosen tab, Tab goes into its panel, not to the other tab.
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'help-panel');
      await page.getByRole('tab', {name: 'Series'}).click();
      assert.equal((await state()).address, '#series');
      assert.equal(await page.getByRole('tabpanel', {name: 'Help'}).isVisible(), false);
    });

    // Each address opens its tab; one the page does not know, the first.
    for (const [hash, shown] of [
      ['#help', 'help-panel'],
      ['#series', 'series-panel'],
      ['#pair', 'pair-panel'],
      ['#divider', 'divider-panel'],
      ['#read', 'read-panel'],
      ['#list', 'list-panel'],
      ['#nothing', 'series-panel'],
      ['#help=4.8k', 'help-panel'],
    ]) {
      await withPage({hash}, async (side) => {
        const panels = await side.page.evaluate(() =>
          [...document.querySelectorAll('[role="tabpanel"]')]
            .filter((panel) => !panel.hidden)
            .map((panel) => panel.id)
        );
        assert.deepEqual(panels, [shown], hash);
        const {rows} = await side.screen();
        assert.equal(rows[rows.length - 1], 'Desired value:', `${hash}: nothing typed`);
      });
    }
  });

  test('the Help tab holds the help written for it, web/help.html', async () => {
    const fragment = readFileSync(join(root, 'web/help.html'), 'utf8');
    // The address of a place in the help opens the Help tab there.
    const places = [...fragment.matchAll(/\sid="([^"]+)"/gu)].map((match) => match[1]);
    assert.ok(places.length > 0, 'the help has places to link to');
    for (const place of places) {
      await withPage({hash: `#${place}`}, async (side) => {
        assert.equal(
          await side.page.getByRole('tabpanel', {name: 'Help'}).isVisible(),
          true,
          place
        );
        assert.equal(await side.page.locator(`[id="${place}"]`).isVisible(), true, place);
      });
    }
    await withPage({hash: '#help'}, async (side) => {
      const {inPanel, written, scripts} = await side.page.evaluate((html) => {
        const words = (text) => text.replace(/\s+/gu, ' ').trim();
        const template = document.createElement('template');
        template.innerHTML = html;
        const panel = document.getElementById('help-panel');
        return {
          inPanel: words(panel.textContent),
          written: words(template.content.textContent),
          scripts: panel.querySelectorAll('script, style').length,
        };
      }, fragment);
      assert.ok(written.length > 0);
      assert.equal(inPanel, written);
      assert.equal(scripts, 0);
    });
  });

  test('the page is not assembled with a help that brings scripts or styles', () => {
    const directory = mkdtempSync(join(tmpdir(), 'tavrimel-help-'));
    try {
      const module = join(directory, 'module.js');
      writeFileSync(module, 'export default () => {};\n');
      const assemble = (help) => {
        const file = join(directory, 'help.html');
        writeFileSync(file, help);
        return spawnSync(
          'node',
          [
            join(root, 'web/assemble.mjs'),
            '--module',
            module,
            '--out',
            join(directory, 'page.html'),
            '--help',
            file,
          ],
          {encoding: 'utf8'}
        );
      };
      assert.equal(assemble('<h2>Help</h2><p>Plain <a href="#series">words</a>.</p>').status, 0);
      for (const help of [
        '<p>x</p><script>alert(1)</script>',
        '<p onclick="alert(1)">x</p>',
        '<style>p {}</style>',
        '<p style="color: red">x</p>',
        '<a href="javascript:alert(1)">x</a>',
        '<h1>Help</h1>',
        '<!-- tavrimel:scripts -->',
        '<SCRIPT src="x.js"></SCRIPT>',
      ]) {
        const {status, stderr} = assemble(help);
        assert.equal(status, 1, help);
        assert.match(stderr, /the page does not take/u, help);
      }
    } finally {
      rmSync(directory, {recursive: true, force: true});
    }
  });

  test("the page's policy lets no text be run as a script, and the page needs none", async () => {
    const side = await PageSide.open(browser);
    try {
      // Opened again with a listener for what the policy refuses in place before any script.
      await side.page.addInitScript(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation', (event) =>
          window.violations.push(event.violatedDirective)
        );
      });
      await side.page.reload();
      await side.settle();
      const policy = await side.page.getAttribute(
        'meta[http-equiv="Content-Security-Policy"]',
        'content'
      );
      assert.doesNotMatch(policy, /'unsafe-eval'/u);
      assert.match(policy, /script-src [^;]*'wasm-unsafe-eval'/u);
      await enter(side, '4.8k');
      await enter(side, 'abc');
      await enter(side, '');
      await side.page.locator('#restart').click();
      await side.settle();
      await enter(side, '220');
      await eventually(
        () => seriesTable(side.page),
        (table) => table?.rows.length === 7
      );
      assert.deepEqual(await side.page.evaluate(() => window.violations), []);
      assert.deepEqual(side.errors, []);
      assert.deepEqual(side.refused, []);
    } finally {
      await side.close();
    }
  });
});

describe('the Series panel', () => {
  // Entries of every kind of answer: neighbours in both series, an exact match in one series and
  // in all, the range's ends, a suffix with blanks around, and the rejections.
  const entries = [
    '4.8k',
    '220',
    'abc',
    '0.1',
    '0.05',
    '1k',
    '100M',
    '101M',
    '  2.2m ',
    '999.9999',
    '8.64k',
    '0.23',
  ];

  test('a table of every series for each answer, as the module gives it; none for a rejection', async () => {
    const transcript = pipedTranscript(entries);
    await withPage({}, async (side) => {
      for (const entry of entries) {
        const answers = await moduleAnswers(side.page, entry);
        const at = transcript.indexOf(`Desired value: ${entry}`.replace(/\s+$/u, ''));
        const lines = transcript.slice(at + 1, at + 3).filter((line) => line.startsWith('Closest'));
        assert.equal(answers.length, lines.length === 2 ? 7 : 0, `${entry}: ${lines}`);
        const table = await tableAfter(
          side,
          entry,
          (shown) => JSON.stringify(shown?.rows ?? []) === JSON.stringify(rowsFor(answers))
        );
        if (answers.length === 0) {
          assert.equal(table, null, `"${entry}" has no answer: no table`);
          assert.deepEqual(await bandTexts(side.page), [], `"${entry}": no bands`);
          continue;
        }
        assert.deepEqual(table.rows, rowsFor(answers), `"${entry}": the module's answers`);
        assert.equal(table.caption, `The closest value to \u201c${entry}\u201d in each series`);
        assert.deepEqual(table.headings, [
          'Series',
          'Closest',
          'Below',
          'Above',
          '\u00b1 tolerance',
        ]);
        assert.deepEqual(
          table.rows.map((row) => row[0].split(' ')[0]),
          ['E3', 'E6', 'E12', 'E24', 'E48', 'E96', 'E192']
        );
        // The E96 and E24 rows say what the dialogue's lines say.
        for (const line of lines) {
          const [series, ...said] = fromResultLine(line);
          const row = table.rows.find((each) => each[0].startsWith(`${series} `));
          assert.deepEqual(row.slice(1, row.length - 1), said, `"${entry}": ${line}`);
        }
        // A screen reader gets a table named by its caption, with headings for both axes.
        const named = side.page.getByRole('table', {name: table.caption});
        assert.equal(await named.count(), 1);
        assert.equal(await named.getByRole('columnheader').count(), 5);
        assert.deepEqual(
          await named.getByRole('rowheader').allTextContents(),
          table.rows.map((row) => row[0])
        );
      }
    });
  });

  test('the closest value and its window in every series, worked out by hand', async () => {
    // 4.8k lies between these neighbours in each series; the closest value is the nearer, and
    // its window the value less and plus the series' tolerance.
    const expected = [
      ['E3 ±20%', '4.7K', '3760 to 5640 Ω'],
      ['E6 ±20%', '4.7K', '3760 to 5640 Ω'],
      ['E12 ±10%', '4.7K', '4230 to 5170 Ω'],
      ['E24 ±5%', '4.7K', '4465 to 4935 Ω'],
      ['E48 ±2%', '4.87K', '4772.6 to 4967.4 Ω'],
      ['E96 ±1%', '4.75K', '4702.5 to 4797.5 Ω'],
      ['E192 ±0.5%', '4.81K', '4785.95 to 4834.05 Ω'],
    ];
    await withPage({}, async (side) => {
      const table = await tableAfter(side, '4.8k', (shown) => shown?.rows.length === 7);
      assert.deepEqual(
        table.rows.map((row) => [row[0], row[1], row[row.length - 1]]),
        expected
      );
      // Both neighbours, each before its deviation.
      assert.deepEqual(
        table.rows.map((row) => row.slice(2, 4).map((cell) => cell.split(' ')[0])),
        [
          ['4.7K', '10K'],
          ['4.7K', '6.8K'],
          ['4.7K', '5.6K'],
          ['4.7K', '5.1K'],
          ['4.64K', '4.87K'],
          ['4.75K', '4.87K'],
          ['4.75K', '4.81K'],
        ]
      );
    });
  });

  test('the line that ends a dialogue keeps the table; a new dialogue starts with none', async () => {
    await withPage({}, async (side) => {
      const answered = await tableAfter(side, '220', (shown) => shown?.rows.length === 7);
      assert.equal(answered?.rows.length, 7, "the answer's table");
      await enter(side, '');
      assert.equal(await side.page.evaluate(() => window.tavrimelPage.running()), false);
      assert.deepEqual(await seriesTable(side.page), answered, 'the empty entry keeps it');
      await side.page.locator('#restart').click();
      await side.settle();
      assert.equal(await seriesTable(side.page), null, 'a new dialogue');
      await tableAfter(side, '220', (shown) => shown?.rows.length === 7);
      await side.keyboard.type('4.8');
      await side.keyboard.press('Control+c');
      await side.settle();
      assert.deepEqual(await seriesTable(side.page), answered, 'Ctrl-C keeps it too');
    });
  });
});

describe('links to an answer', () => {
  // What a page shows of an answer: the terminal's rows, the table and the bands.
  const shown = async (side) => ({
    rows: (await side.screen()).rows,
    table: await seriesTable(side.page),
    bands: await bandTexts(side.page),
  });
  const address = (side) => side.page.evaluate(() => window.location.hash);

  test('the address carries the latest answer, and opened elsewhere shows the same', async () => {
    const cases = [
      {entry: '4.8k', hash: '#series=4.8k'},
      {entry: 'abc', hash: '#series'},
      {entry: '  2.2m ', hash: '#series=%20%202.2m%20'},
      {entry: '101M', hash: '#series'},
      {entry: '100M', hash: '#series=100M'},
    ];
    const side = await PageSide.open(browser);
    try {
      const steps = await side.page.evaluate(() => window.history.length);
      for (const {entry, hash} of cases) {
        await enter(side, entry);
        assert.equal(
          await eventually(
            () => address(side),
            (now) => now === hash
          ),
          hash,
          entry
        );
        if (hash === '#series') {
          continue;
        }
        const here = await shown(side);
        assert.equal(here.table?.rows.length, 7, entry);
        assert.equal(here.bands.length, 2, entry);
        await withPage({hash}, async (elsewhere) => {
          const there = await eventually(
            () => shown(elsewhere),
            (what) => what.table !== null && what.bands.length === 2
          );
          assert.deepEqual(there.table, here.table, `${hash}: the same rows`);
          assert.deepEqual(there.bands, here.bands, `${hash}: the same bands`);
          // The same answer in the terminal: the banner, the entry, its two lines, the prompt.
          assert.deepEqual(there.rows, pipedTranscript([entry]));
          assert.equal(await address(elsewhere), hash);
        });
      }
      // Another tab's address; back on the Series tab, the answer's again.
      await side.page.getByRole('tab', {name: 'Help'}).click();
      assert.equal(await address(side), '#help');
      await side.page.getByRole('tab', {name: 'Series'}).click();
      assert.equal(await address(side), '#series=100M');
      assert.equal(
        await side.page.evaluate(() => window.history.length),
        steps,
        'the address changed in place, with no step in the history'
      );
      assert.deepEqual(side.errors, []);
    } finally {
      await side.close();
    }
  });

  test("a link's entry is typed as one line without control characters, never as an end", async () => {
    const cases = [
      {hash: '#series=2%0D20', line: '220'},
      {hash: '#series=4.%1B%5BD7k%0A', line: '4.[D7k'},
      {hash: '#series=%094.7k%7F', line: '4.7k'},
      {hash: '#series=%E2%84%A6', line: '\u2126'},
      {hash: '#series=', line: null},
      {hash: '#series=%20%0D%0A%20', line: null},
      {hash: '#series=%E0%A4%A', line: null},
    ];
    for (const {hash, line} of cases) {
      await withPage({hash}, async (side) => {
        const {rows} = await side.screen();
        assert.equal(await side.page.evaluate(() => window.tavrimelPage.running()), true, hash);
        // The banner and the prompt, then the line's answer and the next prompt, if any; the
        // piped transcript ends with the prompt its closing empty entry answers.
        assert.deepEqual(rows, pipedTranscript(line === null ? [] : [line]), hash);
      });
    }
  });

  test('a link opened on a running page types its entry there, or in a new dialogue', async () => {
    await withPage({}, async (side) => {
      await enter(side, '4.8k');
      // What is half typed, and a history search under way, give way to the link's entry.
      await side.keyboard.type('12');
      await side.keyboard.press('Control+r');
      await side.keyboard.type('4.');
      await side.settle();
      await side.page.evaluate(() => {
        window.location.hash = '#series=220';
      });
      const table = await eventually(
        () => seriesTable(side.page),
        (shown) => shown?.caption.includes('220')
      );
      assert.equal(table.rows[3][2], 'exact match', 'E24 220');
      await side.settle();
      const {rows: answered} = await side.screen();
      assert.deepEqual(answered.slice(-4), pipedTranscript(['220']).slice(4));
      await enter(side, '');
      assert.equal(await side.page.evaluate(() => window.tavrimelPage.running()), false);
      await side.page.evaluate(() => {
        window.location.hash = '#series=1.5M';
      });
      await eventually(
        () => seriesTable(side.page),
        (shown) => shown?.caption.includes('1.5M')
      );
      await side.settle();
      const {rows} = await side.screen();
      assert.deepEqual(rows.slice(-4), pipedTranscript(['1.5M']).slice(4));
      assert.equal(await side.page.evaluate(() => window.tavrimelPage.running()), true);
    });
  });
});

describe('light and dark', () => {
  // The relative luminance of a CSS colour "rgb(r, g, b)", and the contrast of two.
  const luminance = (colour) => {
    const [r, g, b] = colour
      .match(/\d+(\.\d+)?/gu)
      .slice(0, 3)
      .map((part) => {
        const value = Number(part) / 255;
        return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
      });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const colours = (page) =>
    page.evaluate(() => {
      const css = (element, property) =>
        window.getComputedStyle(element).getPropertyValue(property);
      const probe = document.createElement('span');
      document.body.append(probe);
      const asRgb = (value) => {
        probe.style.color = value;
        return css(probe, 'color');
      };
      const {theme} = window.tavrimelPage.terminal.options;
      const result = {
        page: css(document.body, 'background-color'),
        text: css(document.body, 'color'),
        muted: css(document.querySelector('header p'), 'color'),
        terminal: asRgb(theme.background),
        terminalText: asRgb(theme.foreground),
        pageWords: asRgb(theme.yellow),
        terminalBox: css(document.getElementById('terminal'), 'background-color'),
      };
      probe.remove();
      return result;
    });

  test("the page and its terminal follow the system's preference, readable in both", async () => {
    await withPage({colorScheme: 'light'}, async (side) => {
      const seen = {};
      for (const scheme of ['light', 'dark', 'light']) {
        await side.page.emulateMedia({colorScheme: scheme});
        // The terminal hears of the change after the page's style has it.
        const now = await eventually(
          () => colours(side.page),
          (shown) => shown.terminal === shown.terminalBox
        );
        seen[scheme] = now;
        const dark = scheme === 'dark';
        assert.equal(luminance(now.page) < 0.2, dark, `${scheme}: the page ${now.page}`);
        assert.equal(
          luminance(now.terminal) < 0.2,
          dark,
          `${scheme}: the terminal ${now.terminal}`
        );
        assert.equal(now.terminalBox, now.terminal, `${scheme}: the terminal's box`);
        for (const [what, colour, on] of [
          ['text', now.text, now.page],
          ['muted', now.muted, now.page],
          ['terminal', now.terminalText, now.terminal],
          ['page words', now.pageWords, now.terminal],
        ]) {
          assert.ok(contrast(colour, on) >= 4.5, `${scheme}: ${what} ${colour} on ${on}`);
        }
      }
      assert.notEqual(seen.light.page, seen.dark.page);
    });
  });
});

describe('the layout at each width', () => {
  // The widest line the dialogue writes: an answer with both neighbours of five characters.
  const widest = 'Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)';

  test('at 360 CSS px no line the dialogue writes wraps; text of 10 px at least; zoom works', async () => {
    const pair = await Pair.open(browser, {width: 360, height: 640});
    try {
      const {columns} = await pair.page.size();
      assert.ok(columns >= widest.length, `${columns} columns on a 360 px screen`);
      const {page} = pair.page;
      const fontSize = await page.evaluate(() =>
        Number.parseFloat(
          window.getComputedStyle(document.querySelector('#terminal .xterm-rows')).fontSize
        )
      );
      assert.ok(fontSize >= 10, `the terminal's text is ${fontSize} px`);
      const viewport = await page.getAttribute('meta[name="viewport"]', 'content');
      assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/u, viewport);

      const entries = ['4.8k', '100M', '0.1', '  2.2m ', 'abc', '101M', '0.23', '8.64k'];
      for (const entry of entries) {
        await pair.keys(async (keyboard) => {
          await keyboard.type(entry);
          await keyboard.press('Enter');
        });
      }
      const screens = await pair.screens();
      assert.deepEqual(screens.page, screens.native, 'the same screen as the native program');
      const rows = await pair.page.allRows();
      for (const line of pipedTranscript(entries)) {
        assert.ok(rows.includes(line), `"${line}" has a row of its own`);
      }
      assert.equal(
        await page.evaluate(() => {
          const buffer = window.tavrimelPage.terminal.buffer.active;
          return Array.from(
            {length: buffer.length},
            (_, row) => buffer.getLine(row).isWrapped
          ).some(Boolean);
        }),
        false,
        'no row continues the one above'
      );
    } finally {
      await pair.close();
    }
  });

  // Where each part of the page is, in CSS px of the viewport, and how far the page scrolls.
  const layout = (page) =>
    page.evaluate(() => {
      const box = (element) => {
        const {top, bottom, left, right} = element.getBoundingClientRect();
        return {top, bottom, left, right};
      };
      const table = document.querySelector('#series-panel table');
      const figures = [...document.querySelectorAll('#bands figure')];
      return {
        viewport: {width: window.innerWidth, height: window.innerHeight},
        scrolled: {x: window.scrollX, y: window.scrollY},
        pageWidth: document.documentElement.scrollWidth,
        terminal: box(document.getElementById('terminal')),
        console: box(document.getElementById('console')),
        tools: box(document.getElementById('workbench')),
        table: table ? box(table) : null,
        bands: figures.length > 0 ? figures.map(box) : null,
        columns: window.tavrimelPage.terminal.cols,
      };
    });

  test('on a phone the tools stack below the terminal, and an answer is in view at once', async () => {
    for (const {width, height} of [
      {width: 360, height: 640},
      {width: 412, height: 732},
    ]) {
      await withPage({width, height}, async (side) => {
        for (const entry of ['4.8k', '100M', '0.1', '220', '1.5M']) {
          await enter(side, entry);
          await eventually(
            () => layout(side.page),
            (now) => now.table !== null && now.bands?.length === 2
          );
          const now = await layout(side.page);
          const what = `${width}×${height}, after ${entry}`;
          assert.ok(now.pageWidth <= now.viewport.width, `${what}: no sideways scrolling`);
          assert.ok(now.tools.top >= now.console.bottom, `${what}: the tools below the terminal`);
          assert.deepEqual(now.scrolled, {x: 0, y: 0}, `${what}: the page has not scrolled`);
          for (const [part, bottom] of [
            ['the table', now.table.bottom],
            ...now.bands.map((band, index) => [`band ${index}`, band.bottom]),
          ]) {
            assert.ok(bottom <= now.viewport.height, `${what}: ${part} in view (${bottom})`);
          }
          assert.ok(now.table.right <= now.viewport.width, `${what}: the table's width`);
        }
        // The help too fits the width, its examples scrolling within their own box.
        await side.page.getByRole('tab', {name: 'Help'}).click();
        const help = await layout(side.page);
        assert.ok(help.pageWidth <= help.viewport.width, `${width} px: the help's width`);
      });
    }
  });

  test("at every width from a phone's up the answers fit, the tools beside from 60 rem", async () => {
    for (const width of [360, 480, 600, 768, 959, 961, 1280, 1920]) {
      await withPage({width, height: 800}, async (side) => {
        await enter(side, '4.8k');
        const now = await eventually(
          () => layout(side.page),
          (shown) => shown.table !== null
        );
        assert.ok(now.columns >= widest.length, `${width} px: ${now.columns} columns`);
        assert.ok(now.pageWidth <= width, `${width} px: no sideways scrolling`);
        const beside = now.tools.left >= now.terminal.right;
        assert.equal(beside, width > 960, `${width} px: the tools ${beside ? 'beside' : 'below'}`);
        const {rows} = await side.screen();
        assert.ok(rows.includes(widest), `${width} px: the answer on a row of its own`);
      });
    }
  });
});
