// The calculator page end to end in a headless browser: real key presses into the fields, the
// digits read back, a refusal and the focus after it, the banner, the About box from the
// address, a phone-sized viewport, the batch part and a Turkish browser. Usage:
// node --test page_test.mjs, with PALVENOR_PAGE naming the built page and PALVENOR_BROWSER
// the browser: chromium (the default, over the DevTools protocol) or firefox (over WebDriver
// BiDi, which has no DevTools calls: what needs one is done another way or skipped, saying why).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {createHash} from 'node:crypto';
import {mkdirSync, mkdtempSync, readFileSync, truncateSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const page_path = process.env.PALVENOR_PAGE;
const BROWSER = process.env.PALVENOR_BROWSER || 'chromium';
// Ids as res/resource.h and numtext/input_limits.h give them.
const IDOK = 1,
  IDC_OUTER = 3000,
  IDC_INNER = 3001,
  IDC_WIDTH = 3002;

// What each browser needs done its own way.
const BROWSERS = {
  chromium: {
    // turkish: --lang alone leaves a headless browser's navigator.language as it was:
    // --accept-lang sets it, and a locale override (prepare) gives Intl Turkish formats.
    launch: ({turkish = false} = {}) =>
      puppeteer.launch({
        executablePath: process.env.PALVENOR_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: [
          '--no-sandbox',
          '--disable-gpu',
          '--allow-file-access-from-files',
          ...(turkish ? ['--lang=tr-TR', '--accept-lang=tr-TR,tr'] : []),
        ],
      }),
    prepareTurkish: async page => {
      await (await page.createCDPSession()).send('Emulation.setLocaleOverride', {locale: 'tr-TR'});
    },
    drop: dropThroughBrowser,
    dropsFolders: true,
  },
  firefox: {
    // turkish: navigator.language from the accepted languages; Intl's formats from the
    // system's locale, which Firefox takes only when told to.
    launch: ({turkish = false} = {}) =>
      puppeteer.launch({
        browser: 'firefox',
        protocol: 'webDriverBiDi',
        executablePath: process.env.PALVENOR_FIREFOX || '/usr/bin/firefox-esr',
        headless: true,
        ...(turkish
          ? {
              extraPrefsFirefox: {
                'intl.accept_languages': 'tr-TR, tr',
                'intl.regional_prefs.use_os_locales': true,
              },
              env: {...process.env, LANG: 'tr_TR.UTF-8', LC_ALL: 'tr_TR.UTF-8'},
            }
          : {}),
      }),
    prepareTurkish: async () => {},
    drop: dropInPage,
    dropsFolders: false,
  },
};
const browserKind = BROWSERS[BROWSER];
let browser;
const errors = [];

before(async () => {
  assert.ok(page_path, 'PALVENOR_PAGE names the page');
  assert.ok(browserKind, `PALVENOR_BROWSER is chromium or firefox, not ${BROWSER}`);
  browser = await browserKind.launch();
  // The run is in the browser it names.
  assert.match(await browser.version(), BROWSER === 'firefox' ? /^firefox\//i : /chrom/i);
});
after(async () => {
  if (browser) await browser.close();
});

async function open(
  hash = '',
  viewport = {width: 800, height: 600},
  within = browser,
  prepare = async () => {}
) {
  const page = await within.newPage();
  await prepare(page);
  await page.setViewport(viewport);
  page.on('pageerror', e => errors.push(String(e)));
  page.on('console', m => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(pathToFileURL(page_path).href + hash);
  // The program has calculated once it has written the results.
  await page.waitForFunction(
    () => {
      const f = document.querySelector('[data-id="3003"]');
      return f && f.value !== '';
    },
    {timeout: 20000}
  );
  return page;
}

const value = (page, id) => page.$eval(`[data-id="${id}"]`, e => e.value);
const ids = {weight: 3003, length: 3004, thickness: 3005};

async function retype(page, id, text) {
  await page.click(`[data-id="${id}"]`, {clickCount: 3});
  await page.keyboard.press('End');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
  await page.keyboard.type(text);
}

test('start-up shows the worked coil', async () => {
  const page = await open();
  // 1300 / 760 / 1000 / 2 mm: the worked table's first row.
  assert.equal(await value(page, ids.weight), '6857.23602483274');
  assert.equal(await value(page, ids.length), '436.766625785525');
  await page.close();
});

test('typed inputs, Enter calculates; a change clears the results', async () => {
  const page = await open();
  await retype(page, IDC_OUTER, '2150');
  // Every change clears both results at once.
  assert.equal(await value(page, ids.weight), '0');
  await retype(page, IDC_INNER, '130');
  await retype(page, IDC_WIDTH, '3000');
  await retype(page, ids.thickness, '0.3');
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    id => document.querySelector(`[data-id="${id}"]`).value !== '0',
    {},
    ids.weight
  );
  assert.equal(await value(page, ids.length), '12051.191299179');
  assert.equal(await value(page, ids.weight), '85141.6665286997');
  await page.close();
});

test('Tab visits the tab stops in template order; Alt+H calculates', async () => {
  const page = await open();
  const focused = () => page.evaluate(() => Number(document.activeElement?.dataset.id));
  // The window starts with the first tab stop focused: HESAPLA.
  assert.equal(await focused(), IDOK);
  const order = [];
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  assert.deepEqual(order, [IDC_OUTER, IDC_INNER, IDC_WIDTH, ids.thickness]);
  // The worked table's 2150 / 130 / 3000 / 0.5 mm row.
  await retype(page, IDC_OUTER, '2150');
  await retype(page, IDC_INNER, '130');
  await retype(page, IDC_WIDTH, '3000');
  await retype(page, ids.thickness, '0.5');
  assert.equal(await value(page, ids.length), '0');
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyH');
  await page.keyboard.up('Alt');
  await page.waitForFunction(
    id => document.querySelector(`[data-id="${id}"]`).value !== '0',
    {timeout: 3000},
    ids.length
  );
  assert.equal(await value(page, ids.length), '7230.72123077524');
  assert.equal(await value(page, ids.weight), '85141.7424923784');
  await page.close();
});

test('a refused field: message box titled with the program name, then focus and selection', async () => {
  const page = await open();
  await retype(page, IDC_WIDTH, '12x');
  await page.click(`[data-id="${IDOK}"]`);
  await page.waitForSelector('dialog.message-box[open]');
  const box = await page.$eval('dialog.message-box', d => ({
    title: d.querySelector('.caption').textContent,
    text: d.querySelector('.message p').textContent,
  }));
  assert.deepEqual(box, {title: 'palvenor', text: 'Please enter a number.'});
  // The banner keeps moving while the box waits.
  // (The title trims the banner's leading blanks: give it ticks enough to pass them.)
  const title1 = await page.title();
  await page.waitForFunction(t => document.title !== t, {timeout: 4000}, title1);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.message-box'));
  await page.waitForFunction(
    id => document.activeElement?.dataset.id === String(id),
    {},
    IDC_WIDTH
  );
  const selection = await page.evaluate(() => {
    const e = document.activeElement;
    return [e.selectionStart, e.selectionEnd, e.value];
  });
  assert.deepEqual(selection, [0, 3, '12x']);
  assert.equal(await value(page, ids.weight), '0');
  await page.close();
});

test('the banner moves one character a tick, and keeps its blanks', async () => {
  const page = await open();
  const first = await page.title();
  await page.waitForFunction(t => document.title !== t, {timeout: 3000}, first);
  const second = await page.title();
  assert.match(first, /Çelik Sac Rulo Ağırlık ve Uzunluk Hesaplama Programı/);
  // One step left: the text after the first character is still there, in order.
  assert.notEqual(first, second);
  assert.ok(second.includes(first.trim().slice(1, 20)), `${first} -> ${second}`);
  await page.close();
});

test('#about and postMessage({command: 11}) open the About box; other commands do nothing', async () => {
  const page = await open('#about');
  await page.waitForSelector('dialog.window[open]:not(.message-box)');
  const caption = await page.$eval('dialog.window[open] .caption', c => c.textContent);
  assert.equal(caption, 'About PALVENOR ');
  assert.ok(await page.$('dialog.window[open] svg'), 'the icon is drawn');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('dialog.window[open]'));
  await page.evaluate(() => window.postMessage({command: 12}, '*'));
  await new Promise(r => setTimeout(r, 300));
  assert.equal(await page.$('dialog.window[open]'), null);
  await page.evaluate(() => window.postMessage({command: 11}, '*'));
  await page.waitForSelector('dialog.window[open]');
  await page.close();
});

test('a phone-sized viewport keeps the window in view', async () => {
  const page = await open('', {width: 360, height: 640, isMobile: true, hasTouch: true});
  const right = await page.$eval('.window.main', e => e.getBoundingClientRect().right);
  assert.ok(right <= 360, `window ends at ${right}`);
  assert.equal(await page.$eval(`[data-id="${IDC_OUTER}"]`, e => e.inputMode), 'text');
  assert.equal(await value(page, ids.weight), '6857.23602483274');
  await page.close();
});

// Runs the page's batch part on the CSV bytes; returns the status line and the download's bytes.
async function batch(page, name, bytes) {
  const file = join(mkdtempSync(join(tmpdir(), 'palvenor-web-')), name);
  writeFileSync(file, bytes);
  const input = await page.$('#batch-file');
  await input.uploadFile(file);
  await page.waitForSelector('#batch-download:not([hidden])', {timeout: 60000});
  return page.evaluate(async () => {
    const link = document.getElementById('batch-download');
    const response = await fetch(link.href);
    return {
      status: document.getElementById('batch-status').textContent,
      name: link.download,
      text: await response.text(),
    };
  });
}

test('the batch part writes what palvenor-calc writes', async () => {
  const page = await open();
  // Worked-table digits; the layout as palvenor-calc(1) defines it (CRLF kept from the input).
  const result = await batch(
    page,
    'coils.csv',
    '1300,760,1000,2\r\n2150,130,3000,0.3\r\n1300,x,1000,2\r\n'
  );
  assert.equal(
    result.text,
    'outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\r\n' +
      '1300,760,1000,2,436.766625785525,6857.23602483274,\r\n' +
      '2150,130,3000,0.3,12051.191299179,85141.6665286997,\r\n' +
      '1300,x,1000,2,,,inner_diameter_mm: Please enter a number.\r\n'
  );
  assert.equal(result.status, 'coils.csv: 2 computed, 1 refused.');
  assert.equal(result.name, 'coils-results.csv');
  // The window goes on working after a run.
  assert.equal(await value(page, ids.weight), '6857.23602483274');
  await page.close();
});

test('the batch part reads a large file in slices', async () => {
  const page = await open();
  const rows = 40000; // about 0.7 MB: many slices of the reader's buffer
  const result = await batch(page, 'many.csv', '2150;130;3000;0,3\n'.repeat(rows));
  assert.equal(result.status, `many.csv: 0 computed, ${rows} refused.`);
  const lines = result.text.split('\n');
  assert.equal(lines.length, rows + 2); // the header, the rows, the final empty piece
  assert.equal(lines[rows], '2150;130;3000;0,3;;;thickness_mm: Please enter a number.');
  await page.close();
});

// The batch part's answer to a file: its status line, and the result when one is offered.
// The status line is cleared first, so a finished run is one whose line is back and final.
// whileRead runs once the first slice has been read.
async function batchOutcome(page, file, {watch = false, whileRead = null} = {}) {
  await page.evaluate(watchProgress => {
    document.getElementById('batch-status').textContent = '';
    // Sampled from a timer, as the page's own event loop sees it: only a page that keeps
    // running between slices gets samples in the middle.
    window.progressSeen = new Set();
    if (watchProgress) {
      window.progressTimer = setInterval(() => {
        const bar = document.getElementById('batch-progress');
        if (!bar.hidden) window.progressSeen.add(bar.value);
      }, 5);
    }
  }, watch);
  await (await page.$('#batch-file')).uploadFile(file);
  if (whileRead) {
    await page.waitForFunction(() => document.getElementById('batch-progress').value > 0, {
      polling: 5,
    });
    whileRead();
  }
  await page.waitForFunction(
    () => {
      const status = document.getElementById('batch-status').textContent;
      return (
        status !== '' &&
        !status.startsWith('Calculating') &&
        document.getElementById('batch-progress').hidden
      );
    },
    {timeout: 30000}
  );
  return page.evaluate(async () => {
    clearInterval(window.progressTimer);
    const link = document.getElementById('batch-download');
    return {
      status: document.getElementById('batch-status').textContent,
      // Byte for byte: one character a byte, so nothing is decoded away.
      text: link.hidden
        ? null
        : Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()), b =>
            String.fromCharCode(b)
          ).join(''),
      progress: [...window.progressSeen],
    };
  });
}

const sha256 = text => createHash('sha256').update(text, 'latin1').digest('hex');

// Bytes no one would call CSV: a 1x1 PNG, and noise from a fixed linear congruential series.
const PNG = Buffer.from(
  '89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489' +
    '0000000d4944415478 9c63f80f00000101000518d84e0000000049454e44ae426082'.replace(/ /g, ''),
  'hex'
);
function noise(size) {
  const bytes = Buffer.alloc(size);
  let x = 20261215;
  for (let i = 0; i < size; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 24;
  }
  return bytes;
}
const utf16 = text => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
const HEADER =
  'outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\n';

test('the batch part answers every file palvenor-calc would, with its words', async () => {
  const page = await open();
  const dir = mkdtempSync(join(tmpdir(), 'palvenor-web-'));
  // Expected: palvenor-calc's diagnostic (exit status 2, no result) or its rows and counts.
  // The noise's result and the long line's are checked against palvenor-calc's own output.
  const cases = [
    {
      name: 'picture.png',
      bytes: PNG,
      text: null,
      status:
        'picture.png: the header line must name 4 columns (outer diameter, inner ' +
        'diameter, width, thickness), not 1',
    },
    {
      name: 'noise.bin',
      bytes: noise(3000),
      sha256: 'c9dfe42b566f0cd6e10faee6cb38c78bf14fc92fd9c2760a5f314939f2ee572b',
      status: 'noise.bin: 0 computed, 25 refused. It holds NUL bytes: a binary file, not CSV text.',
    },
    {
      name: 'unicode.csv',
      bytes: utf16('1300,760,1000,2\r\n2150,130,3000,0.3\r\n'),
      text: null,
      status:
        'unicode.csv: the header line holds a NUL byte (is the file UTF-16? save it as ' +
        'CSV in UTF-8)',
    },
    {
      name: 'named.csv',
      bytes: utf16('D,d,G,t\r\n1300,760,1000,2\r\n'),
      text: null,
      status:
        'named.csv: the header line holds a NUL byte (is the file UTF-16? save it as ' +
        'CSV in UTF-8)',
    },
    {
      name: 'nothing.csv',
      bytes: '',
      text: HEADER,
      status: 'nothing.csv: the file is empty; 0 computed, 0 refused.',
    },
    {
      name: 'long.csv',
      watch: true,
      bytes: '1300,760,1000,2\n' + 'x'.repeat(10 << 20) + '\n2150,130,3000,0.3\n',
      sha256: 'cc94d152dcedb5f0675573aaeed2c44a34bd8901941ebccb73bbf8b057c411d4',
      status: 'long.csv: 2 computed, 1 refused.',
    },
  ];
  for (const c of cases) {
    const file = join(dir, c.name);
    writeFileSync(file, c.bytes);
    const got = await batchOutcome(page, file, {watch: c.watch});
    assert.equal(got.status, c.status, c.name);
    if (c.sha256) {
      assert.equal(sha256(got.text ?? ''), c.sha256, c.name);
    } else {
      assert.equal(got.text, c.text, c.name);
    }
    if (c.watch) {
      const size = Buffer.byteLength(c.bytes);
      const middle = got.progress.filter(v => v > 0 && v < size);
      assert.ok(middle.length >= 2, `${c.name}: the bar showed ${got.progress}`);
    }
  }
  // The window still answers after them all.
  assert.equal(await value(page, ids.weight), '6857.23602483274');
  await page.close();
});

test(
  'a file cut short while it is read is refused, not half calculated',
  {
    todo:
      BROWSER === 'firefox' &&
      'Firefox reads what is left of the file: the page offers a partial result',
  },
  async () => {
    const page = await open();
    const file = join(mkdtempSync(join(tmpdir(), 'palvenor-web-')), 'cut.csv');
    // Far more than one slice: the page is still reading when the file is cut.
    const rows = 1000000;
    writeFileSync(file, '1300,760,1000,2\n'.repeat(rows));
    const got = await batchOutcome(page, file, {whileRead: () => truncateSync(file, 1000)});
    assert.match(got.status, /^cut\.csv: The file could not be read/);
    assert.equal(got.text, null);
    await page.close();
  }
);

// Drops through the browser's own drag and drop, as a file manager would hand them over
// (a DevTools call).
async function dropThroughBrowser(page, paths) {
  const box = await (await page.$('#batch-drop')).boundingBox();
  const client = await page.createCDPSession();
  const data = {items: [], files: paths, dragOperationsMask: 1};
  const at = {x: box.x + box.width / 2, y: box.y + box.height / 2};
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await client.send('Input.dispatchDragEvent', {type, ...at, data});
  }
}

// WebDriver BiDi drops no files: the page gets the same events with the files made in it.
async function dropInPage(page, paths) {
  const files = paths.map(path => ({name: basename(path), text: readFileSync(path, 'latin1')}));
  await page.$eval(
    '#batch-drop',
    (target, given) => {
      const data = new DataTransfer();
      for (const file of given) data.items.add(new File([file.text], file.name));
      for (const type of ['dragenter', 'dragover', 'drop']) {
        target.dispatchEvent(
          new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: data})
        );
      }
    },
    files
  );
}

async function drop(page, paths) {
  await page.evaluate(() => {
    document.getElementById('batch-status').textContent = '';
  });
  await browserKind.drop(page, paths);
  await page.waitForFunction(
    () => {
      const status = document.getElementById('batch-status').textContent;
      return (
        status !== '' &&
        !status.startsWith('Calculating') &&
        document.getElementById('batch-progress').hidden
      );
    },
    {timeout: 10000}
  );
  return page.evaluate(() => ({
    status: document.getElementById('batch-status').textContent,
    offered: !document.getElementById('batch-download').hidden,
  }));
}

test('drops: one file is taken; several files are refused, saying why', async () => {
  const page = await open();
  const dir = mkdtempSync(join(tmpdir(), 'palvenor-web-'));
  const one = join(dir, 'one.csv'),
    two = join(dir, 'two.csv');
  writeFileSync(one, '1300,760,1000,2\n');
  writeFileSync(two, '2150,130,3000,0.3\n');
  assert.deepEqual(await drop(page, [one]), {
    status: 'one.csv: 1 computed, 0 refused.',
    offered: true,
  });
  assert.deepEqual(await drop(page, [one, two]), {
    status: 'Drop one file at a time: 2 were dropped, none was taken.',
    offered: true,
  });
  await page.close();
});

test(
  'a dropped folder is refused, saying why',
  {skip: !browserKind.dropsFolders && 'a page cannot make a folder, nor WebDriver BiDi drop one'},
  async () => {
    const page = await open();
    const folder = join(mkdtempSync(join(tmpdir(), 'palvenor-web-')), 'coils');
    mkdirSync(folder);
    assert.deepEqual(await drop(page, [folder]), {
      status: 'coils is a folder: drop one CSV file.',
      offered: false,
    });
    await page.close();
  }
);

test('a browser without WebAssembly gets a message, not an empty page', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    delete window.WebAssembly;
  });
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForSelector('#page-problem:not([hidden])', {timeout: 5000});
  const text = await page.$eval('#page-problem', e => e.textContent);
  assert.match(text, /needs WebAssembly/);
  assert.equal(await page.$('.window.main'), null);
  await page.close();
});

test('a Turkish browser: the same digits and the same \'.\'; "0,3" refused', async () => {
  const turkish = await browserKind.launch({turkish: true});
  try {
    const page = await open('', undefined, turkish, browserKind.prepareTurkish);
    assert.deepEqual(await page.evaluate(() => [navigator.language, (0.3).toLocaleString()]), [
      'tr-TR',
      '0,3',
    ]);
    assert.equal(await value(page, ids.weight), '6857.23602483274');
    assert.equal(await value(page, ids.length), '436.766625785525');
    await retype(page, IDC_OUTER, '2150');
    await retype(page, IDC_INNER, '130');
    await retype(page, IDC_WIDTH, '3000');
    await retype(page, ids.thickness, '0,3');
    await page.keyboard.press('Enter');
    await page.waitForSelector('dialog.message-box[open]');
    assert.equal(
      await page.$eval('dialog.message-box .message p', p => p.textContent),
      'Please enter a number.'
    );
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('dialog.message-box'));
    assert.equal(await value(page, ids.weight), '0');
    await retype(page, ids.thickness, '0.3');
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      id => document.querySelector(`[data-id="${id}"]`).value !== '0',
      {timeout: 3000},
      ids.weight
    );
    // The worked table's 2150 / 130 / 3000 / 0.3 mm row.
    assert.equal(await value(page, ids.length), '12051.191299179');
    assert.equal(await value(page, ids.weight), '85141.6665286997');
  } finally {
    await turkish.close();
  }
});

test('no script errors', () => {
  assert.deepEqual(errors, []);
});
