// The Read panel: colour bands chosen with the keyboard alone and both their readings, the likely
// one with its reason, in a live region; an SMD marking's readings, or the message for none; a
// value's colour codes and markings, or the module's message; its address; the dialogue's latest
// entry in its value field; on a desktop and on a phone (360 px). What the panel says is checked
// against what the module answers, and the known cases by hand. The terminal beside it is never
// typed into by it.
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
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The words the panel gives the module's answers.
const valueWords = (each) =>
  each.ohmsText === each.ohms ? `${each.ohms} \u03a9` : `${each.ohmsText} (${each.ohms} \u03a9)`;
const readingWords = (reading) => {
  if (!reading.valid) {
    return `Read ${reading.direction}: no value (${reading.reason}).`;
  }
  const tempco = reading.tempco === null ? '' : `, ${reading.tempco} ppm/K`;
  const series =
    reading.series.length > 0
      ? `a stock value of ${reading.series.join(', ')}`
      : 'not a stock value of any E series';
  return (
    `Read ${reading.direction}: ${valueWords(reading)} \u00b1${reading.tolerance}%${tempco}; ` +
    `${series}.`
  );
};
const likelyWords = ({reason}) => `Which way round: ${reason}`;
const bandsWords = (answer) => [...answer.readings.map(readingWords), likelyWords(answer.likely)];

// What a part of the panel says: the paragraphs of its live region.
const said = (page, id) => page.locator(`#${id} p`).allTextContents();
const saidAfter = (side, id, holds) => eventually(() => said(side.page, id), holds);

// The bands as chosen: the visible groups' legends and checked colours, and the drawing's name.
const bandsShown = (page) =>
  page.evaluate(() => ({
    groups: [...document.querySelectorAll('#read-bands fieldset:not([hidden])')].map((group) => [
      group.querySelector('legend').textContent,
      group.querySelector('input:checked').value,
    ]),
    drawing: document.querySelector('#read-drawing svg[role="img"] title')?.textContent ?? null,
  }));

// Presses an arrow key until the radio button with the focus is the one wanted (the arrows
// check as they move), and checks it is then the one checked of its group.
const arrowTo = async (side, value) => {
  const {page} = side;
  const {values, at} = await page.evaluate(() => {
    const focused = document.activeElement;
    const group = [...document.querySelectorAll(`input[name="${focused.name}"]`)];
    return {values: group.map((radio) => radio.value), at: group.indexOf(focused)};
  });
  assert.ok(at >= 0 && values.includes(value), `${value} is offered where the focus is`);
  const steps = (values.indexOf(value) - at + values.length) % values.length;
  for (let step = 0; step < steps; ++step) {
    await side.keyboard.press('ArrowRight');
  }
  assert.deepEqual(
    await page.evaluate(() => [document.activeElement.value, document.activeElement.checked]),
    [value, true]
  );
};

// From the panel's tab: the band count, then each band in turn, by Tab and the arrows alone.
const chooseByKeys = async (side, colours) => {
  const {page} = side;
  await page.getByRole('tab', {name: 'Read a resistor'}).focus();
  await side.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'read-panel');
  await side.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement?.name), 'count');
  await arrowTo(side, String(colours.length));
  for (const [index, colour] of colours.entries()) {
    await side.keyboard.press('Tab');
    assert.equal(
      await page.evaluate(
        () => document.activeElement?.closest('fieldset')?.querySelector('legend').textContent
      ),
      `Band ${index + 1}`
    );
    await arrowTo(side, colour);
  }
};

// Where the page scrolls sideways, and whether every part of the panel is within the width.
const assertFits = async (page, what) => {
  const now = await page.evaluate(() => ({
    pageWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
    right: Math.max(
      ...[...document.querySelectorAll('#read-panel *')].map(
        (each) => each.getBoundingClientRect().right
      )
    ),
  }));
  assert.ok(now.pageWidth <= now.width, `${what}: no sideways scrolling (${now.pageWidth})`);
  assert.ok(now.right <= now.width, `${what}: the panel within the width (${now.right})`);
};

describe('the Read panel: colour bands', () => {
  for (const [where, viewport] of viewports) {
    test(`chosen with the keyboard alone, both readings heard (${where})`, async () => {
      await withPage({...viewport, hash: '#read'}, async (side) => {
        const {page} = side;
        // A 1% 10 kOhm part in five bands is 120 Ohm read from the other end: as given is the
        // likely reading.
        const tenK = ['brown', 'black', 'black', 'red', 'brown'];
        await chooseByKeys(side, tenK);
        const answer = await fromModule(page, 'readBands', tenK);
        assert.deepEqual(
          answer.readings.map((each) => [each.direction, each.valid, each.ohms]),
          [
            ['as given', true, '10000'],
            ['reversed', true, '120'],
          ]
        );
        assert.equal(answer.readings[0].tolerance, '1');
        assert.equal(answer.likely.direction, 'as given');
        const heard = await saidAfter(side, 'read-readings', (now) =>
          same(now, bandsWords(answer))
        );
        assert.deepEqual(heard, bandsWords(answer));
        assert.match(
          heard[0],
          /^Read as given: 10K \(10000 \u03a9\) \u00b11%; a stock value of .*E96/u
        );
        assert.match(heard[1], /^Read reversed: 120 \u03a9 /u);
        // In a polite live region, so that a screen reader hears each result.
        const region = page.getByRole('status').filter({hasText: 'Read as given'});
        assert.equal(await region.count(), 1);
        assert.equal(await region.getAttribute('id'), 'read-readings');
        assert.deepEqual(await bandsShown(page), {
          groups: tenK.map((colour, index) => [`Band ${index + 1}`, colour]),
          drawing: `The resistor, band 1 at the left: ${tenK.join(', ')}`,
        });
        assert.equal(
          await page
            .getByRole('img', {
              name: 'The resistor, band 1 at the left: brown, ' + 'black, black, red, brown',
            })
            .count(),
          1
        );
        await assertFits(page, `${where}, five bands`);

        // Back to four bands, the fifth group hidden: gold cannot be a first figure, so the
        // reversed reading is invalid, with the module's reason.
        const fourBands = ['brown', 'black', 'orange', 'gold'];
        await chooseByKeys(side, fourBands);
        const four = await fromModule(page, 'readBands', fourBands);
        assert.deepEqual(
          four.readings.map((each) => [each.direction, each.valid, each.ohms]),
          [
            ['as given', true, '10000'],
            ['reversed', false, null],
          ]
        );
        assert.notEqual(four.readings[1].reason, '');
        assert.equal(four.likely.direction, 'as given');
        const invalid = await saidAfter(side, 'read-readings', (now) =>
          same(now, bandsWords(four))
        );
        assert.deepEqual(invalid, bandsWords(four));
        assert.equal(invalid[1], `Read reversed: no value (${four.readings[1].reason}).`);
        assert.deepEqual(
          (await bandsShown(page)).groups,
          fourBands.map((colour, index) => [`Band ${index + 1}`, colour])
        );
        await assertFits(page, `${where}, four bands`);
        await untouched(side, where);
      });
    });
  }

  test('three and six bands; each change read again, the drawing following', async () => {
    await withPage({hash: '#read'}, async (side) => {
      const {page} = side;
      for (const colours of [
        ['yellow', 'violet', 'red'],
        ['orange', 'orange', 'black', 'red', 'brown'],
        ['brown', 'black', 'black', 'red', 'brown', 'red'],
        ['yellow', 'grey', 'red', 'gold'],
        ['gold', 'gold', 'gold', 'gold'],
      ]) {
        await chooseByKeys(side, colours);
        const answer = await fromModule(page, 'readBands', colours);
        const words = answer.readings === undefined ? [answer.error] : bandsWords(answer);
        const heard = await saidAfter(side, 'read-readings', (now) => same(now, words));
        assert.deepEqual(heard, words, colours.join(' '));
        assert.equal(
          (await bandsShown(page)).drawing,
          `The resistor, band 1 at the left: ${colours.join(', ')}`
        );
      }
      // A 33 kOhm part in five bands, not 33 Ohm as if it had four.
      const thirtyThree = await fromModule(page, 'readBands', [
        'orange',
        'orange',
        'black',
        'red',
        'brown',
      ]);
      assert.deepEqual(
        [thirtyThree.readings[0].ohms, thirtyThree.likely.direction],
        ['33000', 'as given']
      );
      // Six bands: the temperature coefficient is given.
      const six = await fromModule(page, 'readBands', [
        'brown',
        'black',
        'black',
        'red',
        'brown',
        'red',
      ]);
      assert.notEqual(six.readings[0].tempco, null);
      // 4.8k is a stock value of no series.
      const noSeries = await fromModule(page, 'readBands', ['yellow', 'grey', 'red', 'gold']);
      assert.deepEqual([noSeries.readings[0].ohms, noSeries.readings[0].series], ['4800', []]);
      // Gold everywhere reads neither way.
      const gold = await fromModule(page, 'readBands', ['gold', 'gold', 'gold', 'gold']);
      assert.deepEqual(
        gold.readings.map((each) => each.valid),
        [false, false]
      );
    });
  });
});

describe('the Read panel: SMD markings', () => {
  test('each reading of a marking, or a clear message for none', async () => {
    await withPage({hash: '#read'}, async (side) => {
      const {page} = side;
      const field = page.getByLabel('Marking on the part');
      const cases = [
        // R for the point, and the EIA-96 code 47 with R for 0.01.
        {text: '47R', words: ['R notation: 47 \u03a9', 'EIA-96: 3.01 \u03a9']},
        {text: '01C', words: ['EIA-96: 10K (10000 \u03a9)']},
        {text: '4R7', words: ['R notation: 4.7 \u03a9']},
        {text: '103', words: ['three digits: 10K (10000 \u03a9)']},
        // EIA-96 code 18 is 150: marked 18C, the part is 15k.
        {text: '18C', words: ['EIA-96: 15K (15000 \u03a9)']},
        {text: '0', words: ['zero-ohm link: 0 \u03a9']},
        {text: 'nonsense', words: []},
        {text: '97C', words: []},
      ];
      for (const {text, words} of cases) {
        await field.fill(text);
        await field.press('Enter');
        const found = await fromModule(page, 'readMarking', text);
        if (words !== undefined) {
          assert.deepEqual(
            found.map((each) => `${each.kind}: ${valueWords(each)}`),
            words,
            text
          );
        }
        const expected =
          found.length === 0
            ? [
                `\u201c${text}\u201d is no marking read here: one is three or four digits ` +
                  '(472, 4701), digits with R for the point (4R7, R47), 0 or 000, or an EIA-96 code ' +
                  'of two digits and a letter (01C).',
              ]
            : found.map((each) => `${each.kind}: ${valueWords(each)}`);
        const shown = await saidAfter(side, 'marking-said', (now) => same(now, expected));
        assert.deepEqual(shown, expected, text);
        assert.equal(
          await field.getAttribute('aria-invalid'),
          found.length === 0 ? 'true' : null,
          text
        );
      }
      // Left empty: nothing said.
      await field.fill('');
      await field.press('Enter');
      assert.deepEqual(await saidAfter(side, 'marking-said', (now) => now.length === 0), []);
      await untouched(side, 'markings');
    });
  });
});

describe("the Read panel: a value's codes and markings", () => {
  // What the panel says of an accepted value: its codes' words and drawings, then its markings.
  const codesShown = (page) =>
    page.evaluate(() => ({
      said: [...document.querySelectorAll('#codes-said > p')].map((each) => each.textContent),
      codes: [...document.querySelectorAll('#codes-said figure')].map(
        (figure) => figure.querySelector('figcaption').textContent
      ),
      drawn: [...document.querySelectorAll('#codes-said figure svg')].map(
        (svg) => svg.querySelectorAll('rect').length - 1
      ),
    }));
  const codeWords = (code) =>
    `${code.series.length > 0 ? `${code.series.join(' and ')}: ` : ''}` +
    `${code.bands.join(', ')} (\u00b1${code.tolerance}%)`;
  const markingWords = (markings) =>
    [
      ['Three digits', markings.three],
      ['Four digits', markings.four],
      ['EIA-96', markings.eia96],
    ].map(([what, texts]) => `${what}: ${texts.length > 0 ? texts.join(', ') : 'none'}.`);

  for (const [where, viewport] of viewports) {
    test(`an entry's bands and markings (${where})`, async () => {
      await withPage({...viewport, hash: '#read'}, async (side) => {
        const {page} = side;
        const field = page.getByLabel('Resistance', {exact: true});
        for (const entry of ['4.8k', '1k', '4.7k', '4.867k', '0.1', '100M']) {
          await field.fill(entry);
          await field.press('Enter');
          const bands = await fromModule(page, 'bandsOf', entry);
          const markings = await fromModule(page, 'markingsOf', entry);
          assert.equal(bands.error, undefined, entry);
          const expected = {
            said: [
              bands.codes.length > 0
                ? `The colour codes of ${valueWords(bands)}:`
                : `No colour code for ${valueWords(bands)}: ${bands.reason}`,
              ...markingWords(markings),
            ],
            codes: bands.codes.map(codeWords),
            drawn: bands.codes.map((code) => code.bands.length),
          };
          const shown = await eventually(
            () => codesShown(page),
            (now) => same(now, expected)
          );
          assert.deepEqual(shown, expected, entry);
          assert.equal(await field.getAttribute('aria-invalid'), null, entry);
          await assertFits(page, `${where}, ${entry}`);
        }
        // Checked by hand: 4.8k is no stock value, its two figures' code; 1k one code a series
        // group; 4.867k has four figures, and no code.
        const made = await fromModule(page, 'bandsOf', '4.8k');
        assert.deepEqual(made.codes, [
          {series: [], bands: ['yellow', 'grey', 'red', 'gold'], tolerance: '5'},
        ]);
        assert.deepEqual(await fromModule(page, 'markingsOf', '4.7k'), {
          three: ['472'],
          four: ['4701'],
          eia96: [],
        });
        assert.ok((await fromModule(page, 'bandsOf', '1k')).codes.length > 1);
        const long = await fromModule(page, 'bandsOf', '4.867k');
        assert.deepEqual(long.codes, []);
        assert.notEqual(long.reason, '');
        await untouched(side, where);
      });
    });
  }

  test("a rejected entry gets the module's message and no code", async () => {
    await withPage({hash: '#read'}, async (side) => {
      const {page} = side;
      const field = page.getByLabel('Resistance', {exact: true});
      for (const entry of ['abc', '101M', '-5']) {
        await field.fill(entry);
        await field.press('Enter');
        const bands = await fromModule(page, 'bandsOf', entry);
        const markings = await fromModule(page, 'markingsOf', entry);
        assert.equal(typeof bands.error, 'string', `${entry} is rejected`);
        const errors = [...new Set([bands.error, markings.error].filter(Boolean))];
        const shown = await eventually(
          () => codesShown(page),
          (now) => same(now.said, errors)
        );
        assert.deepEqual(shown, {said: errors, codes: [], drawn: []}, entry);
        assert.equal(await field.getAttribute('aria-invalid'), 'true', entry);
        assert.equal(await field.getAttribute('aria-describedby'), 'codes-said', entry);
      }
      // An accepted entry again: the field no longer marked.
      await field.fill('4.7k');
      await field.press('Enter');
      await eventually(
        () => codesShown(page),
        (now) => now.codes.length > 0
      );
      assert.equal(await field.getAttribute('aria-invalid'), null);
    });
  });

  test("the dialogue's latest entry fills the value, shown once the panel is", async () => {
    await withPage({}, async (side) => {
      const {page} = side;
      await page.locator('#terminal textarea').focus();
      await side.keyboard.type('4.7k');
      await side.keyboard.press('Enter');
      await side.keyboard.type('abc');
      await side.keyboard.press('Enter');
      await side.settle();
      await page.getByRole('tab', {name: 'Read a resistor'}).click();
      const field = page.getByLabel('Resistance', {exact: true});
      // "abc", which the module rejects, leaves the latest entry it took.
      assert.equal(
        await eventually(
          () => field.inputValue(),
          (value) => value === '4.7k'
        ),
        '4.7k'
      );
      const bands = await fromModule(page, 'bandsOf', '4.7k');
      const shown = await eventually(
        () => codesShown(page),
        (now) => now.codes.length > 0
      );
      assert.deepEqual(shown.codes, bands.codes.map(codeWords));
    });
  });
});

describe("the Read panel's address", () => {
  const address = (side) => side.page.evaluate(() => window.location.hash);

  test('a link chooses the bands, the marking and the value, never typing in the terminal', async () => {
    await withPage({hash: '#read=brown,black,black,red,brown;47R;4.8k'}, async (side) => {
      const {page} = side;
      assert.equal(await page.locator('#read-panel').isVisible(), true);
      const answer = await fromModule(page, 'readBands', [
        'brown',
        'black',
        'black',
        'red',
        'brown',
      ]);
      assert.deepEqual(
        await saidAfter(side, 'read-readings', (now) => same(now, bandsWords(answer))),
        bandsWords(answer)
      );
      assert.deepEqual(await saidAfter(side, 'marking-said', (now) => now.length === 2), [
        'R notation: 47 \u03a9',
        'EIA-96: 3.01 \u03a9',
      ]);
      assert.equal(await page.getByLabel('Resistance', {exact: true}).inputValue(), '4.8k');
      await eventually(
        () => said(page, 'codes-said'),
        (now) => now.length > 0
      );
      await side.settle();
      await untouched(side, 'a link');
    });
    // Bands that are not 3 to 6 of the colours offered leave the first ones chosen.
    for (const hash of ['#read=brown,black', '#read=brown,black,plaid,red', '#read=%E0%A4%A']) {
      await withPage({hash}, async (side) => {
        assert.deepEqual(
          (await bandsShown(side.page)).groups,
          [
            ['Band 1', 'brown'],
            ['Band 2', 'black'],
            ['Band 3', 'red'],
            ['Band 4', 'gold'],
          ],
          hash
        );
        await saidAfter(side, 'read-readings', (now) => now.length > 0);
      });
    }
  });

  test('the address carries what is shown, with no step in the history', async () => {
    await withPage({hash: '#read'}, async (side) => {
      const {page} = side;
      const steps = await page.evaluate(() => window.history.length);
      // Nothing chosen yet: the bands the panel starts with stay off the address.
      await saidAfter(side, 'read-readings', (now) => now.length > 0);
      assert.equal(await address(side), '#read');
      await chooseByKeys(side, ['brown', 'black', 'black', 'red', 'brown']);
      const marking = page.getByLabel('Marking on the part');
      await marking.fill('01C');
      await marking.press('Enter');
      const value = page.getByLabel('Resistance', {exact: true});
      await value.fill('4.7k');
      await value.press('Enter');
      const expected = '#read=brown%2Cblack%2Cblack%2Cred%2Cbrown%3B01C%3B4.7k';
      assert.equal(
        await eventually(
          () => address(side),
          (now) => now === expected
        ),
        expected
      );
      // A marking that reads as none stays off the address.
      await marking.fill('xyz');
      await marking.press('Enter');
      const without = '#read=brown%2Cblack%2Cblack%2Cred%2Cbrown%3B%3B4.7k';
      assert.equal(
        await eventually(
          () => address(side),
          (now) => now === without
        ),
        without
      );
      assert.equal(await page.evaluate(() => window.history.length), steps);
    });
  });
});
