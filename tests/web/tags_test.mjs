// The page's coil tags end to end in a headless browser: "Print tags" under the batch's result,
// the planner's tables and the slitting plan's makes palvenor-calc's SVG tags byte for byte
// (a tag carries today's date: a run across midnight may differ), reports the rows it refuses in
// palvenor-calc's words, and prints the tags alone, a label a page (eight to an A4 sheet) of the
// label's size: the browser's PDF of the print view, rendered by pdftoppm at 300 dpi, gives back
// through zbarimg every tag's coil number and QR line, whose L and W are palvenor-calc's digits.
// Usage: node --test tags_test.mjs, with PALVENOR_PAGE naming the built page and
// PALVENOR_BROWSER the browser; palvenor-calc from the Linux build (PALVENOR_CALC, or
// build/cli/palvenor-calc) is the reference. Exits 77 (skipped) without pdfinfo, pdftoppm or
// zbarimg (poppler-utils, zbar-tools).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {BROWSER, PAGE_PATH, launch, openPage} from './browsers.mjs';
import {coil} from './scenarios.mjs';
import {rowXml, sheetXml, workbookParts, zipBytes} from './workbook_parts.mjs';

const TOOLS = ['pdfinfo', 'pdftoppm', 'zbarimg'];
const missing = TOOLS.filter(tool => spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0);
if (missing.length > 0) {
  console.log(`skipped: ${missing.join(', ')} not installed (poppler-utils, zbar-tools)`);
  process.exit(77);
}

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
});
after(async () => {
  if (browser) await browser.close();
  assert.deepEqual(errors, []);
});

const scratch = () => mkdtempSync(join(tmpdir(), 'palvenor-tags-'));

// The example list of docs/palvenor-calc.md (a coil too small, a number no Code 128 carries),
// and a coil whose customer is too long for its line: shortened where palvenor-calc shortens it.
const LIST = readFileSync(new URL('../../examples/tags.csv', import.meta.url), 'utf8').concat(
  'C-1006,,1500,508,1250,0.8,H783,S235JR,Çağlayan İnşaat Sanayi ve Ticaret Anonim Şirketi ' +
    'Gebze Organize Sanayi Bölgesi Şubesi\n'
);
// What stands on the printed page of each label, in mm, and how many tags a page holds.
const LABELS = {
  '100x150': {width: 100, height: 150, perPage: 1},
  '4x6': {width: 101.6, height: 152.4, perPage: 1},
  a4: {width: 210, height: 297, perPage: 8},
};

function calc(args) {
  return spawnSync(CALC, args, {encoding: 'utf8'});
}

// palvenor-calc's SVG tags for its arguments (the file's name added): their texts in order, and
// what it reported, without its name before each line.
function calcSvgTags(args) {
  const dir = scratch();
  const run = calc([...args, join(dir, 'tags.svg')]);
  const files = readdirSync(dir)
    .map(name => Number(/^tags-(\d+)\.svg$/.exec(name)[1]))
    .sort((a, b) => a - b)
    .map(n => readFileSync(join(dir, `tags-${n}.svg`), 'utf8'));
  const reports = run.stderr
    .split('\n')
    .filter(line => line !== '')
    .map(line => line.replace(/^palvenor-calc: /, ''));
  return {files, reports};
}

// palvenor-calc's digits for the list: length and weight by coil number.
function calcDigits(list) {
  const file = join(scratch(), 'list.csv');
  writeFileSync(file, list);
  const [head, ...rows] = calc([file]).stdout.trim().split('\n');
  const columns = head.split(',');
  const digits = {};
  for (const row of rows) {
    // The example's texts hold no quoted comma: a plain split is this list's CSV.
    const cells = row.split(',');
    digits[cells[columns.indexOf('coil')]] = {
      L: cells[columns.indexOf('length_m')],
      W: cells[columns.indexOf('weight_kg')],
    };
  }
  return digits;
}

async function open(options) {
  const page = await openPage(browser, '', errors, options);
  // The browser's print dialog is the user's: the test counts the calls and prints by itself.
  await page.evaluate(() => {
    window.printed = 0;
    window.print = () => ++window.printed;
  });
  return page;
}

async function calculate(page, name, text, decimal = 'file') {
  const file = join(scratch(), name);
  writeFileSync(file, text);
  await page.select('#batch-decimal', decimal);
  await (await page.$('#batch-file')).uploadFile(file);
  await page.waitForFunction(() => document.getElementById('batch').dataset.state === 'done', {
    timeout: 30000,
  });
}

// Presses a card's "Print tags" with a label chosen; the print view once its tags are made.
async function printTags(page, card, label) {
  await page.select(`#${card}-tag-label`, label);
  assert.equal(await page.$eval(`#${card}-tags`, e => e.textContent), 'Print tags');
  await page.click(`#${card}-tags`);
  await page.waitForFunction(
    () => ['done', 'empty', 'failed'].includes(document.getElementById('tags').dataset.state),
    {timeout: 60000}
  );
  const view = await page.evaluate(() => ({
    state: document.getElementById('tags').dataset.state,
    status: document.getElementById('tags-status').textContent,
    reports: Array.from(document.querySelectorAll('#tags-reports li'), e => e.textContent),
    links: Array.from(document.querySelectorAll('#tags-links a'), a => ({
      name: a.download,
      href: a.href,
    })),
    printed: window.printed,
  }));
  view.files = [];
  for (const link of view.links) {
    view.files.push(await page.evaluate(async url => (await fetch(url)).text(), link.href));
  }
  return view;
}

// Every page of the browser's PDF of the print view: its size in mm, and what zbarimg reads
// on it at 300 dpi, as [type, text] pairs.
async function printedPages(page) {
  const dir = scratch();
  const pdf = join(dir, 'tags.pdf');
  writeFileSync(pdf, await page.pdf({preferCSSPageSize: true, printBackground: true}));
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '1000', pdf], {encoding: 'utf8'});
  const sizes = Array.from(info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm), m => [
    (Number(m[1]) * 25.4) / 72,
    (Number(m[2]) * 25.4) / 72,
  ]);
  execFileSync('pdftoppm', ['-r', '300', '-png', pdf, join(dir, 'page')]);
  const images = readdirSync(dir)
    .filter(name => name.startsWith('page-'))
    .sort((a, b) => Number(/(\d+)\.png$/.exec(a)[1]) - Number(/(\d+)\.png$/.exec(b)[1]));
  return images.map((image, i) => {
    const read = spawnSync('zbarimg', ['--quiet', join(dir, image)], {encoding: 'utf8'});
    const symbols = read.stdout
      .split('\n')
      .filter(line => line !== '')
      .map(line => [line.slice(0, line.indexOf(':')), line.slice(line.indexOf(':') + 1)]);
    return {size: sizes[i], symbols};
  });
}

// A QR line's pairs by key (its escapes undone: none of these values holds one).
const qrPairs = line => Object.fromEntries(line.split(';').map(pair => pair.split('=')));

// The QR line of the list's coil, as the manual page sets it out: coil, parent when there is
// one, D, d, G, t, L, W, metal, then the carried columns by their names.
function expectedQrLine(number, {L, W}) {
  const [head, ...rows] = LIST.trim().split('\n');
  const columns = head.split(',');
  const row = rows.map(r => r.split(',')).find(cells => cells[0] === number);
  const cell = name => row[columns.indexOf(name)];
  const pairs = [['coil', number]];
  if (cell('parent')) pairs.push(['parent', cell('parent')]);
  pairs.push(
    ['D', cell('outer_diameter_mm')],
    ['d', cell('inner_diameter_mm')],
    ['G', cell('width_mm')],
    ['t', cell('thickness_mm')],
    ['L', L],
    ['W', W],
    ['metal', 'steel']
  );
  for (const name of ['heat', 'grade', 'customer']) pairs.push([name, cell(name)]);
  return pairs.map(([key, value]) => key + '=' + value).join(';');
}

// Each page the label's size, holding at most its tags, every tag's Code 128 and QR code read
// back: returns the QR lines by coil, in the order printed.
function readTags(pages, label) {
  const {width, height, perPage} = LABELS[label];
  const lines = new Map();
  for (const [i, page] of pages.entries()) {
    assert.ok(Math.abs(page.size[0] - width) < 0.5, `page ${i + 1} width ${page.size[0]} mm`);
    assert.ok(Math.abs(page.size[1] - height) < 0.5, `page ${i + 1} height ${page.size[1]} mm`);
    const codes = page.symbols.filter(([type]) => type === 'CODE-128').map(([, text]) => text);
    const qrs = page.symbols.filter(([type]) => type === 'QR-Code').map(([, text]) => text);
    assert.ok(codes.length >= 1 && codes.length <= perPage, `page ${i + 1}: ${codes}`);
    assert.equal(qrs.length, codes.length, `page ${i + 1}: a QR code for each Code 128`);
    for (const line of qrs) lines.set(qrPairs(line).coil, line);
    assert.deepEqual(codes.slice().sort(), qrs.map(line => qrPairs(line).coil).sort());
  }
  return lines;
}

test(
  'the batch card tags its list as palvenor-calc does, byte for byte',
  {skip: NO_CALC},
  async () => {
    const page = await open();
    await calculate(page, 'coils.csv', LIST);
    const view = await printTags(page, 'batch', '100x150');
    const listFile = join(scratch(), 'coils.csv');
    writeFileSync(listFile, LIST);
    const expected = calcSvgTags(['tags', listFile, '-o']);
    assert.equal(view.state, 'done');
    assert.equal(view.printed, 1, 'the print dialog opens once');
    assert.equal(view.status, 'Tags made: 4; printed pages: 4.');
    // The refused rows and the shortened line, in palvenor-calc's words.
    assert.deepEqual(view.reports, expected.reports);
    assert.equal(view.reports.length, 3);
    assert.match(view.reports[2], /^row 6 \(coil C-1006\): shortened on the print: customer: /);
    assert.equal(view.files.length, expected.files.length);
    view.files.forEach((svg, i) => assert.equal(svg, expected.files[i], `tag ${i + 1}`));
    assert.deepEqual(
      view.links.map(l => l.name),
      ['coils-tags-1.svg', 'coils-tags-2.svg', 'coils-tags-3.svg', 'coils-tags-4.svg']
    );
    await page.close();
  }
);

// The other forms of a list, each tagged as palvenor-calc tags it: a workbook (its numbers are
// numbers) and a list with the decimal comma chosen, as --decimal comma.
const LISTS = [
  {
    name: 'coils.xlsx',
    bytes: () =>
      zipBytes(
        workbookParts(
          sheetXml(
            [
              [
                'coil',
                'outer_diameter_mm',
                'inner_diameter_mm',
                'width_mm',
                'thickness_mm',
                'müşteri',
              ],
              ['W-1', 1300, 760, 1000, 2, 'Öztürk Metal'],
              ['W-2', 1300, 'x', 1000, 2, 'refused'],
              ['W-3', 1800, 610, 1500, 3, 'Kaya İnşaat'],
            ]
              .map((r, i) => rowXml(i + 1, r))
              .join('')
          )
        )
      ),
    decimal: 'file',
    args: [],
    tags: 2,
  },
  {
    name: 'virgul.csv',
    bytes: () =>
      'coil;outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm\nK-1;1300;760;1000;2,5\n' +
      'K-2;1000,5;500;1250;1,5\n',
    decimal: 'comma',
    args: ['--decimal', 'comma'],
    tags: 2,
  },
];

for (const list of LISTS) {
  test(`${list.name} is tagged as palvenor-calc tags it`, {skip: NO_CALC}, async () => {
    const page = await open();
    const bytes = list.bytes();
    await calculate(page, list.name, bytes, list.decimal);
    const view = await printTags(page, 'batch', '100x150');
    const file = join(scratch(), list.name);
    writeFileSync(file, bytes);
    const expected = calcSvgTags(['tags', file, ...list.args, '-o']);
    assert.equal(view.state, 'done');
    assert.equal(view.files.length, list.tags);
    assert.deepEqual(view.reports, expected.reports);
    assert.deepEqual(view.files, expected.files);
    await page.close();
  });
}

for (const label of Object.keys(LABELS)) {
  test(`the print view on ${label}: each tag's coil number and QR line read back, with palvenor-calc's digits`, async () => {
    const page = await open();
    await calculate(page, 'coils.csv', LIST);
    const view = await printTags(page, 'batch', label);
    assert.equal(view.state, 'done');
    const pages = await printedPages(page);
    assert.equal(pages.length, label === 'a4' ? 1 : 4);
    const lines = readTags(pages, label);
    assert.deepEqual([...lines.keys()].sort(), ['C-1001', 'C-1002', 'C-1005', 'C-1006']);
    // The worked coil's digits, by hand from the window's scenarios.
    const first = qrPairs(lines.get('C-1001'));
    assert.equal(first.L, START.length);
    assert.equal(first.W, START.weight);
    assert.equal(first.customer, 'Çelik A.Ş. İstanbul');
    if (!NO_CALC) {
      const digits = calcDigits(LIST);
      for (const [number, line] of lines) {
        const pairs = qrPairs(line);
        assert.deepEqual({L: pairs.L, W: pairs.W}, digits[number], number);
        assert.equal(line, expectedQrLine(number, digits[number]));
      }
    }
    await page.close();
  });
}

// The planner card's questions as palvenor-calc's options.
const PLANS = [
  {
    name: 'a cut plan within a weight limit',
    hash: {q: 'cut', outer: '1300', inner: '760', width: '1000', thickness: '2', limit: '2500'},
    args: [
      'plan',
      '--outer',
      '1300',
      '--inner',
      '760',
      '--width',
      '1000',
      '--thickness',
      '2',
      '--max-weight',
      '2500',
    ],
    coils: ['M7-1', 'M7-2', 'M7-3'],
  },
  {
    name: 'slitting with an edge trim',
    hash: {
      q: 'slit',
      outer: '1300',
      inner: '760',
      width: '1000',
      thickness: '2',
      slits: '2x300,1x350',
      trim: '10',
    },
    args: [
      'slit',
      '--outer',
      '1300',
      '--inner',
      '760',
      '--width',
      '1000',
      '--thickness',
      '2',
      '--slits',
      '2x300,1x350',
      '--trim',
      '10',
    ],
    coils: ['M7-S1', 'M7-S2', 'M7-S3'],
  },
];

for (const plan of PLANS) {
  test(`the planner card tags ${plan.name} as palvenor-calc does`, async () => {
    const page = await openPage(
      browser,
      '#' + new URLSearchParams({size: 'mm', length: 'm', weight: 'kg', ...plan.hash}),
      errors
    );
    await page.evaluate(() => {
      window.printed = 0;
      window.print = () => ++window.printed;
    });
    await page.waitForFunction(() => document.getElementById('planner').dataset.state === 'done', {
      timeout: 20000,
    });
    await page.type('#planner-tag-coil', 'M7');
    const view = await printTags(page, 'planner', 'a4');
    assert.equal(view.state, 'done');
    assert.equal(view.printed, 1);
    const pages = await printedPages(page);
    assert.equal(pages.length, 1);
    const lines = readTags(pages, 'a4');
    assert.deepEqual([...lines.keys()].sort(), plan.coils);
    for (const line of lines.values()) assert.equal(qrPairs(line).parent, 'M7');
    if (!NO_CALC) {
      // A cut piece's diameter of 16 digits is shortened on an eighth of A4, as it is there.
      const expected = calcSvgTags([...plan.args, '--coil', 'M7', '--label', 'a4', '--tags']);
      assert.deepEqual(view.reports, expected.reports);
      assert.deepEqual(view.files, expected.files);
    }
    await page.close();
  });
}

// The slitting plan card's book: the example files of docs/palvenor-calc.md as they are, typed
// into the card, with the largest trim 100 mm.
const EXAMPLES = {
  masters: fileURLToPath(new URL('../../examples/masters.csv', import.meta.url)),
  orders: fileURLToPath(new URL('../../examples/orders.csv', import.meta.url)),
};
const BOOK_ARGS = ['slit-plan', '--masters', EXAMPLES.masters, '--orders', EXAMPLES.orders];
BOOK_ARGS.push('--trim-max', '100');

// Plans the book on the card; the plan's table as the card shows it.
async function planBook(page) {
  await page.evaluate(
    (masters, orders) => {
      document.getElementById('slitbook-masters').value = masters;
      document.getElementById('slitbook-orders').value = orders;
      document.getElementById('slitbook-trim-max').value = '100';
      document.getElementById('slitbook').dataset.state = '';
    },
    readFileSync(EXAMPLES.masters, 'utf8'),
    readFileSync(EXAMPLES.orders, 'utf8')
  );
  await page.focus('#slitbook-plan');
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    () =>
      ['done', 'refused', 'stopped'].includes(document.getElementById('slitbook').dataset.state),
    {timeout: 60000}
  );
  return page.evaluate(() => ({
    state: document.getElementById('slitbook').dataset.state,
    tagsShown: !document.getElementById('slitbook-tags-line').hidden,
    rows: Array.from(document.querySelectorAll('#slitbook-result tbody tr'), r =>
      Array.from(r.cells, c => c.textContent)
    ),
  }));
}

// The slit coils a plan's table makes, in its order: each master's slits numbered S1, S2...
// across its rows (a row's count of them), each with its row; the trims none.
function slitCoils(rows) {
  const coils = [];
  const numbers = {};
  for (const [master, order, width, count, weight] of rows) {
    if (order === 'trim') continue;
    for (let i = 0; i < Number(count); ++i) {
      numbers[master] = (numbers[master] || 0) + 1;
      coils.push({coil: `${master}-S${numbers[master]}`, master, order, width, weight});
    }
  }
  return coils;
}

test(
  'the slitting plan card tags the plan it shows as palvenor-calc slit-plan --tags does',
  {skip: NO_CALC},
  async () => {
    const page = await open();
    const plan = await planBook(page);
    assert.equal(plan.state, 'done');
    assert.equal(plan.tagsShown, true);
    // The plan shown is slit-plan's (a proven optimum: the same on every run).
    const table = calc(BOOK_ARGS).stdout.trim().split('\n').slice(1);
    assert.deepEqual(
      plan.rows,
      table.map(line => line.split(',').slice(0, 5))
    );
    // The card's fields changed after the plan: the tags are still the plan's shown.
    await page.evaluate(() => {
      document.getElementById('slitbook-orders').value = 'order,width_mm,weight_min_kg\nZ,99,1\n';
    });
    const names = slitCoils(plan.rows).map((_, i) => `slitting-plan-tags-${i + 1}.svg`);
    for (const [label, args] of [
      ['100x150', []],
      ['4x6', ['--label', '4x6']],
      ['a4', ['--label', 'a4']],
    ]) {
      const view = await printTags(page, 'slitbook', label);
      const expected = calcSvgTags([...BOOK_ARGS, ...args, '--tags']);
      assert.equal(view.state, 'done', label);
      assert.equal(view.printed, 1, label);
      assert.deepEqual(
        view.reports,
        expected.reports.filter(line => !line.startsWith('slit-plan: ')),
        label
      );
      assert.equal(view.files.length, 15, label);
      assert.equal(view.files.length, expected.files.length, label);
      view.files.forEach((svg, i) => assert.equal(svg, expected.files[i], `${label} tag ${i + 1}`));
      assert.deepEqual(
        view.links.map(l => l.name),
        names,
        label
      );
      await page.evaluate(() => {
        window.printed = 0;
      });
    }
    // A plan refused offers no tags; the tags made stay until closed.
    await page.evaluate(() => {
      document.getElementById('slitbook-knives').value = 'x';
    });
    const refused = await planBook(page);
    assert.deepEqual(
      {state: refused.state, tagsShown: refused.tagsShown},
      {
        state: 'refused',
        tagsShown: false,
      }
    );
    assert.equal(await page.$eval('#tags', e => e.dataset.state), 'done');
    await page.close();
  }
);

test('the slitting plan card asks to plan again once its engine has lost the plan', async () => {
  const page = await open();
  assert.equal((await planBook(page)).state, 'done');
  // A worker that failed is ended, and the plan it kept with it; the card still shows the plan.
  await page.evaluate(() => window.PalvenorSlitBook.engine.cancel());
  const lost = await printTags(page, 'slitbook', '100x150');
  assert.deepEqual(
    {state: lost.state, status: lost.status, printed: lost.printed, links: lost.links},
    {
      state: 'failed',
      status: 'The plan is no longer at hand: press Plan again, then Print tags.',
      printed: 0,
      links: [],
    }
  );
  assert.equal((await planBook(page)).state, 'done');
  const again = await printTags(page, 'slitbook', '100x150');
  assert.equal(again.state, 'done');
  assert.equal(again.links.length, 15);
  await page.close();
});

// The examples' masters: M-1000 and M-1250 of the worked coil's D, d and t, M-1500 given its
// weight, whose length is W / (G t 7.85 kg/(m mm²)) = 12000 / 17.6625 m.
const BOOK_MASTERS = {
  'M-1000': {D: '1300', d: '760', t: '2', L: START.length},
  'M-1250': {D: '1300', d: '760', t: '2', L: START.length},
  'M-1500': {d: '610', t: '1.5', L: 12000 / (1.5 * 1.5 * 7.85)},
};

for (const label of ['100x150', 'a4']) {
  test(`the slitting plan's tags on ${label}: each slit coil's number and QR line read back`, async () => {
    const page = await open();
    const plan = await planBook(page);
    assert.equal(plan.state, 'done');
    const view = await printTags(page, 'slitbook', label);
    assert.equal(view.state, 'done');
    const pages = await printedPages(page);
    assert.equal(pages.length, label === 'a4' ? 2 : 15);
    const lines = readTags(pages, label);
    const coils = slitCoils(plan.rows);
    assert.deepEqual([...lines.keys()].sort(), coils.map(c => c.coil).sort());
    for (const slit of coils) {
      const pairs = qrPairs(lines.get(slit.coil));
      const master = BOOK_MASTERS[slit.master.split('#')[0]];
      assert.deepEqual(
        Object.keys(pairs),
        ['coil', 'parent', 'D', 'd', 'G', 't', 'L', 'W', 'metal', 'order'],
        slit.coil
      );
      assert.deepEqual(
        [pairs.parent, pairs.d, pairs.G, pairs.t, pairs.W, pairs.metal, pairs.order],
        [slit.master, master.d, slit.width, master.t, slit.weight, 'steel', slit.order],
        slit.coil
      );
      const near = (got, want, what) =>
        assert.ok(Math.abs(Number(got) / Number(want) - 1) < 1e-13, `${slit.coil} ${what} ${got}`);
      near(pairs.L, master.L, 'L');
      // The slit's weight: its width, the master's L and t, steel's 7.85 kg/(m mm²).
      near(pairs.W, Number(slit.width) * Number(master.L) * Number(master.t) * 7.85e-3, 'W');
      if (master.D) {
        assert.deepEqual([pairs.D, pairs.L], [master.D, master.L], slit.coil);
      } else {
        // Within the spiral's few tenths of a mm of the plain ring's sqrt(d² + 4 L t / π).
        const ring = Math.sqrt(master.d ** 2 + (4 * master.L * 1000 * master.t) / Math.PI);
        assert.ok(Math.abs(Number(pairs.D) - ring) < 1, `${slit.coil} D ${pairs.D} ${ring}`);
      }
    }
    if (!NO_CALC) {
      // M-1500's D and L as palvenor-calc computes the coil.
      const list =
        'coil,inner_diameter_mm,width_mm,thickness_mm,weight_kg\nM-1500,610,1500,1.5,12000\n';
      const file = join(scratch(), 'm1500.csv');
      writeFileSync(file, list);
      const [head, row] = calc([file])
        .stdout.trim()
        .split('\n')
        .map(l => l.split(','));
      const digits = {D: row[head.indexOf('outer_diameter_mm')], L: row[head.indexOf('length_m')]};
      for (const slit of coils.filter(c => c.master.startsWith('M-1500'))) {
        const pairs = qrPairs(lines.get(slit.coil));
        assert.deepEqual({D: pairs.D, L: pairs.L}, digits, slit.coil);
      }
    }
    await page.close();
  });
}

test('the planner card asks for the master coil and metric units before it tags', async () => {
  const page = await openPage(
    browser,
    '#' +
      new URLSearchParams({
        q: 'slit',
        outer: '1300',
        inner: '760',
        width: '1000',
        thickness: '2',
        slits: '2x300',
        trim: '10',
      }),
    errors
  );
  await page.waitForFunction(() => document.getElementById('planner').dataset.state === 'done');
  await page.click('#planner-tags');
  const refused = await page.evaluate(() => ({
    status: document.getElementById('planner-status').textContent,
    invalid: document.getElementById('planner-tag-coil').getAttribute('aria-invalid'),
    focused: document.activeElement.id,
    shown: !document.getElementById('tags').hidden,
  }));
  assert.deepEqual(refused, {
    status: "Type the master coil's number: its pieces and slit coils are numbered after it.",
    invalid: 'true',
    focused: 'planner-tag-coil',
    shown: false,
  });
  await page.type('#planner-tag-coil', 'M7');
  // Pounds: the coil's sizes stay in range.
  await page.select('#planner-weight', 'lb');
  await page.waitForFunction(() => document.getElementById('planner-tags-line').hidden === false);
  await page.waitForFunction(() => document.getElementById('planner').dataset.state !== 'busy');
  await page.click('#planner-tags');
  assert.equal(
    await page.$eval('#planner-status', e => e.textContent),
    'Tags give sizes in mm, m and kg: choose those units.'
  );
  assert.equal(await page.$eval('#tags', e => e.hidden), true);
  await page.close();
});

test('on a phone, "Print tags" and its label are large enough and on the screen', async () => {
  const page = await open({
    viewport: {width: 360, height: 740, isMobile: true, hasTouch: true},
  });
  await calculate(page, 'coils.csv', LIST);
  assert.equal((await planBook(page)).state, 'done');
  const boxes = await page.evaluate(() =>
    ['batch-tags', 'batch-tag-label', 'slitbook-tags', 'slitbook-tag-label'].map(id => {
      document.getElementById(id).scrollIntoView();
      const box = document.getElementById(id).getBoundingClientRect();
      return {id, left: box.left, right: box.right, height: box.height};
    })
  );
  for (const box of boxes) {
    assert.ok(box.height >= 44, JSON.stringify(box));
    assert.ok(box.left >= 0 && box.right <= 360, JSON.stringify(box));
  }
  await page.tap('#batch-tags');
  await page.waitForFunction(() => document.getElementById('tags').dataset.state === 'done', {
    timeout: 60000,
  });
  // The tags, wider than the screen, scroll in their own box: the page does not widen.
  assert.ok((await page.evaluate(() => document.documentElement.scrollWidth)) <= 360);
  await page.close();
});

test('a list with no coil to tag says so and prints nothing', async () => {
  const page = await open();
  await calculate(
    page,
    'refused.csv',
    'coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm\nR-1,100,760,1000,2\n'
  );
  const view = await printTags(page, 'batch', '100x150');
  assert.deepEqual(
    {state: view.state, status: view.status, reports: view.reports, printed: view.printed},
    {
      state: 'empty',
      status: 'No coil was tagged.',
      reports: [
        'row 1 (coil R-1): no tag: outer_diameter_mm: Please enter a number between 300 and 2150.',
      ],
      printed: 0,
    }
  );
  assert.deepEqual(view.links, []);
  await page.close();
});

test('closing the tags gives the page its own printing back', async () => {
  const page = await open();
  await calculate(
    page,
    'coils.csv',
    `coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm\nK-1,${START.inputs.join(',')}\n`
  );
  const view = await printTags(page, 'batch', '4x6');
  assert.equal(view.status, 'Tags made: 1; printed pages: 1.');
  const during = await page.evaluate(() => document.getElementById('tags-page').textContent);
  assert.equal(during, '@page { size: 4in 6in; margin: 0; }');
  await page.click('#tags-close');
  assert.deepEqual(
    await page.evaluate(() => ({
      style: document.getElementById('tags-page'),
      printing: document.documentElement.classList.contains('printing-tags'),
      hidden: document.getElementById('tags').hidden,
    })),
    {style: null, printing: false, hidden: true}
  );
  await page.close();
});

test('the browser is the one asked for', async () => {
  assert.match(await browser.version(), BROWSER === 'firefox' ? /^firefox\//i : /chrom/i);
});
