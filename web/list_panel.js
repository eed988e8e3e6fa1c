// The Parts list panel: a list of values pasted or opened from a file (read here, never sent
// anywhere), every line answered by the module's answerList as the CSV text it writes
// (web/host_contract.md), shown as a table sortable by any column, downloaded as that CSV or
// copied as tab-separated text. The module reads the list (its lines, its CSV, its values); the
// panel reads only the module's own CSV back, to show it. A long list is asked in slices, with
// the browser drawing between them; the table shows its rows a page at a time.

(() => {
  const {element, toolsModule} = window.tavrimelToolParts;
  const {nextTask} = window.tavrimelWorkbench;
  const byId = (id) => document.getElementById(id);
  const form = byId('list-form');
  const text = byId('list-text');
  const file = byId('list-file');
  const headed = byId('list-headed');
  const columnField = byId('list-column-field');
  const column = byId('list-column');
  const said = byId('list-said');
  const working = byId('list-working');
  const count = byId('list-count');
  const out = byId('list-out');
  const tablePlace = byId('list-table');

  // Rows asked of the module at a time (about 20 ms of its work here); how long the panel goes on
  // before the browser draws (a slice that takes longer is followed by a frame at once); after
  // how long the progress shows; the rows drawn at first and at each "Show more".
  const sliceRows = 2000;
  const sliceMs = 12;
  const progressAfterMs = 1000;
  const pageRows = 500;
  const numbers = new Intl.NumberFormat('en');

  const say = (words, kind = 'note') =>
    said.replaceChildren(element('p', words, {class: `tool-${kind}`}));

  // The module's CSV read back into rows of fields: RFC 4180 as the module writes it (a field in
  // quotes where it holds a comma, a quote, CR or LF, its quotes doubled; CR LF after each row).
  // This is the page's display of the module's answer, not a reading of the user's list.
  const plainField = /[^,"\r]*/uy;
  const csvRows = (csv) => {
    const rows = [];
    let row = [];
    let at = 0;
    while (at < csv.length) {
      let field = '';
      if (csv[at] === '"') {
        for (let quote = csv.indexOf('"', at + 1); ; quote = csv.indexOf('"', at + 1)) {
          if (quote < 0) {
            throw new Error("The module's CSV ends inside quotes");
          }
          field += csv.slice(at + 1, quote);
          at = quote + 1;
          if (csv[at] !== '"') {
            break;
          }
          field += '"';
        }
      } else {
        plainField.lastIndex = at;
        field = plainField.exec(csv)[0];
        at += field.length;
      }
      row.push(field);
      if (csv[at] === ',') {
        at += 1;
      } else {
        rows.push(row);
        row = [];
        at += 2; // CR LF
      }
    }
    return rows;
  };

  // Tab-separated text for a spreadsheet's paste: a field that holds a tab, a line break or a
  // quote goes in quotes with its quotes doubled, as spreadsheets read pasted text, so that it
  // stays one cell.
  const tsvField = (field) =>
    /[\t\r\n"]/u.test(field) ? `"${field.replaceAll('"', '""')}"` : field;
  const tsvOf = (rows) => rows.map((row) => row.map(tsvField).join('\t')).join('\n') + '\n';

  // The column choice, from the module's listColumns of the text, when its first line is a
  // header; the column chosen before stays chosen while the text has it.
  const tool = () => toolsModule();
  const followHeader = async () => {
    columnField.hidden = !headed.checked;
    if (!headed.checked) {
      return;
    }
    const before = column.value;
    let names = [];
    try {
      names = (await tool()).listColumns(list());
    } catch (error) {
      say(error.message, 'rejected');
    }
    column.replaceChildren(...names.map((name) => element('option', name, {value: name})));
    if (names.includes(before)) {
      column.value = before;
    }
  };
  headed.addEventListener('change', followHeader);
  text.addEventListener('change', followHeader);

  // A file's text as it is, for the module to read as it reads a parts list: its bytes as UTF-8
  // (any that are not become U+FFFD), a byte order mark and CR LF kept. The text area shows it,
  // with its line ends made LF as a text area's are; the list is the file's own text until the
  // text area is edited. A .csv file has a header.
  let opened = null;
  const list = () => opened ?? text.value;
  text.addEventListener('input', () => {
    opened = null;
  });
  file.addEventListener('change', async () => {
    const [chosen] = file.files;
    if (!chosen) {
      return;
    }
    const bytes = await chosen.arrayBuffer();
    opened = new TextDecoder('utf-8', {ignoreBOM: true}).decode(bytes);
    text.value = opened;
    headed.checked = /\.csv$/iu.test(chosen.name) || chosen.type === 'text/csv';
    await followHeader();
    say(`Opened ${chosen.name}` + (headed.checked ? ': choose the column of the values.' : '.'));
  });

  // The work under way (answering or sorting); a new one, or Cancel, stops it at its next slice.
  let job = 0;
  const stop = () => {
    job += 1;
    working.hidden = true;
  };
  byId('list-cancel').addEventListener('click', () => {
    stop();
    say('Stopped.');
  });

  // Runs the steps of a generator until it is done, sliceMs at a time with a new task between,
  // so that the browser draws meanwhile: its result, or undefined when another job began.
  const inSlices = async (steps, started = performance.now()) => {
    const mine = job;
    for (;;) {
      const until = performance.now() + sliceMs;
      let step = steps.next();
      while (!step.done && performance.now() < until) {
        step = steps.next();
      }
      if (step.done) {
        return step.value;
      }
      if (performance.now() - started > progressAfterMs) {
        working.hidden = false;
      }
      await nextTask();
      if (job !== mine) {
        return undefined;
      }
    }
  };

  // The list answered: the module's CSV text whole (its slices joined: only the first has the
  // header row), its header and its rows; each step one slice, asked until one comes back short.
  function* answered(module, list, options) {
    const slices = [];
    const rows = [];
    let header = null;
    let announced = performance.now();
    for (let from = 0; ; from += sliceRows) {
      const slice = module.answerList(list, {...options, from, count: sliceRows});
      const records = csvRows(slice);
      if (from === 0) {
        header = records.shift();
      }
      slices.push(slice);
      rows.push(...records);
      if (records.length < sliceRows) {
        return {csv: slices.join(''), header, rows};
      }
      // Said at most once a second, for a screen reader.
      if (performance.now() - announced > 1000) {
        announced = performance.now();
        count.textContent = `${numbers.format(rows.length)} lines answered`;
      }
      yield;
    }
  }

  // Sorting: a column's cells as text, each run of digits compared by its number and case
  // ignored (the panel reads no values: to it "4.7K" is text); the Line column by number; empty
  // cells last; equal cells in the list's order.
  const textKey = (cell) =>
    cell
      .toLowerCase()
      .replace(
        /\d+/gu,
        (digits) => String.fromCharCode(0x30 + Math.min(digits.length, 15)) + digits
      );
  function* sortedOrder(rows, index, descending, byNumber) {
    const keys = [];
    for (const row of rows) {
      keys.push(byNumber ? Number(row[index]) : textKey(row[index]));
      if (keys.length % 4096 === 0) {
        yield;
      }
    }
    const sign = descending ? -1 : 1;
    const first = (a, b) => {
      // whether b goes before a
      const x = keys[a];
      const y = keys[b];
      if (x === '' || y === '') {
        return x === '' && y !== '';
      }
      return sign * (y < x ? 1 : y > x ? -1 : 0) > 0;
    };
    // A merge sort, its runs doubling, stopping for the browser every 4096 rows moved.
    let from = rows.map((_, row) => row);
    let to = new Array(rows.length);
    let moved = 0;
    for (let width = 1; width < rows.length; width *= 2) {
      for (let low = 0; low < rows.length; low += 2 * width) {
        const middle = Math.min(low + width, rows.length);
        const high = Math.min(low + 2 * width, rows.length);
        for (let a = low, b = middle, at = low; at < high; ++at) {
          to[at] = a < middle && (b >= high || !first(from[a], from[b])) ? from[a++] : from[b++];
        }
        moved += high - low;
        if (moved >= 4096) {
          moved = 0;
          yield;
        }
      }
      [from, to] = [to, from];
    }
    return from;
  }

  // The result shown: the table's head of sort buttons, and its rows a page at a time.
  let shown = null; // {csv, header, rows, order, sortedBy, descending, drawn}

  const captionText = () => {
    const {header, rows, sortedBy, descending} = shown;
    return (
      `${numbers.format(rows.length)} lines answered, sorted by ${header[sortedBy]}, ` +
      `${descending ? 'descending' : 'ascending'}`
    );
  };

  const rowOf = (cells, position) => {
    const row = element('tr', undefined, {'aria-rowindex': String(position + 2)});
    const [line, ...rest] = cells;
    row.append(element('th', line, {scope: 'row'}), ...rest.map((cell) => element('td', cell)));
    if (cells[shown.message] !== '') {
      row.className = 'rejected';
    }
    return row;
  };

  // The rows up to shown.target drawn a piece a task, from the task after the one that asked:
  // the browser takes long to lay out many rows at once, and a piece at a time keeps each frame
  // short. One drawing at a time for a
  // result, which follows its order as it is sorted meanwhile.
  const pieceRows = 50;
  let drawer = null;
  const drawRows = async () => {
    if (drawer === shown) {
      return;
    }
    const mine = shown;
    drawer = mine;
    await nextTask();
    while (shown === mine && mine.drawn < mine.target) {
      const {rows, order, table} = mine;
      const until = Math.min(mine.drawn + pieceRows, mine.target);
      const fragment = document.createDocumentFragment();
      for (let at = mine.drawn; at < until; ++at) {
        fragment.append(rowOf(rows[order[at]], at));
      }
      table.tBodies[0].append(fragment);
      mine.drawn = until;
      mine.more.hidden = until === rows.length;
      mine.note.textContent =
        until === rows.length
          ? ''
          : `The first ${numbers.format(until)} rows of ${numbers.format(rows.length)} are ` +
            'shown; the CSV file and the copy hold them all.';
      await nextTask();
    }
    if (drawer === mine) {
      drawer = null;
    }
  };
  const drawMore = () => {
    shown.target = Math.min(shown.target + pageRows, shown.rows.length);
    drawRows();
  };

  const redraw = () => {
    const {table, sortedBy, descending} = shown;
    table.caption.textContent = captionText();
    [...table.tHead.rows[0].cells].forEach((cell, index) => {
      if (index === sortedBy) {
        cell.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
      } else {
        cell.removeAttribute('aria-sort');
      }
    });
    table.tBodies[0].replaceChildren();
    shown.drawn = 0;
    shown.target = 0;
    drawMore();
  };

  const sortBy = async (index) => {
    stop();
    const descending = shown.sortedBy === index && !shown.descending;
    const {table, rows, header} = shown;
    table.setAttribute('aria-busy', 'true');
    count.textContent = `Sorting by ${header[index]}\u2026`;
    const order = await inSlices(sortedOrder(rows, index, descending, header[index] === 'Line'));
    table.removeAttribute('aria-busy');
    working.hidden = true;
    if (order !== undefined) {
      Object.assign(shown, {order, sortedBy: index, descending});
      redraw();
    }
  };

  const show = (result) => {
    const {header, rows} = result;
    const table = element('table', undefined, {'aria-rowcount': String(rows.length + 1)});
    const head = element('tr', undefined, {'aria-rowindex': '1'});
    head.append(
      ...header.map((name, index) => {
        const cell = element('th', undefined, {scope: 'col'});
        const button = element('button', name, {type: 'button', class: 'sort'});
        button.addEventListener('click', () => sortBy(index));
        cell.append(button);
        return cell;
      })
    );
    table.append(
      element('caption', undefined, {id: 'list-caption'}),
      element('thead'),
      element('tbody')
    );
    table.tHead.append(head);
    // The table scrolls within its own box, which the keyboard can scroll too.
    const box = element('div', undefined, {
      class: 'list-box',
      role: 'region',
      tabindex: '0',
      'aria-labelledby': 'list-caption',
    });
    box.append(table);
    const more = element('button', `Show ${pageRows} more rows`, {type: 'button'});
    more.addEventListener('click', drawMore);
    const note = element('p', undefined, {class: 'hint'});
    tablePlace.replaceChildren(box, note, more);
    shown = {
      ...result,
      table,
      more,
      note,
      order: rows.map((_, row) => row),
      sortedBy: 0,
      descending: false,
      message: header.indexOf('Message'),
      drawn: 0,
      target: 0,
    };
    redraw();
    out.hidden = false;
  };

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    stop();
    const mine = job;
    const started = performance.now();
    const options = headed.checked ? {column: column.value} : {};
    count.textContent = '';
    say('Answering\u2026');
    const module = await tool();
    let result;
    try {
      result = await inSlices(answered(module, list(), options), started);
    } catch (error) {
      // What the module said: a column the text does not have, for one.
      working.hidden = true;
      say(error.message, 'rejected');
      return;
    }
    if (job !== mine || result === undefined) {
      return;
    }
    working.hidden = true;
    const rejected = result.rows.filter((row) => row[result.header.indexOf('Message')] !== '');
    say(
      result.rows.length === 0
        ? 'The list has no values to answer.'
        : `${numbers.format(result.rows.length)} lines answered` +
            (rejected.length > 0
              ? `, ${numbers.format(rejected.length)} of them not understood ` +
                'or out of range: their rows say why.'
              : '.')
    );
    show(result);
  });

  // The download: the module's CSV text, after a UTF-8 byte order mark by which spreadsheets
  // know the encoding. The previous file's address is let go when the next is made.
  let address = null;
  byId('list-download').addEventListener('click', () => {
    if (address !== null) {
      URL.revokeObjectURL(address);
    }
    address = URL.createObjectURL(
      new Blob(['\ufeff', shown.csv], {type: 'text/csv;charset=utf-8'})
    );
    const link = element('a', undefined, {href: address, download: 'parts-list-answers.csv'});
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
  });

  // The copy: the module's rows in the list's order, the header first.
  byId('list-copy').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(tsvOf([shown.header, ...shown.rows]));
      say(`Copied ${numbers.format(shown.rows.length)} rows as tab-separated text.`);
    } catch (error) {
      say(`The browser did not let the page copy: ${error.message}`, 'rejected');
    }
  });

  // The list stays off the address: it may be long, and it is the user's.
  window.tavrimelWorkbench.tool('list', {});
})();
