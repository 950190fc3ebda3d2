// The calculator page end to end in headless Chromium: real key presses into the fields, the
// digits read back, a refusal and the focus after it, the banner, the About box from the
// address, and a phone-sized viewport. Usage: node --test page_test.mjs (PALVENOR_PAGE names
// the built page).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const page_path = process.env.PALVENOR_PAGE;
const CHROMIUM = process.env.PALVENOR_CHROMIUM || '/usr/bin/chromium';
// Ids as res/resource.h and numtext/input_limits.h give them.
const IDOK = 1, IDC_OUTER = 3000, IDC_INNER = 3001, IDC_WIDTH = 3002;
let browser;
const errors = [];

before(async () => {
  assert.ok(page_path, 'PALVENOR_PAGE names the page');
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
  });
});
after(async () => { if (browser) await browser.close(); });

async function open(hash = '', viewport = {width: 800, height: 600}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', e => errors.push(String(e)));
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(pathToFileURL(page_path).href + hash);
  // The program has calculated once it has written the results.
  await page.waitForFunction(() => {
    const f = document.querySelector('[data-id="3003"]');
    return f && f.value !== '';
  }, {timeout: 20000});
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
  await page.waitForFunction(id => document.querySelector(`[data-id="${id}"]`).value !== '0',
                             {}, ids.weight);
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
  await page.waitForFunction(id => document.querySelector(`[data-id="${id}"]`).value !== '0',
                             {timeout: 3000}, ids.length);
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
  await page.waitForFunction(id => document.activeElement?.dataset.id === String(id), {}, IDC_WIDTH);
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
  const result = await batch(page, 'coils.csv',
                             '1300,760,1000,2\r\n2150,130,3000,0.3\r\n1300,x,1000,2\r\n');
  assert.equal(result.text,
               'outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error\r\n' +
               '1300,760,1000,2,436.766625785525,6857.23602483274,\r\n' +
               '2150,130,3000,0.3,12051.191299179,85141.6665286997,\r\n' +
               '1300,x,1000,2,,,inner_diameter_mm: Please enter a number.\r\n');
  assert.equal(result.status, 'coils.csv: 2 computed, 1 refused.');
  assert.equal(result.name, 'coils-results.csv');
  // The window goes on working after a run.
  assert.equal(await value(page, ids.weight), '6857.23602483274');
  await page.close();
});

test('the batch part reads a large file in slices', async () => {
  const page = await open();
  const rows = 40000;  // about 0.7 MB: many slices of the reader's buffer
  const result = await batch(page, 'many.csv', '2150;130;3000;0,3\n'.repeat(rows));
  assert.equal(result.status, `many.csv: 0 computed, ${rows} refused.`);
  const lines = result.text.split('\n');
  assert.equal(lines.length, rows + 2);  // the header, the rows, the final empty piece
  assert.equal(lines[rows], '2150;130;3000;0,3;;;thickness_mm: Please enter a number.');
  await page.close();
});

test('no script errors', () => {
  assert.deepEqual(errors, []);
});
