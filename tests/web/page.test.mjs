// The page in a browser, against the native program at a terminal: the same keys must leave the
// same rows and the same cursor on both screens, through entries, editing, text inserted without
// a key, history, pastes, resizes and every way a dialogue ends; and the page's own part (its
// words at the end, the next dialogue below the last and its first key, copying, the way out of
// the terminal, the keys for phones, what a screen reader gets) works from a file on disk with
// no network; and beside the terminal, the colour bands of the latest answer.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {dirname, join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  eventually,
  launchBrowser,
  nativePath,
  NativeSide,
  Pair,
  PageSide,
  pagePath,
} from './harness.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The native program's answer lines to entries piped in: what the page must show for them.
const pipedTranscript = (entries) =>
  execFileSync(nativePath, {input: `${entries.join('\n')}\n\n`, encoding: 'utf8'})
    .split('\r\n')
    .map((line) => line.replace(/\s+$/u, ''))
    .filter((line) => line !== '');
// Its answer to one line: what follows the banner and the line, up to the next prompt.
const pipedAnswer = (line) => pipedTranscript([line]).slice(5, -1);

const prompt = 'Desired value:';
// The rows of the latest answer on a screen: those between the row of the line entered and the
// prompt the cursor is on.
const latestAnswer = ({rows, cursor}) => {
  const above = rows.slice(0, cursor.y);
  return above.slice(above.findLastIndex((row) => row.startsWith(prompt)) + 1);
};

// The latest dialogue on a screen, from its banner on, with the cursor counted from there: what
// a program just started shows.
const bannerRow = '===== Tavrimel =====';
const latestDialogue = ({rows, cursor}) => {
  const start = rows.lastIndexOf(bannerRow);
  return {rows: rows.slice(start), cursor: {x: cursor.x, y: cursor.y - start}};
};

async function withPair(viewport, body) {
  const pair = await Pair.open(browser, viewport);
  try {
    await body(pair);
    assert.deepEqual(pair.page.refused, [], 'the page asked for nothing beyond its file');
    assert.deepEqual(pair.page.errors, [], 'no error on the page');
  } finally {
    await pair.close();
  }
}

async function expectSameScreens(pair, what) {
  const {page, native} = await pair.screens();
  assert.deepEqual(page, native, `${what}: the page's screen is the native program's`);
  return page;
}

const enter = async (keyboard, text) => {
  await keyboard.type(text);
  await keyboard.press('Enter');
};

// The rows the tool wrote once its dialogue has ended: the page's own words after them, the
// pane's notice in tmux, left out.
const toolRows = (rows, last) => {
  const end = rows.findIndex((row) => row.startsWith(last));
  const kept = end < 0 ? rows : rows.slice(0, end);
  while (kept.length > 0 && kept[kept.length - 1] === '') {
    kept.pop();
  }
  return kept;
};
const pageWords = '[The dialogue has ended.';
const paneNotice = 'Pane is dead';

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The latest dialogue on the page against the native program just started and given the bytes
// once it asks for an entry: the same rows and cursor from the banner on.
async function expectFreshDialogue(side, bytes, what) {
  const fresh = new NativeSide(await side.size());
  try {
    await eventually(
      () => fresh.screen(),
      ({rows}) => rows.includes(prompt)
    );
    fresh.type(bytes);
    const page = latestDialogue(await side.screen());
    const native = await eventually(
      () => fresh.screen(),
      (screen) => same(screen, page)
    );
    assert.deepEqual(page, native, what);
    return page;
  } finally {
    fresh.close();
  }
}

describe('the page beside the native program', () => {
  test('the first screen, and entries of every kind of answer', async () => {
    await withPair({}, async (pair) => {
      const first = await expectSameScreens(pair, 'banner and prompt');
      assert.equal(first.rows[0], '===== Tavrimel =====');
      // Neighbours in both series, an exact match, not understood, out of range at each end.
      const entries = ['4.8k', '220', 'abc', '0.05', '101M', '2.2M'];
      for (const entry of entries) {
        await pair.keys((keyboard) => enter(keyboard, entry));
        const screen = await expectSameScreens(pair, `after ${entry}`);
        assert.deepEqual(latestAnswer(screen), pipedAnswer(entry), `the answer to ${entry}`);
        if (entry === entries[0]) {
          // What a person sees after a first entry, beside the page: for looking at, not judged.
          await pair.page.page.screenshot({path: join(dirname(pagePath), 'screenshot.png')});
        }
      }
      const {rows} = await pair.page.screen();
      for (const line of pipedTranscript(entries).slice(1)) {
        assert.ok(rows.includes(line), `the page shows "${line}"`);
      }
      assert.ok(rows.includes('Closest E24 value = 220    (exact match)'));
      assert.ok(rows.includes("Don't understand that, try again"));
      assert.ok(rows.includes('Value must be from 0.1 to 100M'));
    });
  });

  test('editing keys, word keys and UTF-8', async () => {
    // Each case: the keys pressed, then the line that Enter must send (seen in the answer).
    const cases = [
      {keys: ['t:4.7x', 'Backspace', 't:k'], line: '4.7k'},
      {keys: ['t:4.7xk', 'ArrowLeft', 'Delete'], line: '4.7x'},
      {keys: ['t:47k', 'ArrowLeft', 'ArrowLeft', 't:.'], line: '4.7k'},
      {keys: ['t:.7k', 'Home', 't:4', 'End', 'Backspace', 't:M'], line: '4.7M'},
      {keys: ['t:7k', 'Control+a', 't:4.', 'Control+e', 'Backspace', 't:K'], line: '4.7K'},
      {
        keys: ['t:99 4.7k', 'Control+b', 'Control+b', 'Control+b', 'Control+b', 'Control+u'],
        line: '4.7k',
      },
      {keys: ['t:4.7k 99', 'Control+b', 'Control+b', 'Control+b', 'Control+k'], line: '4.7k '},
      {keys: ['t:4.7k 220', 'Control+w'], line: '4.7k '},
      {keys: ['t:one two 1k', 'Alt+b', 'Alt+b', 'Control+k'], line: 'one '},
      {keys: ['t:1k two', 'Home', 'Alt+f', 'Control+k'], line: '1k'},
      {keys: ['t:4.7 1k', 'Alt+t'], line: '4.1k 7'},
      {keys: ['t:4.7k\u00a0', 'ArrowRight'], line: '4.7k\u00a0'},
      {keys: ['t:Ω漢é4', 'ArrowLeft', 'ArrowLeft', 'Backspace'], line: 'Ωé4'},
      {keys: ['t:ab', 'ArrowLeft', 'Tab'], line: 'a       b'},
    ];
    await withPair({}, async (pair) => {
      for (const {keys, line} of cases) {
        await pair.keys(async (keyboard) => {
          for (const key of keys) {
            if (key.startsWith('t:')) {
              await keyboard.type(key.slice(2));
            } else {
              await keyboard.press(key);
            }
          }
        });
        const editing = await expectSameScreens(pair, `while editing ${keys.join(' ')}`);
        assert.equal(editing.rows[editing.cursor.y].startsWith('Desired value: '), true);
        await pair.keys((keyboard) => keyboard.press('Enter'));
        const answered = await expectSameScreens(pair, `after Enter on ${keys.join(' ')}`);
        assert.deepEqual(latestAnswer(answered), pipedAnswer(line), `"${line}" was entered`);
      }
    });
  });

  test('text inserted without a key press reaches the tool as typed', async () => {
    // What on-screen keyboards, input methods and emoji pickers send: an insertion (i:), beside
    // keys typed (t:) and pressed. Each case: then the line on the prompt's row, which Enter sends.
    const cases = [
      {keys: ['i:4.7kΩ'], line: '4.7kΩ'},
      {keys: ['i:Ω'], line: 'Ω'},
      {keys: ['i:é'], line: 'é'},
      {keys: ['t:4.7', 'i:k'], line: '4.7k'},
      {keys: ['i:2', 'i:2', 'i:0'], line: '220'},
      {keys: ['i:Ωé', 't:4', 'ArrowLeft', 'Backspace'], line: 'Ω4'},
    ];
    await withPair({}, async (pair) => {
      for (const {keys, line} of cases) {
        await pair.keys(async (keyboard) => {
          for (const key of keys) {
            if (key.startsWith('i:')) {
              await keyboard.insertText(key.slice(2));
            } else if (key.startsWith('t:')) {
              await keyboard.type(key.slice(2));
            } else {
              await keyboard.press(key);
            }
          }
        });
        const editing = await expectSameScreens(pair, `while editing ${keys.join(' ')}`);
        assert.equal(editing.rows[editing.cursor.y], `${prompt} ${line}`);
        await pair.keys((keyboard) => keyboard.press('Enter'));
        const answered = await expectSameScreens(pair, `after Enter on ${keys.join(' ')}`);
        assert.deepEqual(latestAnswer(answered), pipedAnswer(line), `"${line}" was entered`);
        assert.equal(await pair.page.page.evaluate(() => window.tavrimelPage.running()), true);
      }
    });
  });

  test('history: Up brings back earlier entries, Down goes forward again', async () => {
    await withPair({}, async (pair) => {
      await pair.keys(async (keyboard) => {
        await enter(keyboard, '4.7k');
        await enter(keyboard, '220');
      });
      await pair.keys((keyboard) => keyboard.press('ArrowUp'));
      let screen = await expectSameScreens(pair, 'one Up');
      assert.equal(screen.rows[screen.cursor.y], 'Desired value: 220');
      await pair.keys(async (keyboard) => {
        await keyboard.press('ArrowUp');
        await keyboard.press('ArrowUp');
      });
      screen = await expectSameScreens(pair, 'three Ups');
      assert.equal(screen.rows[screen.cursor.y], 'Desired value: 4.7k');
      await pair.keys((keyboard) => keyboard.press('ArrowDown'));
      screen = await expectSameScreens(pair, 'then Down');
      assert.equal(screen.rows[screen.cursor.y], 'Desired value: 220');
      await pair.keys((keyboard) => keyboard.press('Enter'));
      await expectSameScreens(pair, 'the entry taken from the history');
    });
  });

  test('a paste of several lines is answered line by line', async () => {
    await withPair({}, async (pair) => {
      await pair.keys((_, page) => page.paste('4.7k\n220\nabc\n1.5M\n'));
      const {rows} = await expectSameScreens(pair, 'after the paste');
      for (const line of pipedTranscript(['4.7k', '220', 'abc', '1.5M']).slice(4)) {
        assert.ok(rows.includes(line), `the page shows "${line}"`);
      }
      assert.equal(rows[rows.length - 1], 'Desired value:');
    });
  });

  test('a long paste is answered in slices, the page drawing all the while', async () => {
    // About 30 KB of lines of every kind of answer. Answered in one go, they held the page for
    // over a second with no frame. The slices give a frame about every 50 ms; the bound here
    // leaves room for a loaded machine, and the 100 ms target is the benchmark's
    // (bench/page_figures.mjs --paste-lines 17000, 100 KB, in bench/PERFORMANCE.md).
    const lines = ['4.8k', '220', 'abc', '1.5M', '0.05', '4.7kΩ'];
    const unit = `${lines.join('\n')}\n`;
    const text = unit.repeat(Math.ceil((30 * 1024) / unit.length));
    await withPair({}, async (pair) => {
      await pair.page.watchFrames();
      await pair.keys(async (_, page) => {
        await page.paste(text);
        await page.settle(120000);
      });
      const {longest, frames} = await pair.page.longestFrameGap();
      assert.ok(longest <= 250, `${longest.toFixed(1)} ms without a frame (${frames} frames)`);
      const screen = await expectSameScreens(pair, 'after the paste');
      assert.deepEqual(latestAnswer(screen), pipedAnswer(lines[lines.length - 1]));
    });
  });

  // A terminal window re-wraps or cuts its old rows on a resize as it likes (xterm.js keeps the
  // top rows where tmux pushes some into its history): what the tool draws is its own line,
  // from the cursor's row down, and the cursor's column on it.
  const editedLine = ({rows, cursor}) => ({rows: rows.slice(cursor.y), column: cursor.x});

  test('the columns follow the window, and the tool draws its line again', async () => {
    await withPair({width: 1000, height: 700}, async (pair) => {
      const wide = await pair.page.size();
      const long = '1234567890'.repeat(9) + 'k';
      await pair.keys((keyboard) => keyboard.type(long));
      await expectSameScreens(pair, `a long line at ${wide.columns} columns`);
      for (const width of [520, 1000, 400]) {
        await pair.resize(width, 700);
        const {columns} = await pair.page.size();
        assert.ok(
          width === 1000 ? columns === wide.columns : columns < wide.columns,
          `${columns} columns at ${width} px`
        );
        const {page, native} = await pair.screens(editedLine);
        assert.deepEqual(page, native, `the window resized to ${width} px, ${columns} columns`);
        assert.equal(page.rows[0].endsWith('7890k'), true, "the line's end is in sight");
      }
      await pair.keys(async (keyboard) => {
        await keyboard.press('Home');
        await keyboard.press('Delete');
      });
      const home = await pair.screens(editedLine);
      assert.deepEqual(home.page, home.native, 'Home and Delete at the narrow width');
      await pair.keys((keyboard) => keyboard.press('Enter'));
      // The answer, on the row above the next prompt.
      const answer = ({rows, cursor}) => ({rows: rows.slice(cursor.y - 1), column: cursor.x});
      const answered = await pair.screens(answer);
      assert.deepEqual(answered.page, answered.native, 'the answer at the narrow width');
      assert.equal(answered.page.rows[0], pipedTranscript([long.slice(1)])[5]);
    });
  });
});

describe('the end of a dialogue and the next one', () => {
  // How a dialogue may end, and what the screen shows of the tool's rows until then.
  const endings = [
    {
      name: 'an empty entry',
      keys: async (keyboard) => {
        await enter(keyboard, '4.8k');
        await keyboard.press('Enter');
      },
    },
    {
      name: 'Ctrl-D on an empty line',
      keys: async (keyboard) => {
        await enter(keyboard, '220');
        await keyboard.press('Control+d');
      },
    },
    {
      name: 'Ctrl-C on a line being typed',
      keys: async (keyboard) => {
        await keyboard.type('4.7');
        await keyboard.press('Control+c');
      },
    },
  ];
  for (const ending of endings) {
    test(`${ending.name} ends it; the page says so and a key starts a new one below`, async () => {
      await withPair({}, async (pair) => {
        await pair.keys(ending.keys);
        assert.equal(await pair.page.page.evaluate(() => window.tavrimelPage.running()), false);
        await eventually(
          () => pair.native.ended(),
          (ended) => ended
        );
        assert.ok(pair.native.ended(), 'the native program has ended too');
        // tmux writes its notice on the pane's last row, scrolling the rest up: the rows are
        // compared with those scrolled off the top.
        const page = {rows: await pair.page.allRows()};
        assert.deepEqual(
          toolRows(page.rows, pageWords),
          toolRows(pair.native.allRows(), paneNotice)
        );
        assert.ok(
          page.rows.some((row) => row.startsWith(pageWords)),
          page.rows.join('\n')
        );
        const last = page.rows[page.rows.length - 1];
        assert.match(last, /Press any key or "New dialogue" to start again\.\]$/u);
        const status = pair.page.page.locator('#status-text');
        assert.match(await status.textContent(), /dialogue has ended/u);
        assert.equal(await pair.page.page.locator('#restart').isVisible(), true);

        // A key starts the next dialogue below the last, as a new program would show it, with
        // that key as its first; the earlier dialogue stays above it.
        await pair.page.keyboard.press('x');
        await pair.page.settle();
        await expectFreshDialogue(pair.page, 'x', 'the new dialogue starts as the program does');
        assert.equal(await status.textContent(), '');
        assert.equal(await pair.page.page.locator('#restart').isVisible(), false);
        const rows = await pair.page.allRows();
        const earlier = rows.slice(0, rows.lastIndexOf(bannerRow));
        assert.deepEqual(earlier, page.rows, "the earlier dialogue and the page's words above");
      });
    });
  }

  test('the key that starts the next dialogue is its first; Enter, Ctrl-C, Ctrl-D only start it', async () => {
    // Each case: the keys after the end, the bytes the page's terminal makes of them, and those
    // the new dialogue is given.
    const cases = [
      {
        keys: (keyboard) => enter(keyboard, '4.8k'),
        typed: '4.8k\r',
        given: '4.8k\r',
        answer: pipedAnswer('4.8k'),
      },
      {keys: (keyboard) => keyboard.press('Enter'), typed: '\r', given: ''},
      {keys: (keyboard) => keyboard.press('Control+c'), typed: '\x03', given: ''},
      {keys: (keyboard) => keyboard.press('Control+d'), typed: '\x04', given: ''},
      {
        keys: async (keyboard) => {
          await keyboard.press('Tab');
          await keyboard.type('1k');
        },
        typed: '\t1k',
        given: '\t1k',
      },
      {keys: (keyboard) => keyboard.insertText('Ω'), typed: 'Ω', given: 'Ω'},
      {keys: (keyboard) => keyboard.press('ArrowLeft'), typed: '\x1b[D', given: '\x1b[D'},
    ];
    const side = await PageSide.open(browser);
    try {
      for (const {keys, typed, given, answer} of cases) {
        await side.keyboard.press('Control+c'); // ends the dialogue running, whatever its line
        await side.settle();
        assert.equal(await side.page.evaluate(() => window.tavrimelPage.running()), false);
        await side.takeTyped();
        await keys(side.keyboard);
        await side.settle();
        assert.equal(await side.takeTyped(), typed);
        assert.equal(
          await side.page.evaluate(() => window.tavrimelPage.running()),
          true,
          `${JSON.stringify(typed)} leaves the new dialogue running`
        );
        const screen = await expectFreshDialogue(side, given, `after ${JSON.stringify(typed)}`);
        if (answer) {
          assert.deepEqual(latestAnswer(screen), answer);
        }
      }
      assert.deepEqual(side.refused, []);
      assert.deepEqual(side.errors, []);
    } finally {
      await side.close();
    }
  });

  test('the New dialogue button starts one too, and the old dialogue keeps no keys', async () => {
    const side = await PageSide.open(browser);
    try {
      await side.keyboard.press('Enter');
      await side.settle();
      await side.page.locator('#restart').click();
      await side.settle();
      await enter(side.keyboard, '4.7k');
      await side.settle();
      const {rows} = latestDialogue(await side.screen());
      assert.deepEqual(rows, pipedTranscript(['4.7k']));
      // The first dialogue, its banner to the page's words at its end, stays above the second.
      const all = await side.allRows();
      const earlier = all.slice(0, all.lastIndexOf(bannerRow));
      assert.deepEqual(toolRows(earlier, pageWords), pipedTranscript([]));
      assert.deepEqual(
        earlier.slice(-2).map((row) => row.slice(0, 24)),
        ['[The dialogue has ended.', 'Press any key or "New di']
      );
      assert.deepEqual(side.refused, []);
      assert.deepEqual(side.errors, []);
    } finally {
      await side.close();
    }
  });
});

describe('the page itself', () => {
  test("on a phone: an answer's width, and the key buttons type into the tool", async () => {
    await withPair({width: 360, height: 640}, async (pair) => {
      const {columns} = await pair.page.size();
      assert.ok(columns >= 54, `${columns} columns on a 360 px screen`);
      await pair.keys((keyboard) => enter(keyboard, '4.8k'));
      await expectSameScreens(pair, 'an answer at phone width');
      // Up from the button bar brings back the entry, as the key does.
      const up = pair.page.page.getByRole('button', {name: /Up: the previous entry/u});
      await pair.keys(() => up.click());
      const screen = await expectSameScreens(pair, 'the Up button');
      assert.equal(screen.rows[screen.cursor.y], 'Desired value: 4.8k');
      assert.equal(
        await pair.page.page.evaluate(() =>
          document.activeElement?.classList.contains('xterm-helper-textarea')
        ),
        true,
        'the terminal keeps the focus, so a phone keeps its keyboard'
      );
    });
  });

  test("a screen reader has the document, the terminal's text and a live status", async () => {
    const side = await PageSide.open(browser);
    try {
      const {page} = side;
      assert.equal(await page.getAttribute('html', 'lang'), 'en');
      assert.match(await page.title(), /Tavrimel/u);
      await enter(side.keyboard, '4.8k');
      await side.settle();
      // xterm.js's screen reader mode keeps the rows as text in an accessibility tree.
      const tree = page.locator('.xterm-accessibility-tree');
      await eventually(
        () => tree.textContent(),
        (text) => text.includes('Closest E96 value')
      );
      assert.match(await tree.textContent(), /Closest E96 value = 4\.75K/u);
      assert.equal(await page.getAttribute('#status', 'aria-live'), 'polite');
      assert.equal(await page.locator('aside#bands').count(), 1);
      assert.deepEqual(side.refused, []);
    } finally {
      await side.close();
    }
  });

  test('by keyboard alone: Escape then Tab leaves the terminal, which says so', async () => {
    // Where the focus is: in the terminal, after it in the page or before it (the page itself).
    const focusPlace = (side) =>
      side.page.evaluate(() => {
        const terminal = document.getElementById('terminal');
        const focused = document.activeElement;
        if (terminal.contains(focused)) {
          return 'the terminal';
        }
        const after = terminal.compareDocumentPosition(focused) & Node.DOCUMENT_POSITION_FOLLOWING;
        return after ? 'after the terminal' : 'before the terminal';
      });
    await withPair({}, async (pair) => {
      const {page} = pair.page;
      // The way out is the terminal's description, as a screen reader gets it from the browser,
      // and on the page beside the terminal.
      const cdp = await pair.page.context.newCDPSession(page);
      const {nodes} = await cdp.send('Accessibility.getFullAXTree');
      const input = nodes.find(
        (node) => node.role?.value === 'textbox' && node.name?.value === 'Terminal input'
      );
      assert.match(input?.description?.value ?? '', /to leave it, press Escape, then Tab/u);
      assert.equal(await page.getByText('to leave it, press Escape, then Tab').isVisible(), true);

      await pair.keys(async (keyboard) => {
        await keyboard.type('4.7');
        await keyboard.press('Escape');
        await keyboard.press('Tab');
      });
      assert.equal(await focusPlace(pair.page), 'after the terminal');
      await expectSameScreens(pair, 'the Escape reaches the tool, the Tab does not');
      await pair.keys(async (keyboard) => {
        await keyboard.press('Shift+Tab');
        await keyboard.type('k');
      });
      assert.equal(await focusPlace(pair.page), 'the terminal', 'back with Shift+Tab');
      await pair.keys((keyboard) => keyboard.press('Enter'));
      const answered = await expectSameScreens(pair, 'the line typed on after coming back');
      assert.deepEqual(latestAnswer(answered), pipedAnswer('4.7k'));

      // Backwards, and from a dialogue that has ended, which the Escape does not start again.
      await pair.keys((keyboard) => keyboard.press('Control+c'));
      await page.keyboard.press('Escape');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focusPlace(pair.page), 'before the terminal');
      assert.equal(await page.evaluate(() => window.tavrimelPage.running()), false);
      assert.equal(await pair.page.takeTyped(), '\x1b', 'the Escape alone was typed');
    });
  });

  test("the key buttons' names begin with what they show", async () => {
    const side = await PageSide.open(browser);
    try {
      const buttons = side.page.locator('#keys button');
      const shown = await buttons.evaluateAll((all) => all.map((button) => button.textContent));
      const names = [
        ...(await side.page.locator('#keys').ariaSnapshot()).matchAll(/button "([^"]*)"/gu),
      ].map((match) => match[1]);
      assert.equal(names.length, shown.length, names.join(', '));
      for (const [index, name] of names.entries()) {
        assert.ok(name.startsWith(shown[index]), `"${name}" shows "${shown[index]}"`);
      }
    } finally {
      await side.close();
    }
  });
});

describe('copying', () => {
  test("Ctrl+C or Cmd+C with text selected copies it; without, Ctrl-C is the tool's", async () => {
    await withPair({}, async (pair) => {
      await pair.page.allowClipboard();
      await pair.keys((keyboard) => enter(keyboard, '4.8k'));
      const [e96, e24] = pipedAnswer('4.8k');
      // Each row selected as a mouse would, then the key: the row on the clipboard, nothing typed.
      for (const [key, row] of [
        ['Control+c', e96],
        ['Meta+c', e24],
      ]) {
        await pair.keys(async (_, side) => {
          await side.page.evaluate((text) => {
            const {terminal} = window.tavrimelPage;
            const buffer = terminal.buffer.active;
            for (let line = 0; line < buffer.length; ++line) {
              if (buffer.getLine(line).translateToString(true) === text) {
                terminal.select(0, line, text.length);
              }
            }
          }, row);
          await side.keyboard.press(key);
        });
        assert.equal(await pair.page.clipboard(), row, `${key} copies the selection`);
        assert.match(await pair.page.page.locator('#status-text').textContent(), /copied/u);
        assert.equal(await pair.page.page.evaluate(() => window.tavrimelPage.running()), true);
        await expectSameScreens(pair, `${key}: the dialogue goes on`);
      }
      // The selection went with the copy: Ctrl-C ends the dialogue, as in the native program.
      await pair.keys((keyboard) => keyboard.press('Control+c'));
      assert.equal(await pair.page.page.evaluate(() => window.tavrimelPage.running()), false);
      await eventually(
        () => pair.native.ended(),
        (ended) => ended
      );
      assert.ok(pair.native.ended());
    });
  });

  test('the copy button copies the latest answer, through the end of the dialogue', async () => {
    const side = await PageSide.open(browser);
    try {
      await side.allowClipboard();
      const button = side.page.getByRole('button', {name: 'Copy the latest answer'});
      assert.equal(await button.count(), 1);
      assert.equal(await button.isDisabled(), true, 'no answer yet');
      const copiedAfter = async (keys) => {
        await keys();
        await side.settle();
        await button.click();
        await eventually(
          () => side.page.locator('#status-text').textContent(),
          (text) => text.includes('copied')
        );
        return side.clipboard();
      };
      for (const entry of ['4.8k', 'abc', '220', '101M']) {
        const copied = await copiedAfter(() => enter(side.keyboard, entry));
        assert.equal(copied, pipedAnswer(entry).join('\n'), `the answer to ${entry}`);
        assert.equal(
          await side.page.evaluate(() =>
            document.activeElement?.classList.contains('xterm-helper-textarea')
          ),
          true,
          'the terminal keeps the focus'
        );
        await side.page.evaluate(() => navigator.clipboard.writeText(''));
      }
      const last = pipedAnswer('1.5M').join('\n');
      assert.equal(await copiedAfter(() => side.paste('4.8k\nabc\n1.5M\n')), last, 'a paste');
      assert.equal(await copiedAfter(() => side.keyboard.press('Enter')), last, 'after the end');
      assert.match(
        await side.page.locator('#status-text').textContent(),
        /copied\. The dialogue has ended\./u
      );
      assert.deepEqual(side.errors, []);
    } finally {
      await side.close();
    }
  });
});

describe('the colour bands beside the terminal', () => {
  // What a screen reader reads of the pictures, E96 first: each figure's name, its caption.
  const bandTexts = (page) =>
    page
      .locator('#bands figure')
      .evaluateAll((figures) =>
        figures.map((figure) => figure.querySelector('figcaption').textContent)
      );
  const bandsAfter = async (side, entry, expected) => {
    await enter(side.keyboard, entry);
    await side.settle();
    return eventually(
      () => bandTexts(side.page),
      (texts) => JSON.stringify(texts) === JSON.stringify(expected)
    );
  };

  test('each answer shows the bands of its closest values; a rejected entry none', async () => {
    const cases = [
      {
        entry: '4.8k',
        bands: [
          'E96 4.75K: yellow, violet, green, brown, brown',
          'E24 4.7K: yellow, violet, red, gold',
        ],
      },
      {entry: 'abc', bands: []},
      {
        entry: '0.1',
        bands: [
          'E96 0.100: brown, black, black, pink, brown',
          'E24 0.10: brown, black, silver, gold',
        ],
      },
      {entry: '101M', bands: []},
      {
        entry: '100M',
        bands: [
          'E96 100M: brown, black, black, blue, brown',
          'E24 100M: brown, black, violet, gold',
        ],
      },
      {
        entry: '  2.2m ',
        bands: ['E96 2.21M: red, red, brown, yellow, brown', 'E24 2.2M: red, red, green, gold'],
      },
    ];
    const side = await PageSide.open(browser);
    try {
      const {columns} = await side.size();
      for (const {entry, bands} of cases) {
        assert.deepEqual(await bandsAfter(side, entry, bands), bands, `after "${entry}"`);
        for (const [index, text] of bands.entries()) {
          // The caption is the figure's accessible name, and the drawing has a band a colour.
          const figure = side.page.getByRole('figure', {name: text, exact: true});
          assert.equal(await figure.count(), 1, text);
          const drawn = await figure.locator('svg rect').count();
          assert.equal(drawn, 1 + text.split(', ').length, `${text}: the body and its bands`);
          assert.equal(
            await side.page.locator('#bands figure').nth(index).getAttribute('data-series'),
            text.slice(0, 3)
          );
        }
      }
      assert.equal((await side.size()).columns, columns, 'the bands take no column');
      assert.deepEqual(side.refused, []);
      assert.deepEqual(side.errors, []);
    } finally {
      await side.close();
    }
  });

  test("the end leaves the last answer's bands; the next dialogue starts with none", async () => {
    const last = ['E96 221: red, red, brown, black, brown', 'E24 220: red, red, brown, gold'];
    const side = await PageSide.open(browser);
    try {
      await bandsAfter(side, '220', last);
      await side.keyboard.press('Enter');
      await side.settle();
      assert.equal(await side.page.evaluate(() => window.tavrimelPage.running()), false);
      assert.deepEqual(await bandTexts(side.page), last, 'the empty entry keeps them');
      await side.keyboard.press('x');
      await side.settle();
      assert.deepEqual(await bandTexts(side.page), [], 'a new dialogue');
      // A paste of several lines: the bands of its last answer.
      await side.paste('4.8k\nabc\n220\n');
      await side.settle();
      assert.deepEqual(
        await eventually(
          () => bandTexts(side.page),
          (texts) => texts.length === 2
        ),
        last
      );
      await side.keyboard.type('4.8');
      await side.keyboard.press('Control+c');
      await side.settle();
      assert.deepEqual(await bandTexts(side.page), last, 'Ctrl-C keeps them too');
      assert.deepEqual(side.errors, []);
    } finally {
      await side.close();
    }
  });
});
