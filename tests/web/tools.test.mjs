// The Pairs and Divider panels: what is typed into their fields, the table of the best five as
// the module's pairs and divider give it, the drawing of the chosen row and its text, an entry
// the module rejects, their addresses, the keyboard alone, on a desktop and on a phone (360 px).
// The terminal beside them is never typed into by them.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {
  checkedPagesOfOneBrowser,
  eventually,
  fromModule,
  untouched,
  viewports,
} from './harness.mjs';

const withPage = checkedPagesOfOneBrowser();

// A panel's result as text: what its live region says, its table (caption, headings, each row's
// cells after the choice of the row to draw, and which row is chosen), and its drawing's name.
const result = (page, panel) =>
  page.evaluate((id) => {
    const place = document.getElementById(id);
    const said = [...place.querySelectorAll('[role="status"] p')].map((each) => each.textContent);
    const table = place.querySelector('table');
    const drawing = place.querySelector('svg[role="img"]');
    return {
      said,
      caption: table?.caption.textContent ?? null,
      headings: table ? [...table.tHead.rows[0].cells].map((cell) => cell.textContent) : null,
      rows: table
        ? [...table.tBodies[0].rows].map((row) =>
            [...row.cells].slice(1).map((cell) => cell.textContent)
          )
        : null,
      chosen: table
        ? [...table.querySelectorAll('input[type="radio"]')].findIndex((radio) => radio.checked)
        : null,
      drawing: drawing?.querySelector('title')?.textContent ?? null,
    };
  }, `${panel}-result`);

const resultAfter = (side, panel, holds) => eventually(() => result(side.page, panel), holds);

// What the rows must say for the module's answers.
const joined = {series: '+', parallel: '\u2225'};
const pairRows = (answer, kind) =>
  answer.pairs.map((pair) => [
    `${pair.aText} ${joined[kind]} ${pair.bText}`,
    `${pair.value} \u03a9`,
    `${pair.error}%`,
  ]);
const pairWords = (pair, kind) =>
  `${pair.aText} and ${pair.bText} in ${kind} make ${pair.value} \u03a9 (${pair.error}%)`;
const dividerRows = (answer, ratio = false) =>
  answer.dividers.map((row) => [
    row.r1Text,
    row.r2Text,
    ratio ? row.vout : `${row.vout} V`,
    `${row.error}%`,
  ]);
// An answer the module refused: its message, and the field it names.
const refused = (answer) => answer.pairs === undefined && answer.dividers === undefined;

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The panel on view: its fields by their labels, as a screen reader names them.
const tools = (page) => page.locator('[role="tabpanel"]:not([hidden])');

// Where the page scrolls sideways, and whether the panel's table fits the width.
const fits = (page, panel) =>
  page.evaluate((id) => {
    const table = document.querySelector(`#${id}-result table`);
    const drawing = document.querySelector(`#${id}-result svg`);
    return {
      pageWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      tableRight: table?.getBoundingClientRect().right ?? 0,
      drawingRight: drawing?.getBoundingClientRect().right ?? 0,
    };
  }, panel);

const assertFits = async (page, panel, what) => {
  const now = await fits(page, panel);
  assert.ok(now.pageWidth <= now.width, `${what}: no sideways scrolling (${now.pageWidth})`);
  assert.ok(now.tableRight <= now.width, `${what}: the table within the width`);
  assert.ok(now.drawingRight <= now.width, `${what}: the drawing within the width`);
};

describe('the Pairs panel', () => {
  for (const [where, viewport] of viewports) {
    test(`typed in, the best five as the module gives them, and their drawing (${where})`, async () => {
      await withPage({...viewport, hash: '#pair'}, async (side) => {
        const {page} = side;
        // The form's fields by their labels, as a screen reader names them.
        const target = tools(page).getByLabel('Resistance to make');
        await target.click();
        await side.keyboard.type('4.8k');
        await side.keyboard.press('Enter');
        const expected = await fromModule(page, 'pairs', '4.8k', 'E24', 'series', 5);
        const shown = await resultAfter(side, 'pair', (now) => now.rows !== null);
        assert.deepEqual(shown.rows, pairRows(expected, 'series'));
        assert.equal(shown.rows.length, 5, 'the best five');
        assert.equal(expected.used, '4800', 'the value used');
        assert.equal(shown.caption, 'The best pairs in series for 4800 \u03a9 from E24');
        assert.deepEqual(shown.headings, ['Draw', 'Pair', 'Makes', 'Error']);
        assert.deepEqual(
          expected.closest.map((each) => each.series),
          ['E24']
        );
        assert.equal(
          shown.said[0],
          `The closest single value of E24: ${expected.closest[0].closest}.`
        );
        const [first] = expected.pairs;
        assert.equal(shown.chosen, 0, 'the best row drawn first');
        assert.equal(shown.drawing, pairWords(first, 'series'));
        assert.equal(await page.getByRole('img', {name: shown.drawing}).count(), 1);
        assert.equal(await page.getByRole('table', {name: shown.caption}).count(), 1);
        await assertFits(page, 'pair', `${where}, series`);

        // Parallel, from the list of values in a drawer.
        await tools(page).getByLabel('parallel').check();
        await tools(page).getByLabel('From the set').selectOption('mine');
        await tools(page).getByLabel('My values, one a line').fill('2.2k\n4.7k\n\n10k\n');
        await page.getByRole('button', {name: 'Find pairs'}).click();
        const drawer = await fromModule(
          page,
          'pairs',
          '4.8k',
          ['2.2k', '4.7k', '10k'],
          'parallel',
          5
        );
        const parallel = await resultAfter(side, 'pair', (now) =>
          same(now.rows, pairRows(drawer, 'parallel'))
        );
        assert.deepEqual(parallel.rows, pairRows(drawer, 'parallel'));
        assert.equal(
          parallel.caption,
          'The best pairs in parallel for 4800 \u03a9 from your values'
        );
        assert.match(parallel.drawing, / in parallel make /u);
        await assertFits(page, 'pair', `${where}, parallel`);
        await untouched(side, where);
      });
    });
  }

  test('the drawn row chosen by the keyboard alone; another set answers at once', async () => {
    await withPage({hash: '#pair'}, async (side) => {
      const {page} = side;
      // From the tab: into the panel, then its first field.
      await page.getByRole('tab', {name: 'Pairs'}).focus();
      await side.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'pair-panel');
      await side.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'pair-target');
      await side.keyboard.type('957');
      await side.keyboard.press('Enter');
      const expected = await fromModule(page, 'pairs', '957', 'E24', 'series', 5);
      await resultAfter(side, 'pair', (now) => same(now.rows, pairRows(expected, 'series')));
      await page.locator('#pair-result input[type="radio"]').first().focus();
      await side.keyboard.press('ArrowDown');
      await side.keyboard.press('ArrowDown');
      const third = expected.pairs[2];
      const drawn = await result(page, 'pair');
      assert.equal(drawn.chosen, 2);
      assert.equal(drawn.drawing, pairWords(third, 'series'));
      // Another set: the select answers again for the same target.
      await tools(page).getByLabel('From the set').selectOption('E96');
      const e96 = await fromModule(page, 'pairs', '957', 'E96', 'series', 5);
      const again = await resultAfter(side, 'pair', (now) =>
        same(now.rows, pairRows(e96, 'series'))
      );
      assert.deepEqual(again.rows, pairRows(e96, 'series'));
      assert.equal(again.chosen, 0);
    });
  });

  test("a stock value says so; an entry the dialogue rejects gets the module's message", async () => {
    await withPage({hash: '#pair'}, async (side) => {
      const {page} = side;
      const target = tools(page).getByLabel('Resistance to make');
      await target.fill('2.7k');
      await target.press('Enter');
      const stock = await fromModule(page, 'pairs', '2.7k', 'E24', 'series', 5);
      assert.equal(stock.stock, true, '2.7k is an E24 value');
      const shown = await resultAfter(side, 'pair', (now) =>
        same(now.rows, pairRows(stock, 'series'))
      );
      assert.equal(shown.said[1], `${stock.used} is itself a value of E24.`);
      // Worked by hand: 300 + 2.4K, 1.1K + 1.6K, 1.2K + 1.5K are exact, the smaller a first.
      assert.deepEqual(shown.rows.slice(0, 3), [
        ['300 + 2.4K', '2700 \u03a9', '0%'],
        ['1.1K + 1.6K', '2700 \u03a9', '0%'],
        ['1.2K + 1.5K', '2700 \u03a9', '0%'],
      ]);

      for (const entry of ['abc', '', '101M', '1.23456789012345k']) {
        await target.fill(entry);
        await target.press('Enter');
        const rejected = await fromModule(page, 'pairs', entry, 'E24', 'series', 5);
        assert.ok(refused(rejected), `"${entry}" is rejected`);
        assert.equal(rejected.field, 'target');
        const now = await resultAfter(side, 'pair', (each) => same(each.said, [rejected.error]));
        assert.deepEqual(now.said, [rejected.error], `"${entry}": the module's words`);
        assert.equal(await target.getAttribute('aria-invalid'), 'true', `"${entry}": marked`);
        assert.equal(now.rows, null, `"${entry}": no table`);
        assert.equal(now.drawing, null, `"${entry}": no drawing`);
      }
      // A line of the user's values the module rejects is named by its line in the text area,
      // the blank line before it counted.
      await tools(page).getByLabel('From the set').selectOption('mine');
      await tools(page).getByLabel('My values, one a line').fill('2.2k\n\nabc');
      await target.fill('4.8k');
      await target.press('Enter');
      const listed = await fromModule(page, 'pairs', '4.8k', ['2.2k', '', 'abc'], 'series', 5);
      assert.match(listed.error, /^Line 3: /u);
      const named = await resultAfter(side, 'pair', (each) => same(each.said, [listed.error]));
      assert.deepEqual(named.said, [listed.error]);
      await tools(page).getByLabel('From the set').selectOption('E24');
      // A good entry again: no field is marked.
      await target.fill('4.8k');
      await target.press('Enter');
      await resultAfter(side, 'pair', (now) => now.rows !== null);
      assert.equal(await target.getAttribute('aria-invalid'), null);
      await untouched(side, 'rejected entries');
    });
  });
});

describe('the Divider panel', () => {
  for (const [where, viewport] of viewports) {
    test(`Vin and Vout typed in, the best five, bounds and a ratio (${where})`, async () => {
      await withPage({...viewport, hash: '#divider'}, async (side) => {
        const {page} = side;
        await tools(page).getByLabel('Vin, volts').click();
        await side.keyboard.type('12');
        await side.keyboard.press('Tab');
        await side.keyboard.type('5');
        await side.keyboard.press('Enter');
        const expected = await fromModule(page, 'divider', '12', '5', 'E24+E96', {}, 5);
        const shown = await resultAfter(side, 'divider', (now) => now.rows !== null);
        assert.deepEqual(shown.rows, dividerRows(expected));
        assert.equal(shown.rows.length, 5);
        assert.deepEqual(shown.headings, ['Draw', 'R1 (top)', 'R2 (bottom)', 'Vout', 'Error']);
        const [first] = expected.dividers;
        assert.equal(
          shown.drawing,
          `R1 ${first.r1Text} from Vin 12 V to Vout ${first.vout} V, ` +
            `R2 ${first.r2Text} from Vout to ground (${first.error}%)`
        );
        assert.equal(shown.caption, 'The best dividers for 12 V to 5 V from E24+E96');
        assert.equal(await page.getByRole('img', {name: shown.drawing}).count(), 1);
        await assertFits(page, 'divider', where);

        // Bounds on R1 + R2, from E96.
        await tools(page).getByLabel('From the set').selectOption('E96');
        await tools(page).getByLabel('at least').fill('10k');
        await tools(page).getByLabel('at most').fill('100k');
        await page.getByRole('button', {name: 'Find dividers'}).click();
        const bounded = await fromModule(
          page,
          'divider',
          '12',
          '5',
          'E96',
          {minTotal: '10k', maxTotal: '100k'},
          5
        );
        const within = await resultAfter(side, 'divider', (now) =>
          same(now.rows, dividerRows(bounded))
        );
        assert.deepEqual(within.rows, dividerRows(bounded));

        // A ratio instead of the two voltages.
        await tools(page).getByLabel('a ratio').check();
        assert.equal(await tools(page).getByLabel('Vin, volts').isVisible(), false);
        await tools(page).getByLabel('Ratio Vout/Vin, between 0 and 1').fill('0.25');
        await tools(page).getByLabel('Ratio Vout/Vin, between 0 and 1').press('Enter');
        const ratio = await fromModule(
          page,
          'divider',
          '',
          '0.25',
          'E96',
          {minTotal: '10k', maxTotal: '100k'},
          5
        );
        const byRatio = await resultAfter(side, 'divider', (now) =>
          same(now.rows, dividerRows(ratio, true))
        );
        assert.deepEqual(byRatio.rows, dividerRows(ratio, true));
        assert.match(byRatio.drawing, /^R1 .* from Vin to Vout .* Vin, R2 /u);
        assert.equal(byRatio.headings[3], 'Ratio');
        assert.deepEqual(ratio.used, {ratio: '0.25'});
        assert.equal(byRatio.caption, 'The best dividers for Vout/Vin 0.25 from E96');
        await assertFits(page, 'divider', `${where}, a ratio`);
        await untouched(side, where);
      });
    });
  }

  test('worked by hand: 3.3 V to 0.8 V from E24 within 10k to 100k; bounds none can meet', async () => {
    await withPage({hash: '#divider=3.3;0.8;E24'}, async (side) => {
      const {page} = side;
      await tools(page).getByLabel('at least').fill('10k');
      await tools(page).getByLabel('at most').fill('100k');
      await tools(page).getByRole('button', {name: 'Find dividers'}).click();
      // 75/24 is exact: 3.3 × 24 / 99 = 0.8.
      const shown = await resultAfter(side, 'divider', (now) => now.rows?.[0]?.[0] === '75K');
      assert.deepEqual(shown.rows[0], ['75K', '24K', '0.8 V', '0%']);
      assert.equal(
        shown.drawing,
        'R1 75K from Vin 3.3 V to Vout 0.8 V, R2 24K from Vout to ' + 'ground (0%)'
      );
      // No two E3 values add up to 1000 ohms.
      await tools(page).getByLabel('From the set').selectOption('E3');
      await tools(page).getByLabel('at least').fill('1000');
      await tools(page).getByLabel('at most').fill('1000');
      await tools(page).getByRole('button', {name: 'Find dividers'}).click();
      const none = await fromModule(
        page,
        'divider',
        '3.3',
        '0.8',
        'E3',
        {minTotal: '1000', maxTotal: '1000'},
        5
      );
      assert.deepEqual(none.dividers, []);
      const empty = await resultAfter(side, 'divider', (now) => now.rows === null);
      assert.deepEqual(empty.said, [
        'No two values of E3 for 3.3 V to 0.8 V are within the ' + 'bounds on R1 + R2.',
      ]);
      assert.equal(empty.drawing, null);
    });
  });

  test('entries the module rejects get its message, and no table', async () => {
    await withPage({hash: '#divider'}, async (side) => {
      const {page} = side;
      const cases = [
        ['5', '12', 'vout'],
        ['12', '12', 'vout'],
        ['abc', '5', 'vin'],
        ['12', '', 'vout'],
      ];
      for (const [vin, vout, field] of cases) {
        await tools(page).getByLabel('Vin, volts').fill(vin);
        await tools(page).getByLabel('Vout, volts').fill(vout);
        await tools(page).getByLabel('Vout, volts').press('Enter');
        const rejected = await fromModule(page, 'divider', vin, vout, 'E24+E96', {}, 5);
        assert.ok(refused(rejected), `${vin} to ${vout} is rejected`);
        assert.equal(rejected.field, field);
        const now = await resultAfter(side, 'divider', (each) => same(each.said, [rejected.error]));
        assert.deepEqual(now.said, [rejected.error], `${vin} to ${vout}: the module's words`);
        const named = {vin: 'Vin, volts', vout: 'Vout, volts'}[field];
        assert.equal(
          await tools(page).getByLabel(named).getAttribute('aria-invalid'),
          'true',
          named
        );
        assert.equal(now.rows, null);
        assert.equal(now.drawing, null);
      }
    });
  });
});

describe("the tools' addresses", () => {
  const address = (side) => side.page.evaluate(() => window.location.hash);

  test('a link fills the panel and answers there, never in the terminal', async () => {
    const cases = [
      {hash: '#pair=4.8k', panel: 'pair', call: ['pairs', '4.8k', 'E24', 'series', 5]},
      {
        hash: '#pair=4.8k;E96;parallel',
        panel: 'pair',
        call: ['pairs', '4.8k', 'E96', 'parallel', 5],
      },
      {hash: '#pair=4.8k%3BE192', panel: 'pair', call: ['pairs', '4.8k', 'E192', 'series', 5]},
      {hash: '#pair=1k;nothing;sideways', panel: 'pair', call: ['pairs', '1k', 'E24', 'series', 5]},
      // A field of one line holds no line breaks: the entry is what is left.
      {hash: '#pair=%0D4.8k%0A', panel: 'pair', call: ['pairs', '4.8k', 'E24', 'series', 5]},
      {hash: '#divider=12;5', panel: 'divider', call: ['divider', '12', '5', 'E24+E96', {}, 5]},
      {
        hash: '#divider=3.3;0.8;E24',
        panel: 'divider',
        call: ['divider', '3.3', '0.8', 'E24', {}, 5],
      },
    ];
    for (const {hash, panel, call} of cases) {
      await withPage({hash}, async (side) => {
        assert.equal(await side.page.locator(`#${panel}-panel`).isVisible(), true, hash);
        const expected = await fromModule(side.page, ...call);
        const rows = refused(expected)
          ? null
          : panel === 'pair'
            ? pairRows(expected, call[3])
            : dividerRows(expected);
        const shown = await resultAfter(
          side,
          panel,
          (now) => same(now.rows, rows) && now.said.length > 0
        );
        assert.deepEqual(shown.rows, rows, hash);
        if (refused(expected)) {
          assert.deepEqual(shown.said, [expected.error], hash);
        }
        await side.settle();
        await untouched(side, hash);
      });
    }
  });

  test('the address carries what is shown, with no step in the history', async () => {
    await withPage({hash: '#pair'}, async (side) => {
      const {page} = side;
      const steps = await page.evaluate(() => window.history.length);
      const target = tools(page).getByLabel('Resistance to make');
      await target.fill('4.8k');
      await target.press('Enter');
      assert.equal(
        await eventually(
          () => address(side),
          (now) => now === '#pair=4.8k%3BE24%3Bseries'
        ),
        '#pair=4.8k%3BE24%3Bseries'
      );
      await tools(page).getByLabel('From the set').selectOption('mine');
      await tools(page).getByLabel('My values, one a line').fill('2.2k\n4.7k');
      await page.getByRole('button', {name: 'Find pairs'}).click();
      assert.equal(
        await eventually(
          () => address(side),
          (now) => now === '#pair=4.8k%3B%3Bseries'
        ),
        '#pair=4.8k%3B%3Bseries',
        "one's own values stay off the address"
      );
      await page.getByRole('tab', {name: 'Divider'}).click();
      await tools(page).getByLabel('Vin, volts').fill('12');
      await tools(page).getByLabel('Vout, volts').fill('5');
      await tools(page).getByLabel('Vout, volts').press('Enter');
      assert.equal(
        await eventually(
          () => address(side),
          (now) => now.startsWith('#divider=')
        ),
        '#divider=12%3B5%3BE24%2BE96'
      );
      await page.getByRole('tab', {name: 'Pairs'}).click();
      assert.equal(await address(side), '#pair=4.8k%3B%3Bseries');
      assert.equal(await page.evaluate(() => window.history.length), steps);
    });
  });
});
