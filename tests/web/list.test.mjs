// The Parts list panel: a pasted list and a parts-list CSV file answered as the module's
// answerList gives it, the E96 and E24 cells the native program's own lines, a rejected line's
// message, the downloaded CSV's bytes read back as a spreadsheet reads them, the tab-separated
// copy, the sort by a column with the keyboard alone, a column the text does not have, 100,000
// lines with the frames drawn meanwhile measured, and a phone's width in light and dark.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {checkedPagesOfOneBrowser, eventually, nativePath, phone} from './harness.mjs';

const withPage = checkedPagesOfOneBrowser();
let directory;
before(() => {
  directory = mkdtempSync(join(tmpdir(), 'tavrimel-list-'));
});
after(() => {
  rmSync(directory, {recursive: true, force: true});
});

// RFC 4180 read one character at a time, as a spreadsheet opens a file: rows of fields, a
// field in quotes holding anything, its quotes doubled; rows end at CR LF.
const readCsv = (text) => {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let at = 0; at < text.length; ++at) {
    const char = text[at];
    if (quoted) {
      if (char === '"' && text[at + 1] === '"') {
        field += '"';
        ++at;
      } else if (char === '"') {
        quoted = false;
      } else {
        field += char;
      }
    } else if (char === '"') {
      quoted = true;
    } else if (char === ',') {
      row.push(field);
      field = '';
    } else if (char === '\r' && text[at + 1] === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      ++at;
    } else {
      field += char;
    }
  }
  assert.equal(quoted, false, 'the CSV ends outside quotes');
  assert.deepEqual([row, field], [[], ''], 'the CSV ends with CR LF');
  return rows;
};

// What the module itself answers, from an instance of the test's own that runs no dialogue: the
// CSV text, or the message of what it throws.
const fromModule = (page, call, ...args) =>
  page.evaluate(
    async ([name, given]) => {
      window.moduleForTests ??= await window.tavrimelFactory({tavrimelHost: {}});
      try {
        return {value: window.moduleForTests[name](...given)};
      } catch (error) {
        return {thrown: error.message};
      }
    },
    [call, args]
  );

// The native program's two lines for each entry piped in.
const nativeLines = (entries) =>
  execFileSync(nativePath, {input: `${entries.join('\n')}\n\n`, encoding: 'utf8'})
    .split('\r\n')
    .filter((line) => line.startsWith('Closest '));

// The panel as text: its words in the live region, the table's head and rows (every cell, the
// line's heading first), which column is sorted how, and the caption.
const panel = (page) =>
  page.evaluate(() => {
    const table = document.querySelector('#list-table table');
    const cells = (row) => [...row.cells].map((cell) => cell.textContent);
    return {
      said: document.getElementById('list-said').textContent,
      caption: table?.caption.textContent ?? null,
      header: table ? cells(table.tHead.rows[0]) : null,
      rows: table ? [...table.tBodies[0].rows].map(cells) : null,
      sorted: table
        ? [...table.tHead.rows[0].cells]
            .filter((cell) => cell.hasAttribute('aria-sort'))
            .map((cell) => [cell.textContent, cell.getAttribute('aria-sort')])
        : null,
    };
  });

const answeredPanel = (page, lines) =>
  eventually(
    () => panel(page),
    (now) => now.said.startsWith(`${lines} lines answered`),
    10000
  );

const fields = (page) => page.locator('#list-panel');

const answerList = async (page, text) => {
  await fields(page).getByLabel('Values, one a line, or a CSV text').fill(text);
  await fields(page).getByRole('button', {name: 'Answer the list'}).click();
};

describe('the Parts list panel', () => {
  test(
    'a pasted list: every line answered as the module answers it, RKM read, a rejected ' +
      "line with the dialogue's message",
    async () => {
      await withPage({hash: '#list'}, async (side) => {
        const {page} = side;
        const list = '4K7\n4.8k\n\nbanana\n1M0\n  2m2  \nR47\n999M\n';
        await answerList(page, list);
        const shown = await answeredPanel(page, 7);
        const {value: csv} = await fromModule(page, 'answerList', list, {});
        const [header, ...rows] = readCsv(csv);
        assert.deepEqual(shown.header, header);
        assert.deepEqual(header, [
          'Line',
          'Entry',
          'Read as',
          'Message',
          'E96',
          'E24',
          'E3',
          'E6',
          'E12',
          'E48',
          'E192',
        ]);
        assert.deepEqual(shown.rows, rows);
        const byLine = new Map(shown.rows.map((row) => [row[0], row]));
        // The blank line gives no row; the others keep their own line numbers.
        assert.deepEqual([...byLine.keys()], ['1', '2', '4', '5', '6', '7', '8']);
        const read = (line) => byLine.get(line).slice(1, 4);
        assert.deepEqual(read('1'), ['4K7', '4.7K', '']);
        assert.deepEqual(read('5'), ['1M0', '1M', '']);
        assert.deepEqual(read('6'), ['2m2', '2.2M', '']);
        assert.deepEqual(read('7'), ['R47', '0.47', '']);
        // The dialogue's own words for what it rejects, and no answer beside them.
        assert.deepEqual(read('4'), ['banana', '', "Don't understand that, try again"]);
        assert.match(byLine.get('8')[3], /^Value must be from /u);
        for (const line of ['4', '8']) {
          assert.deepEqual(byLine.get(line).slice(4), Array(7).fill(''), `line ${line}`);
        }
        // The E96 and E24 cells are the native program's own lines for what the line was read as.
        assert.deepEqual(
          ['1', '2', '5', '6', '7'].flatMap((line) => byLine.get(line).slice(4, 6)),
          nativeLines(['4.7k', '4.8k', '1M', '2.2M', '0.47'])
        );
        assert.match(shown.said, /^7 lines answered, 2 of them not understood or out of range/u);
        assert.equal(shown.caption, '7 lines answered, sorted by Line, ascending');
        assert.deepEqual(shown.sorted, [['Line', 'ascending']]);
        const rejected = await page.locator('#list-table tbody tr.rejected th').allTextContents();
        assert.deepEqual(rejected, ['4', '8'], 'the rejected rows marked');
        assert.equal(
          await page.getByRole('region', {name: shown.caption}).count(),
          1,
          "the table's box, named by its caption, for the keyboard to scroll"
        );

        // An empty list is said so, with no table left of the one before.
        await answerList(page, '\n  \n');
        const empty = await eventually(
          () => panel(page),
          (now) => now.said === 'The list has no values to answer.'
        );
        assert.deepEqual(empty.rows, []);
      });
    }
  );

  test(
    'a parts-list CSV file (byte order mark, CR LF, quoted fields, ";"), its column picked ' +
      "by its header; the downloaded CSV and the copy hold the table's rows",
    async () => {
      const content =
        '\ufeffRef;Value;Note\r\nR1;4K7;"a; b"\r\nR2;"10k";"say ""hi"""\r\n\r\n' +
        'R3;banana;x\r\n"R4";"4,7k\r\nx";"two\r\nlines"\r\nR5;"4.7""k";\r\nR6; 47R ;\r\n';
      const path = join(directory, 'parts.csv');
      writeFileSync(path, content);
      await withPage({hash: '#list'}, async (side) => {
        const {page} = side;
        await side.allowClipboard();
        await fields(page).getByLabel('Open a file (.txt or .csv)').setInputFiles(path);
        // A .csv file has a header: its columns, as the module names them, to choose from.
        const header = fields(page).getByLabel('First line is a header');
        await eventually(
          () => header.isChecked(),
          (checked) => checked
        );
        const choice = fields(page).getByLabel('Column of the values');
        const names = await eventually(
          () => choice.locator('option').allTextContents(),
          (now) => now.length > 0
        );
        assert.deepEqual(names, ['Ref', 'Value', 'Note']);
        assert.deepEqual(names, (await fromModule(page, 'listColumns', content)).value);
        assert.equal(
          await fields(page).getByLabel('Values, one a line, or a CSV text').inputValue(),
          content.replaceAll('\r\n', '\n'),
          "the file's text, its line ends a text area's"
        );
        await choice.selectOption('Value');
        await fields(page).getByRole('button', {name: 'Answer the list'}).click();
        const shown = await answeredPanel(page, 6);
        const {value: csv} = await fromModule(page, 'answerList', content, {column: 'Value'});
        const all = readCsv(csv);
        assert.deepEqual([shown.header, ...shown.rows], all);
        assert.deepEqual(
          shown.rows.map((row) => row.slice(0, 3)),
          [
            ['2', '4K7', '4.7K'],
            ['3', '10k', '10K'],
            ['5', 'banana', ''],
            ['6', '4,7k\r\nx', ''],
            ['9', '4.7"k', ''],
            ['10', '47R', '47'],
          ]
        );
        // The module read the file's own bytes: the CR LF inside quotes is in the entry.
        assert.match(csv, /\r\n6,"4,7k\r\nx",/u, 'a field with a comma and a line break in quotes');
        assert.match(csv, /\r\n9,"4\.7""k",/u, 'a quote doubled');

        // The file downloaded: a UTF-8 byte order mark, then the module's CSV text byte for byte,
        // which read back gives the table's rows.
        const [download] = await Promise.all([
          page.waitForEvent('download'),
          fields(page).getByRole('button', {name: 'Download CSV'}).click(),
        ]);
        assert.equal(download.suggestedFilename(), 'parts-list-answers.csv');
        const bytes = readFileSync(await download.path());
        assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
        assert.equal(bytes.subarray(3).toString('utf8'), csv);
        assert.deepEqual(readCsv(bytes.subarray(3).toString('utf8')), all);

        // The copy: the same rows, a tab between fields, one with a quote in quotes.
        await fields(page).getByRole('button', {name: 'Copy as tab-separated'}).click();
        await eventually(
          () => panel(page),
          (now) => now.said.startsWith('Copied 6 rows')
        );
        const copied = await side.clipboard();
        const cell = (field) =>
          /[\t\r\n"]/u.test(field) ? `"${field.replaceAll('"', '""')}"` : field;
        assert.equal(copied, all.map((row) => row.map(cell).join('\t')).join('\n') + '\n');
        assert.ok(copied.includes('\n9\t"4.7""k"\t'), 'a quote kept in one cell');
      });
    }
  );

  test("a column the text does not have: the module's message", async () => {
    await withPage({hash: '#list'}, async (side) => {
      const {page} = side;
      const text = fields(page).getByLabel('Values, one a line, or a CSV text');
      await text.fill('Ref,Value\r\nR1,4K7\r\n');
      await fields(page).getByLabel('First line is a header').check();
      const choice = fields(page).getByLabel('Column of the values');
      await eventually(
        () => choice.locator('option').allTextContents(),
        (now) => now.length === 2
      );
      await choice.selectOption('Value');
      // The text changed under the choice, without a change event to follow it.
      await text.evaluate((area) => {
        area.value = 'Ref,Part\r\nR1,4K7\r\n';
      });
      await fields(page).getByRole('button', {name: 'Answer the list'}).click();
      const {thrown} = await fromModule(page, 'answerList', 'Ref,Part\r\nR1,4K7\r\n', {
        column: 'Value',
      });
      assert.ok(thrown, 'the module throws');
      const shown = await eventually(
        () => panel(page),
        (now) => now.said === thrown
      );
      assert.equal(shown.said, thrown);
      assert.equal(await page.locator('#list-said .tool-rejected').count(), 1);
    });
  });

  test('sorted by a column with the keyboard alone, both ways, empty cells last', async () => {
    await withPage({hash: '#list'}, async (side) => {
      const {page} = side;
      await answerList(page, '10k\n2M2\nbanana\n4K7\n1M0\n');
      await answeredPanel(page, 5);
      await fields(page).getByRole('button', {name: 'Line'}).focus();
      const column = async (index) => (await panel(page)).rows.map((row) => row[index]);
      const steps = [
        // From the Line column's button, Tab to the next, Entry's: as text, digits by number.
        {
          keys: ['Tab', 'Enter'],
          sorted: ['Entry', 'ascending'],
          index: 1,
          cells: ['1M0', '2M2', '4K7', '10k', 'banana'],
        },
        {
          keys: ['Space'],
          sorted: ['Entry', 'descending'],
          index: 1,
          cells: ['banana', '10k', '4K7', '2M2', '1M0'],
        },
        // Read as: the rejected line's empty cell last both ways.
        {
          keys: ['Tab', 'Enter'],
          sorted: ['Read as', 'ascending'],
          index: 2,
          cells: ['1M', '2.2M', '4.7K', '10K', ''],
        },
        {
          keys: ['Enter'],
          sorted: ['Read as', 'descending'],
          index: 2,
          cells: ['10K', '4.7K', '2.2M', '1M', ''],
        },
        // Back to the list's order.
        {
          keys: ['Shift+Tab', 'Shift+Tab', 'Enter'],
          sorted: ['Line', 'ascending'],
          index: 0,
          cells: ['1', '2', '3', '4', '5'],
        },
      ];
      for (const {keys, sorted, index, cells} of steps) {
        for (const key of keys) {
          await page.keyboard.press(key);
        }
        const now = await eventually(
          () => panel(page),
          (seen) =>
            seen.sorted[0][0] === sorted[0] &&
            seen.sorted[0][1] === sorted[1] &&
            seen.rows.length === 5
        );
        assert.deepEqual(now.sorted, [sorted], keys.join(' '));
        assert.deepEqual(await column(index), cells, keys.join(' '));
        assert.equal(now.caption, `5 lines answered, sorted by ${sorted[0]}, ${sorted[1]}`);
        assert.equal(
          await page.evaluate(() => document.activeElement?.textContent),
          sorted[0],
          "the focus stays on the column's button"
        );
      }
    });
  });

  test(
    '100,000 lines: answered in slices, the page drawing meanwhile, then shown a page of ' +
      'rows at a time',
    async (t) => {
      await withPage({hash: '#list'}, async (side) => {
        const {page} = side;
        const lines = 100000;
        await page.evaluate((count) => {
          const values = Array.from({length: count}, (_, line) =>
            line % 1000 === 999
              ? 'banana'
              : line % 7 === 0
                ? '4K7'
                : `${(line % 97) + 1}.${line % 10}k`
          );
          document.getElementById('list-text').value = `${values.join('\n')}\n`;
          // When the answer is said, and when the progress first shows.
          window.listTimes = {};
          new MutationObserver(() => {
            if (document.getElementById('list-said').textContent.includes('lines answered')) {
              window.listTimes.answered ??= performance.now();
            }
            if (!document.getElementById('list-working').hidden) {
              window.listTimes.progress ??= performance.now();
            }
          }).observe(document.getElementById('list-result'), {
            subtree: true,
            childList: true,
            attributes: true,
            characterData: true,
          });
        }, lines);
        await side.watchFrames();
        await page.evaluate(() => {
          window.listTimes.asked = performance.now();
          document.querySelector('#list-form button[type="submit"]').click();
        });
        const shown = await eventually(
          () => panel(page),
          (now) => now.said.startsWith('100,000 lines answered'),
          30000
        );
        const {longest, frames} = await side.longestFrameGap();
        const times = await page.evaluate(() => window.listTimes);
        const total = times.answered - times.asked;
        const figures =
          `100,000 lines: answered and shown in ${total.toFixed(0)} ms, ${frames} ` +
          `frames, the longest gap ${longest.toFixed(1)} ms, the progress shown ` +
          (times.progress ? `at ${(times.progress - times.asked).toFixed(0)} ms` : 'never');
        t.diagnostic(figures);
        console.log(figures);
        // Answered in one go, the list would hold the page for about a second with no frame; the
        // slices give one about every 20 ms. The bounds leave room for a loaded machine: the
        // targets, a frame every 100 ms and the list in under 2 s, are the benchmark's
        // (bench/page_figures.mjs --list-lines 100000, in bench/PERFORMANCE.md).
        assert.ok(longest <= 250, `${longest.toFixed(1)} ms without a frame (${frames} frames)`);
        assert.ok(total < 10000, `answered in ${total.toFixed(0)} ms`);
        if (times.progress !== undefined) {
          assert.ok(times.progress - times.asked >= 1000, 'the progress only past a second');
        }
        assert.equal(
          shown.said,
          '100,000 lines answered, 100 of them not understood or out of ' +
            'range: their rows say why.'
        );
        const drawn = await eventually(
          () => panel(page),
          (now) => now.rows.length === 500
        );
        assert.equal(drawn.rows.length, 500, 'the first page of rows drawn');
        assert.deepEqual(
          drawn.rows.slice(0, 2).map((row) => row.slice(0, 3)),
          [
            ['1', '4K7', '4.7K'],
            ['2', '2.1k', '2.1K'],
          ]
        );
        assert.equal(
          await page.locator('#list-table table').getAttribute('aria-rowcount'),
          '100001'
        );
        const note = page.locator('#list-table .hint');
        assert.equal(
          await note.textContent(),
          'The first 500 rows of 100,000 are shown; the CSV ' + 'file and the copy hold them all.'
        );
        await fields(page).getByRole('button', {name: 'Show 500 more rows'}).click();
        const more = await eventually(
          () => panel(page),
          (now) => now.rows.length === 1000
        );
        assert.equal(more.rows.length, 1000);
        assert.deepEqual(more.rows[999].slice(0, 2), ['1000', 'banana']);

        // Sorted, all 100,000 rows, with the page drawing meanwhile.
        await side.watchFrames();
        await fields(page).getByRole('button', {name: 'Entry'}).click();
        const sorted = await eventually(
          () => panel(page),
          (now) => now.sorted[0][0] === 'Entry' && now.rows.length === 500,
          10000
        );
        const sortGap = await side.longestFrameGap();
        t.diagnostic(`sorted by Entry: the longest gap ${sortGap.longest.toFixed(1)} ms`);
        assert.ok(
          sortGap.longest <= 250,
          `sorting: ${sortGap.longest.toFixed(1)} ms without a frame`
        );
        assert.deepEqual(
          sorted.rows.slice(0, 2).map((row) => row[1]),
          ['1.0k', '1.0k']
        );
        assert.equal(sorted.rows.length, 500);
      });
    }
  );

  for (const colorScheme of ['light', 'dark']) {
    test(
      `on a phone (360 px, ${colorScheme}): no sideways scrolling, the table scrolls in its ` +
        'own box',
      async () => {
        await withPage({...phone, hash: '#list', colorScheme}, async (side) => {
          const {page} = side;
          await answerList(page, '4K7\nbanana\n4.8k\n');
          await answeredPanel(page, 3);
          const layout = await page.evaluate(() => {
            const box = document.querySelector('#list-table .list-box');
            const head = box.querySelector('thead th');
            return {
              pageWidth: document.documentElement.scrollWidth,
              boxRight: box.getBoundingClientRect().right,
              scrolls: box.scrollWidth > box.clientWidth,
              background: getComputedStyle(document.body).backgroundColor,
              head: getComputedStyle(head).backgroundColor,
              text: getComputedStyle(head.querySelector('button')).color,
              body: getComputedStyle(document.body).color,
            };
          });
          assert.ok(layout.pageWidth <= 360, `no sideways scrolling (${layout.pageWidth})`);
          assert.ok(layout.boxRight <= 360, "the table's box within the width");
          assert.ok(layout.scrolls, 'the table scrolls inside its box');
          assert.equal(layout.head, layout.background, "the head on the page's own background");
          assert.equal(layout.text, layout.body, "its text the page's");
          const dark = colorScheme === 'dark';
          assert.equal(layout.background, dark ? 'rgb(27, 29, 31)' : 'rgb(246, 247, 248)');
          // The box takes the keyboard's arrows, to scroll sideways.
          await page.locator('#list-table .list-box').focus();
          await page.keyboard.press('ArrowRight');
          assert.ok(
            await eventually(
              () => page.locator('#list-table .list-box').evaluate((box) => box.scrollLeft),
              (left) => left > 0
            )
          );
        });
      }
    );
  }
});
