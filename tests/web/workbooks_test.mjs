// The page's workbooks and slitting plans end to end in a headless browser: a workbook through
// the batch card gives the workbook palvenor-calc writes for it, hostile ones its reader's
// words; the planner card's tables as workbooks; the slitting plan card's plan, pictures,
// refusals and keys. Usage: node --test workbooks_test.mjs, with PALVENOR_PAGE naming the built
// page and PALVENOR_BROWSER the browser (chromium or firefox); palvenor-calc from the Linux build
// (PALVENOR_CALC, or build/cli/palvenor-calc) is the reference for the workbooks' parts.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {BROWSER, PAGE_PATH, launch, openPage} from './browsers.mjs';
import {coil} from './scenarios.mjs';
import {planQuestions} from './plan_questions.mjs';
import {column, rowXml, sheetXml, workbookParts, zipBytes} from './workbook_parts.mjs';

const CALC =
  process.env.PALVENOR_CALC ||
  fileURLToPath(new URL('../../build/cli/palvenor-calc', import.meta.url));
const NO_CALC = !existsSync(CALC) && `no palvenor-calc at ${CALC} (make build, or PALVENOR_CALC)`;
const START = coil('start');

let browser;
const errors = [];

before(async () => {
  assert.ok(PAGE_PATH, 'PALVENOR_PAGE names the page');
  browser = await launch();
  assert.match(await browser.version(), BROWSER === 'firefox' ? /^firefox\//i : /chrom/i);
});
after(async () => {
  if (browser) await browser.close();
});

const open = options => openPage(browser, '', errors, options);
const scratch = () => mkdtempSync(join(tmpdir(), 'palvenor-web-'));

// A workbook's parts as texts, by name: every part but docProps/core.xml, which holds the time
// it was written.
function workbookTexts(bytes) {
  const file = join(scratch(), 'book.xlsx');
  writeFileSync(file, bytes);
  const names = execFileSync('unzip', ['-Z1', file], {encoding: 'utf8'}).trim().split('\n');
  const texts = {};
  for (const name of names) {
    if (name === 'docProps/core.xml') continue;
    // unzip reads [ ] * ? in a name as a pattern.
    const pattern = name.replace(/[[\]*?]/g, '\\$&');
    texts[name] = execFileSync('unzip', ['-p', file, pattern], {encoding: 'utf8'});
  }
  return {names, texts};
}

// A sheet's cells as rows of texts (a number cell's value as written), by their references.
function sheetRows(xml) {
  const rows = [];
  for (const [, r, cells] of xml.matchAll(/<row r="(\d+)"[^>]*>(.*?)<\/row>/g)) {
    const row = [];
    for (const [, col, body] of cells.matchAll(/<c r="([A-Z]+)\d+"[^>]*>(.*?)<\/c>/g)) {
      const value = /<v>(.*?)<\/v>/.exec(body) || /<t[^>]*>(.*?)<\/t>/.exec(body);
      row[col.charCodeAt(0) - 65] = value ? value[1] : '';
    }
    rows[Number(r) - 1] = Array.from(row, c => (c === undefined ? '' : c));
  }
  return rows;
}

// palvenor-calc's workbook for args (the output file is added).
function calcWorkbook(args) {
  const file = join(scratch(), 'calc.xlsx');
  spawnSync(CALC, [...args, '-o', file]);
  return readFileSync(file);
}

// Bytes from a page's object URL.
async function urlBytes(page, href) {
  const base64 = await page.evaluate(async url => {
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, href);
  return Buffer.from(base64, 'base64');
}

// The batch card's answer to a file: its status line and, when offered, the result's name and
// bytes.
async function batch(page, name, bytes, timeout = 30000) {
  const file = join(scratch(), name);
  writeFileSync(file, bytes);
  await page.evaluate(() => {
    document.getElementById('batch-status').textContent = '';
  });
  await (await page.$('#batch-file')).uploadFile(file);
  await page.waitForFunction(
    () => {
      const card = document.getElementById('batch');
      return ['done', 'failed'].includes(card.dataset.state);
    },
    {timeout}
  );
  const shown = await page.evaluate(() => {
    const link = document.getElementById('batch-download');
    return {
      status: document.getElementById('batch-status').textContent,
      name: link.hidden ? null : link.download,
      href: link.hidden ? null : link.href,
    };
  });
  return {...shown, bytes: shown.href ? await urlBytes(page, shown.href) : null};
}

const COILS = [
  ['outer_diameter_mm', 'inner_diameter_mm', 'width_mm', 'thickness_mm'],
  START.inputs.map(Number),
  [1300, 'x', 1000, 2],
];
const coilsWorkbook = () =>
  zipBytes(workbookParts(sheetXml(COILS.map((r, i) => rowXml(i + 1, r)).join(''))));

test('a workbook in the batch card gives a workbook of its coils', async () => {
  const page = await open();
  const result = await batch(page, 'coils.xlsx', coilsWorkbook());
  assert.equal(result.status, 'coils.xlsx: 1 computed, 1 refused.');
  assert.equal(result.name, 'coils-results.xlsx');
  const rows = sheetRows(workbookTexts(result.bytes).texts['xl/worksheets/sheet1.xml']);
  // The worked coil's digits, and the window's refusal of a text for a number.
  assert.deepEqual(rows, [
    [...COILS[0], 'length_m', 'weight_kg', 'error'],
    [...START.inputs, START.length, START.weight],
    ['1300', 'x', '1000', '2', '', '', 'inner_diameter_mm: Please enter a number.'],
  ]);
  await page.close();
});

test('the batch card writes the workbook palvenor-calc writes', {skip: NO_CALC}, async () => {
  const page = await open();
  const dir = scratch();
  const input = join(dir, 'coils.xlsx');
  writeFileSync(input, coilsWorkbook());
  const result = await batch(page, 'coils.xlsx', readFileSync(input));
  const got = workbookTexts(result.bytes);
  const expected = workbookTexts(calcWorkbook([input]));
  assert.deepEqual(got.names, expected.names);
  assert.deepEqual(got.texts, expected.texts);
  await page.close();
});

test('a workbook the reader refuses gives its words, never a hang', async () => {
  const page = await open();
  const coils = rowXml(1, START.inputs.map(Number));
  const bomb = workbookParts(sheetXml(coils + ' '.repeat(64 << 20)));
  // The messages as the reader's own tests give them (the bomb's begins so).
  const cases = [
    {
      name: 'sheet.ods',
      bytes: zipBytes([
        {name: 'mimetype', text: 'application/vnd.oasis.opendocument.spreadsheet', stored: true},
        {name: 'content.xml', text: '<office:document-content/>'},
      ]),
      message:
        'the file is an OpenDocument spreadsheet (.ods), which is not read: save it as .xlsx',
    },
    {
      name: 'bomb.xlsx',
      bytes: zipBytes(bomb),
      message:
        "the workbook's part xl/worksheets/sheet1.xml inflates more than 200 times its " +
        'compressed size',
    },
    {
      name: 'broken.xlsx',
      bytes: zipBytes(workbookParts(sheetXml('<row r="1"><c r="A1"><v>1</v></row>'))),
      message:
        "the workbook's part xl/worksheets/sheet1.xml is not well-formed XML (mismatched tag " +
        'at line 1)',
    },
    {
      name: 'text.xlsx',
      bytes: '1300,760,1000,2\n',
      message: 'The file is not an .xlsx workbook (it is not a zip file).',
    },
  ];
  for (const c of cases) {
    const result = await batch(page, c.name, c.bytes);
    assert.ok(result.status.startsWith(`${c.name}: ${c.message}`), result.status);
    assert.equal(result.name, null, c.name);
  }
  // And the card goes on: a CSV file after them is calculated.
  const csv = await batch(page, 'after.csv', START.inputs.join(',') + '\n');
  assert.equal(csv.status, 'after.csv: 1 computed, 0 refused.');
  assert.equal(csv.name, 'after-results.csv');
  await page.close();
});

// The planner card's tables as workbooks: the engine's job for each question, and palvenor-calc's
// -o x.xlsx for the same question. The cells hold the shared questions' hand-made digits.
const PLAN_CASES = [
  {
    question: 'slit_card_example',
    args: ['slit', '--outer', '1300', '--inner', '760', '--width', '1000', '--thickness', '2'],
    more: ['--slits', '3x300,1x50', '--trim', '5'],
  },
  {
    question: 'slit_imperial',
    args: ['slit', '--units', 'imperial', '--outer', '60', '--inner', '20', '--width', '48'],
    more: ['--thickness', '0.0625', '--slits', '3x15', '--trim', '0.25'],
  },
  {
    question: 'cut_limit_equals_rest',
    args: ['plan', '--outer', '2150', '--inner', '130', '--width', '3000', '--thickness', '0.5'],
    more: ['--max-weight', '42570.871246189206'],
  },
];

async function planWorkbook(page, texts) {
  const end = await page.evaluate(
    t =>
      new Promise(resolve => {
        const engine = window.PalvenorEngine.create();
        engine.run({kind: 'plan-workbook', texts: t}, message => {
          if (message.kind !== 'end') return;
          engine.cancel();
          const bytes = new Uint8Array(message.workbook);
          let text = '';
          for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
          resolve({ok: message.ok, base64: btoa(text)});
        });
      }),
    texts
  );
  assert.ok(end.ok);
  return Buffer.from(end.base64, 'base64');
}

test("the planner's tables as workbooks: the questions' digits", async () => {
  const page = await open();
  const questions = planQuestions();
  for (const c of PLAN_CASES) {
    const question = questions.find(q => q.name === c.question);
    const book = workbookTexts(await planWorkbook(page, question.texts));
    const rows = sheetRows(book.texts['xl/worksheets/sheet1.xml']);
    const expected = question.csv
      .trim()
      .split('\n')
      .map(line => line.split(','));
    // A number cell holds the same double as the CSV's text; a text cell the same text.
    assert.equal(rows.length, expected.length, c.question);
    rows.forEach((row, r) =>
      expected[r].forEach((text, i) => {
        const cell = row[i] === undefined ? '' : row[i];
        const same = /^[0-9.]+$/.test(text) ? Number(cell) === Number(text) : cell === text;
        assert.ok(same, `${c.question} ${column(i)}${r + 1}: ${cell} for ${text}`);
      })
    );
    assert.match(book.texts['xl/workbook.xml'], c.args[0] === 'slit' ? /"Slits"/ : /"Plan"/);
  }
  await page.close();
});

test("the planner's workbooks are palvenor-calc's", {skip: NO_CALC}, async () => {
  const page = await open();
  const questions = planQuestions();
  for (const c of PLAN_CASES) {
    const question = questions.find(q => q.name === c.question);
    const got = workbookTexts(await planWorkbook(page, question.texts));
    const expected = workbookTexts(calcWorkbook([...c.args, ...c.more]));
    assert.deepEqual(got, expected, c.question);
  }
  await page.close();
});

test('the planner card offers its slitting table as a workbook', {skip: NO_CALC}, async () => {
  const page = await open();
  await page.click('input[name="q"][value="slit"]');
  await page.waitForFunction(() => document.getElementById('planner').dataset.state === 'done', {
    timeout: 20000,
  });
  // The download is caught at its link, not handed to the browser.
  await page.evaluate(() => {
    window.clicked = null;
    document.getElementById('planner-xlsx-link').click = function () {
      window.clicked = {href: this.href, name: this.download};
    };
  });
  assert.equal(await page.$eval('#planner-xlsx', b => b.hidden), false);
  await page.focus('#planner-xlsx');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.clicked, {timeout: 20000});
  const clicked = await page.evaluate(() => window.clicked);
  assert.equal(clicked.name, 'slits.xlsx');
  const c = PLAN_CASES[0];
  assert.deepEqual(
    workbookTexts(await urlBytes(page, clicked.href)),
    workbookTexts(calcWorkbook([...c.args, ...c.more]))
  );
  // A refused question offers none.
  await page.$eval('#planner-trim', f => {
    f.value = 'x';
    f.dispatchEvent(new Event('input', {bubbles: true}));
  });
  await page.waitForFunction(() => document.getElementById('planner').dataset.state === 'refused', {
    timeout: 20000,
  });
  assert.equal(await page.$eval('#planner-xlsx', b => b.hidden), true);
  await page.close();
});

// The slitting plan card: the plan once it is final, its table, its CSV and its pictures.
async function slitPlan(page, {orders = null, masters = null, options = {}} = {}) {
  await page.evaluate(
    (o, m, opts) => {
      if (o !== null) document.getElementById('slitbook-orders').value = o;
      if (m !== null) document.getElementById('slitbook-masters').value = m;
      for (const key of Object.keys(opts)) {
        document.getElementById('slitbook-' + key).value = opts[key];
      }
      document.getElementById('slitbook').dataset.state = '';
    },
    orders,
    masters,
    options
  );
  await page.focus('#slitbook-plan');
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    () =>
      ['done', 'refused', 'stopped'].includes(document.getElementById('slitbook').dataset.state),
    {timeout: 30000}
  );
  const shown = await page.evaluate(() => {
    const cells = rows => Array.from(rows, r => Array.from(r.cells, c => c.textContent));
    const link = document.getElementById('slitbook-download');
    const bars = Array.from(document.querySelectorAll('#slitbook-pictures svg'), svg => ({
      label: svg.getAttribute('aria-label'),
      viewBox: svg.getAttribute('viewBox'),
      share: svg.getBoundingClientRect().width,
      slits: Array.from(svg.querySelectorAll('rect.slit'), r => Number(r.getAttribute('width'))),
      trims: Array.from(svg.querySelectorAll('rect.trim'), r => Number(r.getAttribute('width'))),
    }));
    return {
      state: document.getElementById('slitbook').dataset.state,
      status: document.getElementById('slitbook-status').textContent,
      head: cells(document.querySelectorAll('#slitbook-result thead tr'))[0] || [],
      rows: cells(document.querySelectorAll('#slitbook-result tbody tr')),
      href: link.hidden ? null : link.href,
      bars,
      invalid: Array.from(document.querySelectorAll('#slitbook [aria-invalid="true"]'), e => e.id),
    };
  });
  return {...shown, csv: shown.href ? (await urlBytes(page, shown.href)).toString('utf8') : null};
}

// The card's example book (docs/palvenor-calc.md): masters of the first worked coil's sizes, 1000
// and 1250 mm wide, whose slits weigh width x L x t x 7850 kg/m³ with L = 436.766625785525 m
// (6.85723602483274 kg a millimetre). Two plans tie on every count; each has these digits.
const SLIT_WEIGHTS = {A: 2057.17080744982, B: 3085.75621117473, C: 1234.30248446989};
const ORDER_WINDOWS = {A: [4000, 6500], B: [3000, 7000], C: [2000, 4000]};
const KG_PER_MM = 6.85723602483274;

test('the slitting plan card plans its example book', async () => {
  const page = await open();
  const got = await slitPlan(page);
  assert.equal(got.state, 'done', got.status);
  const lines = got.csv.trim().split('\n');
  assert.equal(lines[0], 'master,order,width_mm,count,weight_kg,error');
  const rows = lines.slice(1).map(line => line.split(','));
  assert.deepEqual(
    got.rows,
    rows.map(r => r.slice(0, 5))
  );
  assert.deepEqual(got.head, ['master', 'order', 'width_mm', 'count', 'weight_kg']);
  const produced = {A: 0, B: 0, C: 0};
  const masters = {};
  for (const [master, order, width, count, weight, error] of rows) {
    assert.equal(error, '');
    masters[master] = masters[master] || {slits: [], trim: null};
    if (order === 'trim') {
      masters[master].trim = Number(width);
      assert.ok(Math.abs(Number(weight) - Number(width) * KG_PER_MM) < 1e-9, weight);
      continue;
    }
    assert.equal(Number(weight), SLIT_WEIGHTS[order], order);
    produced[order] += Number(count) * Number(weight);
    for (let i = 0; i < Number(count); ++i) masters[master].slits.push(Number(width));
  }
  for (const order of Object.keys(produced)) {
    const [least, most] = ORDER_WINDOWS[order];
    assert.ok(produced[order] >= least && produced[order] <= most, order);
  }
  // The least trim: 617.151242234947 kg of the two masters' 15428.7810558737 kg.
  assert.equal(got.status, '2 masters used; trim 617.151242234947 kg of 15428.7810558737 kg.');
  // Each master across its width: its slits, the trim shared between its edges; the wider
  // master's bar the longer, 1000 to 1250.
  const names = Object.keys(masters);
  assert.deepEqual(names, ['M1#1', 'M2#1']);
  got.bars.forEach((bar, i) => {
    const master = masters[names[i]];
    assert.deepEqual(bar.slits, master.slits);
    assert.deepEqual(bar.trims, [master.trim / 2, master.trim / 2]);
    assert.equal(bar.slits.reduce((a, b) => a + b, 0) + master.trim, [1000, 1250][i]);
  });
  assert.ok(Math.abs(got.bars[0].share / got.bars[1].share - 0.8) < 0.01, JSON.stringify(got.bars));
  assert.match(got.bars[0].label, /^M1#1, 1000 mm: \d × 300 mm \(A\), .*trim \d+ mm$/);
  await page.close();
});

// The same book as palvenor-calc slit-plan's files: the card's tables as typed, and options.
function calcSlitPlan(orders, masters, options) {
  const dir = scratch();
  writeFileSync(join(dir, 'orders.csv'), orders);
  writeFileSync(join(dir, 'masters.csv'), masters);
  const args = ['slit-plan', '--orders', join(dir, 'orders.csv')];
  args.push('--masters', join(dir, 'masters.csv'));
  for (const key of Object.keys(options)) args.push('--' + key, options[key]);
  return spawnSync(CALC, args, {encoding: 'utf8'}).stdout;
}

test("the slitting plan card's plan is slit-plan's, byte for byte", {skip: NO_CALC}, async () => {
  const cases = [
    {name: 'the example', options: {}},
    {
      name: 'pasted with semicolons, weights with a tolerance, a trim window',
      orders: 'order;width_mm;weight_kg\nP;250;3000\nQ;400;5000\nR;120;1500\n',
      masters:
        'master;count;width_mm;thickness_mm;inner_diameter_mm;weight_kg\n' +
        'K;4;1250;1.5;610;9000\n',
      options: {tolerance: '25', 'trim-min': '10', knives: '8'},
    },
    {
      name: 'an order no master serves',
      orders: 'order,width_mm,weight_min_kg,weight_max_kg\nA,1300,1000,2000\n',
      options: {},
    },
  ];
  for (const viewport of [
    {width: 1000, height: 800},
    {width: 375, height: 700},
  ]) {
    const page = await open({viewport});
    for (const c of cases) {
      const got = await slitPlan(page, c);
      const typed = await page.evaluate(() => ({
        orders: document.getElementById('slitbook-orders').value,
        masters: document.getElementById('slitbook-masters').value,
      }));
      const expected = calcSlitPlan(typed.orders, typed.masters, c.options);
      if (got.state === 'done') {
        assert.equal(got.csv, expected, c.name);
      } else {
        // A refused book: slit-plan's one row names the place as its options do.
        const error = expected
          .trim()
          .split('\n')[1]
          .replace(/^,,,,,"?(.*?)"?$/, '$1')
          .replace(/""/g, '"');
        const place = got.status
          .replace(/^The book/, 'slit-plan')
          .replace(/^Orders/, '--orders')
          .replace(/^Masters in stock/, '--masters');
        assert.equal(place, error, c.name);
      }
    }
    // The card stays within a phone's width.
    const overflow = await page.evaluate(() => {
      const card = document.getElementById('slitbook').getBoundingClientRect();
      return card.right - window.innerWidth;
    });
    assert.ok(overflow <= 0, `${viewport.width}: ${overflow}`);
    await page.close();
  }
});

test('the slitting plan card refuses a book as the planner does, and says where', async () => {
  const page = await open();
  const cases = [
    {
      name: 'a width that is no number',
      orders: 'order\twidth_mm\tweight_min_kg\tweight_max_kg\nA\tx\t1000\t2000\n',
      status: /^Orders, row 1 \(A\): /,
      invalid: ['slitbook-orders'],
    },
    {
      name: 'a missing column',
      masters: 'master\tcount\twidth_mm\nM1\t1\t1000\n',
      status: /^Masters in stock, row \d+: .*thickness_mm/,
      invalid: ['slitbook-masters'],
    },
    {
      name: 'no knives',
      options: {knives: '0'},
      status: /^Knives: /,
      invalid: ['slitbook-knives'],
    },
  ];
  const example = await page.evaluate(() => ({
    orders: document.getElementById('slitbook-orders').value,
    masters: document.getElementById('slitbook-masters').value,
  }));
  for (const c of cases) {
    const got = await slitPlan(page, {
      orders: c.orders || example.orders,
      masters: c.masters || example.masters,
      options: {knives: '', ...c.options},
    });
    assert.equal(got.state, 'refused', c.name + ': ' + got.status);
    assert.match(got.status, c.status, c.name);
    assert.deepEqual(got.invalid, c.invalid, c.name);
    assert.equal(got.href, null, c.name);
    assert.deepEqual(got.bars, [], c.name);
  }
  await page.close();
});

test("the slitting plan card's fields are labelled", async () => {
  const page = await open();
  const unlabelled = await page.evaluate(() =>
    Array.from(document.querySelectorAll('#slitbook textarea, #slitbook input'))
      .filter(f => !f.labels || f.labels.length === 0 || f.labels[0].textContent.trim() === '')
      .map(f => f.id)
  );
  assert.deepEqual(unlabelled, []);
  await page.close();
});

test('no script errors', () => {
  assert.deepEqual(errors, []);
});
