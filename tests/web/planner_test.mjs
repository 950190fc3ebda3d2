// The page's planner card end to end in a headless browser: each question answered with digits
// from the planner's worked tables (tests/plan) or judged by the window on the same page, the
// refusals in the window's words, the address kept and read back, hostile addresses, the texts
// in English and Turkish, labels and keys. Usage: node --test planner_test.mjs, with
// PALVENOR_PAGE naming the built page and PALVENOR_BROWSER the browser (chromium or firefox).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {execFileSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {BROWSER, PAGE_PATH, launch, openPage} from './browsers.mjs';
import {coil as workedCoil} from './scenarios.mjs';
import {planQuestions, tableCsv} from './plan_questions.mjs';

const PAGE_URL = PAGE_PATH && pathToFileURL(PAGE_PATH).href;
// palvenor-calc from the Linux build, when there is one: the page must give its digits.
const CALC =
  process.env.PALVENOR_CALC ||
  fileURLToPath(new URL('../../build/cli/palvenor-calc', import.meta.url));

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

const address = fields => '#' + new URLSearchParams(fields).toString();
const open = (fields, within = browser) => openPage(within, address(fields), errors);

// The card's answer once it is final: its state, its status line and its table's cells.
async function answer(page, timeout = 20000) {
  await page.waitForFunction(
    () => {
      const card = document.getElementById('planner');
      return card && !card.hidden && ['done', 'refused'].includes(card.dataset.state);
    },
    {timeout: timeout}
  );
  return page.evaluate(() => {
    const cells = rows => Array.from(rows, r => Array.from(r.cells, c => c.textContent));
    return {
      state: document.getElementById('planner').dataset.state,
      status: document.getElementById('planner-status').textContent,
      head: cells(document.querySelectorAll('#planner-result thead tr'))[0] || [],
      rows: cells(document.querySelectorAll('#planner-result tbody tr')),
    };
  });
}

// The card's answer after the address changes to fields (in the same tab: the page hears
// of it, as when a user edits the address).
async function ask(page, fields) {
  const answered = await page.evaluate(hash => {
    const count = Number(document.getElementById('planner').dataset.answers);
    location.hash = hash;
    return count;
  }, address(fields));
  await page.waitForFunction(
    count => Number(document.getElementById('planner').dataset.answers) > count,
    {timeout: 20000},
    answered
  );
  return answer(page);
}

// A field's text replaced by key presses, as a user would.
async function retype(page, selector, text) {
  await page.click(selector);
  await page.keyboard.press('End');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
  await page.keyboard.type(text);
}

// The double n steps above x.
function above(x, n) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, x);
  view.setBigUint64(0, view.getBigUint64(0) + BigInt(n));
  return view.getFloat64(0);
}

// The calculator window's weight and length for a coil typed into its fields.
async function windowResults(page, D, d, G, t) {
  const ids = [3000, 3001, 3002, 3005];
  const texts = [D, d, G, t];
  for (let i = 0; i < 4; ++i) {
    const field = `[data-id="${ids[i]}"]`;
    await page.click(field, {clickCount: 3});
    await page.keyboard.press('End');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Home');
    await page.keyboard.up('Shift');
    await page.keyboard.type(String(texts[i]));
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-id="3003"]').value !== '0');
  return page.evaluate(() => ({
    weight: document.querySelector('[data-id="3003"]').value,
    length: document.querySelector('[data-id="3004"]').value,
  }));
}

const START = workedCoil('start');
const START_COIL = {inner: '760', width: '1000', thickness: '2'};
// The start-up coil cut within 2500 kg, each piece rewound on a 508 mm core: the widest table.
const CUT_WITH_CORE = {
  q: 'cut',
  outer: '1300',
  ...START_COIL,
  rule: 'limit',
  quantity: 'weight',
  limit: '2500',
  core: '508',
};

test("outer diameter for the start-up coil's printed weight: one double above 1300", async () => {
  // 6857.23602483274 kg as printed lies 5e-13 kg above the stored weight of D = 1300,
  // 6857.2360248327395 kg (the planner's worked case). By hand: one step of D there (2^-42 mm)
  // adds about 16 kg/mm x 2.3e-13 mm = 3.6e-12 kg, so the next double above 1300 reaches it.
  const page = await open({q: 'od', ...START_COIL, quantity: 'weight', target: START.weight});
  const got = await answer(page);
  const D = String(above(1300, 1)); // JavaScript writes the shortest text that reads back
  assert.equal(got.state, 'done');
  assert.deepEqual(got.rows[0], ['Outer diameter', `${D} mm`]);
  assert.deepEqual(got.rows[2], ['Weight', `${START.weight} kg`]);
  assert.equal(got.status, `Outer diameter: ${D} mm`);
  // Typed into the window, that diameter gives the target and the planner's length.
  const shown = await windowResults(page, D, 760, 1000, 2);
  assert.equal(shown.weight, START.weight);
  assert.deepEqual(got.rows[1], ['Length', `${shown.length} m`]);
  await page.close();
});

test('outer diameter in inches, feet and pounds agrees with the metric answer', async () => {
  // 20 in / 48 in / 1/16 in and 20000 lb are 508 / 1219.2 / 1.5875 mm and 9071.8474 kg.
  const page = await open({
    q: 'od',
    size: 'in',
    length: 'ft',
    weight: 'lb',
    inner: '20',
    width: '48',
    thickness: '0.0625',
    quantity: 'weight',
    target: '20000',
  });
  const imperial = await answer(page);
  await page.close();
  const metric = await open({
    q: 'od',
    inner: '508',
    width: '1219.2',
    thickness: '1.5875',
    quantity: 'weight',
    target: '9071.8474',
  });
  const mm = await answer(metric);
  const number = (row, unit) => {
    assert.ok(row[1].endsWith(' ' + unit), row[1]);
    return Number(row[1].slice(0, -unit.length - 1));
  };
  const near = (a, b, what) =>
    assert.ok(Math.abs(a - b) <= Math.abs(b) * 1e-9, `${what}: ${a} ${b}`);
  near(number(imperial.rows[0], 'in') * 25.4, number(mm.rows[0], 'mm'), 'D');
  near(number(imperial.rows[1], 'ft') * 0.3048, number(mm.rows[1], 'm'), 'L');
  near(number(imperial.rows[2], 'lb') * 0.45359237, number(mm.rows[2], 'kg'), 'W');
  near((number(imperial.rows[3], 'lb/in') * 0.45359237) / 25.4, number(mm.rows[3], 'kg/mm'), 'PIW');
  assert.ok(number(imperial.rows[2], 'lb') >= 20000);
  // The window judges the metric answer: at least the target.
  const D = mm.rows[0][1].slice(0, -3);
  const shown = await windowResults(metric, D, 508, 1219.2, 1.5875);
  assert.ok(Number(shown.weight) >= 9071.8474, shown.weight);
  await metric.close();
});

test("slitting: the worked tables' weights, scrap and an exact decimal fit", async () => {
  const rows = [
    {
      name: '3×300 and 1×50 with 5 mm trims',
      fields: {q: 'slit', outer: '1300', ...START_COIL, slits: '3×300, 1×50', trim: '5'},
      expected: [
        ['3', '300', START.length, '2057.17080744982', '6.85723602483274'],
        ['1', '50', START.length, '342.861801241637', '6.85723602483274'],
        ['Scrap (edge trims and the rest)', '50', START.length, '342.861801241637', ''],
        ['Master coil', '', START.length, START.weight, ''],
      ],
      status: '4 slit coils; scrap 50 mm.',
    },
    {
      name: '3 × 416.6 fills 1250 with two 0.1 trims',
      fields: {
        q: 'slit',
        outer: '1300',
        ...START_COIL,
        width: '1250',
        slits: '3x416.6',
        trim: '0.1',
      },
      expected: [
        ['3', '416.6', START.length, '2856.72452794532', null],
        ['Scrap (edge trims and the rest)', '0.2', START.length, '1.37144720496655', ''],
        ['Master coil', '', START.length, null, ''],
      ],
      status: '3 slit coils; scrap 0.2 mm.',
    },
  ];
  const page = await open({q: 'slit'});
  await answer(page);
  for (const row of rows) {
    const got = await ask(page, row.fields);
    assert.deepEqual(got.head, [
      'Count',
      'Width (mm)',
      'Length (m)',
      'Weight of each (kg)',
      'Weight per width (kg/mm)',
    ]);
    assert.equal(got.rows.length, row.expected.length, row.name);
    row.expected.forEach((cells, i) => {
      cells.forEach((cell, j) => {
        if (cell !== null) assert.equal(got.rows[i][j], cell, `${row.name}: row ${i} column ${j}`);
      });
    });
    assert.equal(got.status, row.status, row.name);
  }
  await page.close();
});

// A weight of a 1000 mm wide coil per millimetre of width: the same digits, the point three
// places to the left.
function perMillimetre(weight) {
  const [whole, fraction] = weight.split('.');
  return (whole.slice(0, -3) || '0') + '.' + (whole.slice(-3) + fraction).replace(/0+$/, '');
}

test('metals by name and by number: the whole coil as one piece', async () => {
  // The worked coil's weight for other densities, by hand (1000 x L x 2 x density / 10^6).
  const metals = [
    ['aluminium', '2358.53977924183'],
    ['ALUMINUM', '2358.53977924183'],
    ['stainless', '6927.11868495842'],
    ['copper', '7826.8579340766'],
    ['8500', '7425.03263835392'],
    ['steel', '6857.23602483274'],
  ];
  const page = await open({q: 'cut'});
  await answer(page);
  for (const [metal, weight] of metals) {
    const fields = {q: 'cut', metal, outer: '1300', ...START_COIL, rule: 'pieces', pieces: '1'};
    const got = await ask(page, fields);
    assert.deepEqual(
      got.rows,
      [
        ['1', '1300', '760', START.length, weight, perMillimetre(weight)],
        ['Master coil', '', '', START.length, weight, ''],
      ],
      metal
    );
  }
  // A density typed shows the density field; the metal's name is its own choice.
  assert.deepEqual(
    await page.evaluate(() => [
      document.getElementById('planner-metal').value,
      document.getElementById('planner-density').closest('[hidden]') === null,
    ]),
    ['steel', false]
  );
  await page.close();
});

test('cut plans: within a limit, equal pieces, rewound on a core', async () => {
  const master = {q: 'cut', outer: '1300', ...START_COIL};
  const numbers = row => row.map(Number);
  // Within 2500 kg: three pieces, each as large as the limit allows, from the outside in.
  let page = await open({...master, rule: 'limit', quantity: 'weight', limit: '2500'});
  let got = await answer(page);
  assert.equal(got.status, '3 pieces.');
  assert.deepEqual(got.head, [
    'Piece',
    'From diameter (mm)',
    'Cut at diameter (mm)',
    'Length (m)',
    'Weight (kg)',
    'Weight per width (kg/mm)',
  ]);
  const pieces = got.rows.slice(0, 3);
  assert.deepEqual(got.rows[3], ['Master coil', '', '', START.length, START.weight, '']);
  assert.equal(pieces[0][1], '1300');
  assert.equal(pieces[1][1], pieces[0][2]);
  assert.equal(pieces[2][1], pieces[1][2]);
  assert.equal(pieces[2][2], '760');
  const weights = pieces.map(p => Number(p[4]));
  assert.ok(
    weights.every(w => w <= 2500),
    weights
  );
  assert.ok(weights[0] > 2500 - 1e-6 && weights[1] > 2500 - 1e-6, weights);
  const sum = (values, column) => values.reduce((s, p) => s + Number(p[column]), 0);
  assert.ok(Math.abs(sum(pieces, 4) - Number(START.weight)) < 1e-9);
  assert.ok(Math.abs(sum(pieces, 3) - Number(START.length)) < 1e-9);
  // The piece's diameters are typed back as the same doubles: no more digits than needed.
  for (const p of pieces) assert.equal(String(Number(p[2])), p[2]);
  await page.close();

  // Three equal pieces, rewound on a 508 mm core: each a third of the length, and the core's
  // coil that holds it is larger than the core.
  page = await open({...master, rule: 'pieces', pieces: '3', core: '508'});
  got = await answer(page);
  assert.equal(got.head[6], 'Rewound outer diameter (mm)');
  for (const p of got.rows.slice(0, 3)) {
    const [, , , length, , , rewound] = numbers(p);
    assert.ok(Math.abs(length - Number(START.length) / 3) < 1e-9, p);
    assert.ok(rewound > 508 && rewound < 1300, p);
    assert.equal(String(rewound), p[6]);
  }
  // The window judges the first rewound coil: it holds at least the piece's length.
  const rewound = got.rows[0][6];
  const shown = await windowResults(page, rewound, 508, 1000, 2);
  assert.ok(Number(shown.length) >= Number(got.rows[0][3]) - 1e-12, shown.length);
  await page.close();
});

test('the largest plan never holds up the window', async () => {
  // Ten thousand equal pieces, each rewound on a core: the most work one question can ask.
  const [outer, inner, width, thickness] = workedCoil('largest_thinnest').inputs;
  const fields = {q: 'cut', outer, inner, width, thickness, rule: 'pieces', core: '508'};
  const page = await open({...fields, pieces: '3'});
  await answer(page);
  // The window's own thread, timed from the question until the answer reaches the card (not
  // its showing, which is the page's work): a timer that runs every millisecond it can, and
  // the longest it had to wait.
  const answers = await page.evaluate(
    hash => {
      const card = document.getElementById('planner');
      const planner = window.PalvenorPlanner;
      window.busy = {longest: 0, ms: 0};
      let since = 0;
      let last = 0;
      const waited = now => {
        window.busy.longest = Math.max(window.busy.longest, now - last);
        last = now;
      };
      const answered = planner.answer;
      planner.answer = (...args) => {
        if (window.busy.ms === 0) {
          const now = performance.now();
          waited(now);
          window.busy.ms = now - since;
        }
        answered(...args);
      };
      const tick = () => {
        if (window.busy.ms > 0) return;
        waited(performance.now());
        setTimeout(tick, 1);
      };
      const count = Number(card.dataset.answers);
      // From the question on: the address's change is heard, and the card asks its engine.
      since = last = performance.now();
      location.hash = hash;
      setTimeout(tick, 1);
      return count;
    },
    address({...fields, pieces: '10000'})
  );
  await page.waitForFunction(
    count => Number(document.getElementById('planner').dataset.answers) > count,
    {timeout: 120000},
    answers
  );
  const got = await answer(page);
  assert.equal(got.status, '10000 pieces.');
  // Computed on the window's thread, the plan would be one wait as long as itself.
  const busy = await page.evaluate(() => window.busy);
  assert.ok(
    busy.longest < 50 || busy.longest < busy.ms / 2,
    `the window's thread waited ${Math.round(busy.longest)} ms of ${Math.round(busy.ms)} ms`
  );
  await page.close();
});

test("refusals in the window's words, naming the field", async () => {
  const coil = {outer: '900', inner: '610', width: '1000', thickness: '2'};
  const cases = [
    [{q: 'od', ...START_COIL, width: '12x', target: '5000'}, 'Width: Please enter a number.'],
    [
      {q: 'od', ...START_COIL, thickness: 'NaN', target: '5000'},
      'Thickness: Please enter a number.',
    ],
    [{q: 'od', ...START_COIL, target: '0'}, 'Target: Please enter a target greater than 0.'],
    [
      {q: 'od', ...START_COIL, inner: '130', target: '1'},
      'Target: The smallest coil of this shape, 300 mm across, already holds 450.865808932823 kg.',
    ],
    [
      {q: 'cut', ...coil, rule: 'pieces', pieces: '1000000'},
      'Number of pieces: Please enter a number between 1 and 10000.',
    ],
    [
      {q: 'cut', ...coil, rule: 'pieces', pieces: '2.5'},
      'Number of pieces: Please enter a whole number of pieces.',
    ],
    [
      {q: 'cut', ...coil, rule: 'limit', quantity: 'weight', limit: '0.039'},
      'Limit: This limit would cut the coil into more than 10000 pieces.',
    ],
    [
      {q: 'cut', ...coil, inner: '1000', rule: 'limit', limit: '100'},
      'Inner diameter: Please enter an inner diameter no larger than the outer diameter.',
    ],
    [
      {q: 'cut', ...coil, core: '2000', limit: '1000'},
      'Core diameter to rewind each piece on (optional): Please enter a number between 130 and 1000.',
    ],
    [
      {q: 'cut', ...coil, metal: 'iron', limit: '1000'},
      'Metal: Please enter a density in kg/m³ or a metal: steel, stainless, aluminium, copper or brass.',
    ],
    [
      {q: 'cut', ...coil, metal: '500', limit: '1000'},
      'Metal: Please enter a number between 1000 and 25000.',
    ],
    [
      {q: 'slit', ...coil, slits: '3×300, 1×101', trim: '0'},
      'Slit 2: The slits and the two edge trims are wider than the coil.',
    ],
    [
      {q: 'slit', ...coil, slits: '3×300', trim: '-1'},
      'Edge trim, on each edge: Please enter an edge trim of at least 0.',
    ],
    [{q: 'slit', ...coil, slits: '', trim: '0'}, 'Slits: Please enter at least one slit width.'],
    [
      {q: 'slit', ...coil, slits: '0.5×300', trim: '0'},
      'Slit 1: Please enter a whole number of slit coils, at least 1.',
    ],
  ];
  const page = await open({q: 'od'});
  await answer(page);
  for (const [fields, status] of cases) {
    const got = await ask(page, fields);
    assert.equal(got.state, 'refused', status);
    assert.equal(got.status, status);
    assert.deepEqual(got.rows, [], status);
    // The refused field says so to assistive tools.
    assert.equal(await page.$$eval('#planner [aria-invalid="true"]', e => e.length), 1, status);
  }
  await page.close();
});

test('a target beyond every coil names the largest reachable', async () => {
  const page = await open({q: 'od', ...START_COIL, quantity: 'length', target: '1e308'});
  const got = await answer(page);
  // The largest length on this inner diameter, width and thickness: D = 2150 in the window.
  const shown = await windowResults(page, 2150, 760, 1000, 2);
  assert.equal(
    got.status,
    "Target: No coil within the outer diameter's range reaches this target; the largest " +
      `reaches ${shown.length} m.`
  );
  await page.close();
});

test('the address: read at load, written as the user types, read back elsewhere', async () => {
  const page = await open({q: 'od', ...START_COIL, target: '6857.23602483274'});
  assert.equal(await page.$eval('#planner-target', e => e.value), '6857.23602483274');
  await answer(page);
  await retype(page, '#planner-target', '5000');
  await retype(page, '#planner-width', '1250');
  const typed = await answer(page);
  const params = new URLSearchParams(new URL(page.url()).hash.slice(1));
  assert.equal(params.get('target'), '5000');
  assert.equal(params.get('width'), '1250');
  assert.equal(params.get('q'), 'od');
  // The same address in another tab gives the same fields and the same answer.
  const again = await openPage(browser, new URL(page.url()).hash, errors);
  assert.deepEqual(await answer(again), typed);
  assert.equal(await again.$eval('#planner-width', e => e.value), '1250');
  // Choosing another question keeps the question in the address.
  await again.click('input[name="q"][value="slit"]');
  const slit = await answer(again);
  assert.equal(slit.head[0], 'Count');
  assert.equal(new URLSearchParams(new URL(again.url()).hash.slice(1)).get('q'), 'slit');
  await again.close();
  await page.close();
});

test('a hostile address is typed text: refused, nothing injected, answered at once', async () => {
  const script = '<img src=x onerror="window.injected=1"><script>window.injected=2</script>';
  const cases = [
    [{q: 'od', ...START_COIL, target: script}, 'Target: Please enter a number.'],
    [
      {q: 'cut', outer: script, ...START_COIL, limit: '1000'},
      'Outer diameter: Please enter a number.',
    ],
    [
      {q: 'cut', outer: '1300', ...START_COIL, metal: script, limit: '1000'},
      'Metal: Please enter a density in kg/m³ or a metal: steel, stainless, aluminium, copper or brass.',
    ],
    [{q: 'od', ...START_COIL, quantity: script, target: '1e308'}, null],
    [{q: script, ...START_COIL, target: 'NaN'}, 'Target: Please enter a number.'],
    [
      {q: 'cut', outer: '1300', ...START_COIL, rule: 'pieces', pieces: '1e6'},
      'Number of pieces: Please enter a number between 1 and 10000.',
    ],
    [
      {q: 'slit', outer: '1300', ...START_COIL, slits: '1x30,'.repeat(20000), trim: '0'},
      'Slit 34: The slits and the two edge trims are wider than the coil.',
    ],
  ];
  for (const [fields, status] of cases) {
    const started = Date.now();
    const page = await open(fields);
    const got = await answer(page);
    assert.ok(Date.now() - started < 20000, `answered in ${Date.now() - started} ms`);
    assert.equal(got.state, 'refused');
    if (status) assert.equal(got.status, status);
    else assert.match(got.status, /^Target: No coil within/);
    const seen = await page.evaluate(() => ({
      injected: typeof window.injected,
      markup: document.querySelectorAll('#planner img, #planner script, body > img').length,
    }));
    assert.deepEqual(seen, {injected: 'undefined', markup: 0});
    await page.close();
  }
});

test("English and Turkish after the browser's languages; the window and the digits stay", async () => {
  const fields = {q: 'slit', outer: '1300', ...START_COIL, slits: '3×300, 1×50', trim: '5'};
  const english = await open(fields);
  const turkishBrowser = await launch({turkish: true});
  try {
    const turkish = await open(fields, turkishBrowser);
    const texts = page =>
      page.evaluate(() => ({
        language: navigator.languages[0],
        lang: [document.getElementById('planner').lang, document.getElementById('batch').lang],
        planner: document.getElementById('planner-title').textContent,
        batch: document.getElementById('batch-title').textContent,
        width: document.querySelector('label[for="planner-width"]').textContent,
        cancel: document.getElementById('batch-cancel').textContent,
      }));
    assert.deepEqual(await texts(english), {
      language: 'en-US',
      lang: ['en', 'en'],
      planner: 'Planner: before a coil is wound, cut or slit',
      batch: 'Batch: a CSV file or workbook of coils',
      width: 'Width',
      cancel: 'Cancel',
    });
    assert.deepEqual(await texts(turkish), {
      language: 'tr-TR',
      lang: ['tr', 'tr'],
      planner: 'Planlayıcı: rulo sarılmadan, kesilmeden, dilinmeden önce',
      batch: 'Toplu hesap: rulolardan oluşan bir CSV dosyası ya da çalışma kitabı',
      width: 'Genişlik',
      cancel: 'İptal',
    });
    const [en, tr] = [await answer(english), await answer(turkish)];
    assert.equal(tr.head[0], 'Adet');
    assert.equal(tr.status, '4 dilinmiş rulo; hurda 50 mm.');
    // The same digits in either language.
    assert.deepEqual(
      tr.rows.map(r => r.slice(1)),
      en.rows.map(r => r.slice(1))
    );
    // Refusals keep the window's words, after the field's name in the page's language.
    await retype(turkish, '#planner-width', '12x');
    assert.equal((await answer(turkish)).status, 'Genişlik: Please enter a number.');
    // The window's own texts are the same in both.
    const windowText = p => p.$eval('.window.main', w => w.textContent);
    assert.equal(await windowText(english), await windowText(turkish));
    assert.match(await windowText(turkish), /HESAPLA/);
    await turkish.close();
  } finally {
    await turkishBrowser.close();
  }
  await english.close();
});

test('labelled fields, a polite status, and the keyboard alone', async () => {
  const page = await open({q: 'od', ...START_COIL, target: '5000'});
  await answer(page);
  const unlabelled = await page.$$eval('#planner-form input, #planner-form select', fields =>
    fields
      .filter(f => f.closest('[hidden]') === null)
      .filter(f => !f.labels || f.labels.length === 0 || f.labels[0].textContent.trim() === '')
      .map(f => f.id || f.name)
  );
  assert.deepEqual(unlabelled, []);
  assert.deepEqual(
    await page.$eval('#planner-status', e => [e.getAttribute('role'), e.getAttribute('aria-live')]),
    ['status', 'polite']
  );
  // The arrow keys move between the questions; the answer follows.
  await page.focus('input[name="q"][value="od"]');
  await page.keyboard.press('ArrowDown');
  const cut = await answer(page);
  assert.equal(cut.head[0], 'Piece');
  // Copy gives the table as tab-separated lines, as a spreadsheet takes them.
  const copied = await page.evaluate(async () => {
    let text = null;
    Object.defineProperty(navigator, 'clipboard', {
      value: {writeText: async t => void (text = t)},
      configurable: true,
    });
    document.getElementById('planner-copy').click();
    await new Promise(r => setTimeout(r, 100));
    return {text, status: document.getElementById('planner-status').textContent};
  });
  assert.deepEqual(copied, {
    text: [cut.head, ...cut.rows].map(r => r.join('\t')).join('\n'),
    status: 'Copied.',
  });
  // The table's text can be selected and copied.
  assert.notEqual(
    await page.$eval('#planner-result table', t => getComputedStyle(t).userSelect),
    'none'
  );
  await page.close();
});

test('on a phone the card fits the screen; a wide table scrolls in its own box', async () => {
  const page = await browser.newPage();
  page.on('pageerror', e => errors.push(String(e)));
  await page.setViewport({width: 360, height: 640, isMobile: true, hasTouch: true});
  await page.goto(new URL(address({q: 'cut', rule: 'pieces', core: '508'}), PAGE_URL).href);
  await answer(page);
  const sizes = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    card: document.getElementById('planner').getBoundingClientRect().right,
    field: document.getElementById('planner-pieces').getBoundingClientRect().height,
    table: document.querySelector('#planner-result table').scrollWidth,
  }));
  assert.ok(sizes.page <= 360 && sizes.card <= 360, JSON.stringify(sizes));
  assert.ok(sizes.table > 360, 'the table is wider than the screen');
  assert.ok(sizes.field >= 44, 'a field is a finger high');
  await page.close();
});

// The result table's cells against what shows them: the result box's client area (what its
// scrolling leaves in view) within the card and the viewport. outside: [row, column, text] of
// each cell not wholly in view.
async function resultInView(page) {
  return page.evaluate(() => {
    const box = document.getElementById('planner-result');
    const boxRect = box.getBoundingClientRect();
    const card = document.getElementById('planner').getBoundingClientRect();
    const left = Math.max(boxRect.left + box.clientLeft, card.left, 0);
    const right = Math.min(
      boxRect.left + box.clientLeft + box.clientWidth,
      card.right,
      document.documentElement.clientWidth
    );
    const top = Math.max(boxRect.top + box.clientTop, card.top);
    const bottom = Math.min(boxRect.top + box.clientTop + box.clientHeight, card.bottom);
    const outside = [];
    Array.from(box.querySelectorAll('tr')).forEach((row, r) => {
      Array.from(row.cells).forEach((cell, c) => {
        const at = cell.getBoundingClientRect();
        const slack = 1; // a collapsed border's half
        if (
          at.left < left - slack ||
          at.right > right + slack ||
          at.top < top - slack ||
          at.bottom > bottom + slack
        ) {
          outside.push([r, c, cell.textContent]);
        }
      });
    });
    return {
      outside,
      overflowX: getComputedStyle(box).overflowX,
      scrollWidth: box.scrollWidth,
      clientWidth: box.clientWidth,
      scrollLeft: box.scrollLeft,
      pageWidth: document.documentElement.scrollWidth,
      viewWidth: document.documentElement.clientWidth,
    };
  });
}

// How dark the result box shows at its left and right edges, over the table's body: the mean
// of the pixels' grey (0 black, 255 white) in a strip 2 to 6 pixels in from each side, with
// the cells' texts and borders made transparent, so that only what the box paints is left.
async function resultEdges(page) {
  await page.addStyleTag({
    content: '#planner-result :is(th, td) { color: transparent; border-color: transparent; }',
  });
  const box = await page.$('#planner-result');
  await box.evaluate(b => b.scrollIntoView({block: 'center'}));
  const png = await box.screenshot({encoding: 'base64'});
  return page.evaluate(async data => {
    const b = document.getElementById('planner-result');
    const body = b.querySelector('tbody').getBoundingClientRect();
    const top = Math.ceil(body.top - b.getBoundingClientRect().top) + 2;
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const height = Math.min(Math.floor(body.height) - 4, image.height - top);
    const grey = x => {
      const pixels = context.getImageData(x, top, 4, height).data;
      let sum = 0;
      for (let i = 0; i < pixels.length; i += 4)
        sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
      return sum / (pixels.length / 4);
    };
    return {left: grey(2), right: grey(image.width - 6)};
  }, png);
}

test('a cut plan with a core: every column in the card on a desktop, a box that visibly scrolls on a phone', async () => {
  const plan = CUT_WITH_CORE;
  let page = await openPage(browser, address(plan), errors, {viewport: {width: 1280, height: 800}});
  const got = await answer(page);
  assert.equal(got.head.length, 7, got.head.join('|'));
  // The master's row too: a cell under every column.
  got.rows.forEach(row => assert.equal(row.length, 7, row.join('|')));
  const desktop = await resultInView(page);
  assert.deepEqual(desktop.outside, [], JSON.stringify(desktop));
  assert.ok(desktop.pageWidth <= desktop.viewWidth, JSON.stringify(desktop));
  await page.close();

  page = await openPage(browser, address(plan), errors, {
    viewport: {width: 390, height: 844, isMobile: true, hasTouch: true},
  });
  await answer(page);
  const start = await resultInView(page);
  assert.ok(['auto', 'scroll'].includes(start.overflowX), start.overflowX);
  assert.ok(start.scrollWidth > start.clientWidth, JSON.stringify(start));
  assert.ok(start.pageWidth <= start.viewWidth, 'the page itself does not scroll sideways');
  // A shadow on the side where the table goes on, none where it ends.
  const startEdges = await resultEdges(page);
  assert.ok(startEdges.right < 235 && startEdges.left > 250, JSON.stringify(startEdges));
  await page.$eval('#planner-result', b => {
    b.scrollLeft = b.scrollWidth;
  });
  const end = await resultInView(page);
  assert.ok(end.scrollLeft > 0, 'the box scrolls');
  const lastColumn = got.head.length - 1;
  assert.deepEqual(
    end.outside.filter(cell => cell[1] === lastColumn),
    [],
    'scrolled to its end, the box shows the last column'
  );
  const endEdges = await resultEdges(page);
  assert.ok(endEdges.left < 235 && endEdges.right > 250, JSON.stringify(endEdges));
  await page.close();
});

// The same question to palvenor-calc: its CSV rows, split (no field here holds a comma).
function calc(args) {
  const lines = execFileSync(CALC, args, {encoding: 'utf8'}).trim().split('\n');
  return lines.slice(1).map(line => line.split(','));
}

test(
  'the page gives the digits palvenor-calc gives for the same questions',
  {skip: !existsSync(CALC) && `no palvenor-calc at ${CALC} (make build, or PALVENOR_CALC)`},
  async () => {
    const master = ['--outer', '1300', '--inner', '760', '--width', '1000', '--thickness', '2'];
    const strip = text => text.replace(/ .*$/, ''); // the page's "1300 mm" is palvenor-calc's 1300
    const cases = [
      {
        name: 'outer diameter for a weight',
        page: {q: 'od', ...START_COIL, quantity: 'weight', target: '6857.23602483274'},
        args: [
          '--inner',
          '760',
          '--width',
          '1000',
          '--thickness',
          '2',
          '--weight',
          '6857.23602483274',
        ],
        // outer, inner, width, thickness, length, weight, error
        compare: (page, cli) => {
          assert.deepEqual(
            page.rows.slice(0, 3).map(r => strip(r[1])),
            [cli[0][0], cli[0][4], cli[0][5]]
          );
        },
      },
      {
        name: 'outer diameter for a length in inches and feet, brass',
        page: {
          q: 'od',
          size: 'in',
          length: 'ft',
          weight: 'lb',
          metal: 'brass',
          inner: '20',
          width: '48',
          thickness: '0.0625',
          quantity: 'length',
          target: '3000',
        },
        args: [
          '--units',
          'imperial',
          '--material',
          'brass',
          '--inner',
          '20',
          '--width',
          '48',
          '--thickness',
          '0.0625',
          '--length',
          '3000',
        ],
        compare: (page, cli) => {
          assert.deepEqual(
            page.rows.slice(0, 3).map(r => strip(r[1])),
            [cli[0][0], cli[0][4], cli[0][5]]
          );
        },
      },
      {
        name: 'cut within a weight, rewound on a core',
        page: CUT_WITH_CORE,
        args: ['plan', ...master, '--max-weight', '2500', '--core', '508'],
        // piece, cut diameter, length, weight, piece outer diameter, error
        compare: (page, cli) => {
          assert.deepEqual(
            page.rows.slice(0, -1).map(r => [r[0], r[2], r[3], r[4], r[6]]),
            cli.map(r => r.slice(0, 5))
          );
        },
      },
      {
        name: 'cut into equal pieces, copper, in inches and pounds',
        page: {
          q: 'cut',
          size: 'in',
          length: 'ft',
          weight: 'lb',
          metal: 'copper',
          outer: '80',
          inner: '24',
          width: '60',
          thickness: '0.04',
          rule: 'pieces',
          pieces: '7',
        },
        args: [
          'plan',
          '--units',
          'imperial',
          '--material',
          'copper',
          '--outer',
          '80',
          '--inner',
          '24',
          '--width',
          '60',
          '--thickness',
          '0.04',
          '--pieces',
          '7',
        ],
        compare: (page, cli) => {
          assert.deepEqual(
            page.rows.slice(0, -1).map(r => [r[0], r[2], r[3], r[4]]),
            cli.map(r => r.slice(0, 4))
          );
        },
      },
      {
        name: 'cut within a length, density by number',
        page: {
          q: 'cut',
          metal: '2700',
          outer: '1600',
          inner: '508',
          width: '1200',
          thickness: '0.8',
          rule: 'limit',
          quantity: 'length',
          limit: '500',
        },
        args: [
          'plan',
          '--density',
          '2700',
          '--outer',
          '1600',
          '--inner',
          '508',
          '--width',
          '1200',
          '--thickness',
          '0.8',
          '--max-length',
          '500',
        ],
        compare: (page, cli) => {
          assert.deepEqual(
            page.rows.slice(0, -1).map(r => [r[0], r[2], r[3], r[4]]),
            cli.map(r => r.slice(0, 4))
          );
        },
      },
      {
        name: 'slitting with a trim',
        page: {q: 'slit', outer: '1300', ...START_COIL, slits: '3x300, 1x50', trim: '5'},
        args: ['slit', ...master, '--slits', '3x300,1x50', '--trim', '5'],
        // slit, width, count, weight, error; the scrap's row last
        compare: (page, cli) => {
          assert.deepEqual(
            page.rows.slice(0, -1).map(r => [r[1], r[3]]),
            cli.map(r => [r[1], r[3]])
          );
          assert.deepEqual(
            page.rows.slice(0, -2).map(r => r[0]),
            cli.slice(0, -1).map(r => r[2])
          );
        },
      },
    ];
    const page = await open({q: 'od'});
    await answer(page);
    for (const c of cases) {
      const got = await ask(page, c.page);
      assert.equal(got.state, 'done', `${c.name}: ${got.status}`);
      const cli = calc(c.args);
      assert.ok(
        cli.every(r => r[r.length - 1] === ''),
        `${c.name}: ${cli}`
      );
      c.compare(got, cli);
    }
    await page.close();
  }
);

test("the shared planner questions: palvenor-calc's bytes from the card's engine", async () => {
  const page = await open({});
  await answer(page);
  for (const question of planQuestions()) {
    // The card's own engine kind, asked with the texts as typed.
    const end = await page.evaluate(
      texts =>
        new Promise(resolve => {
          const engine = window.PalvenorEngine.create();
          engine.run({kind: 'plan', texts: texts}, message => {
            if (message.kind !== 'end') return;
            engine.cancel();
            resolve(message);
          });
        }),
      question.texts
    );
    assert.ok(end.ok, question.name + ': ' + end.diagnostic);
    const got = JSON.parse(end.json);
    if (question.refusal) {
      const expected = question.refusal;
      assert.deepEqual(
        got.refusal,
        {
          field: expected.key,
          slit: expected.slit === null ? null : expected.slit - 1,
          message: expected.message,
        },
        question.name
      );
    } else {
      assert.equal(got.refusal, undefined, question.name);
      assert.equal(tableCsv(got.table), question.csv, question.name);
    }
  }
  await page.close();
});

test('no script errors', () => {
  assert.deepEqual(errors, []);
});
