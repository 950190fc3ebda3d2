// The calculator page end to end in a headless browser: real key presses into the fields, the
// digits read back, a refusal and the focus after it, the banner, the About box from the
// address, a phone-sized viewport, the batch part and a Turkish browser. Usage:
// node --test page_test.mjs, with PALVENOR_PAGE naming the built page and PALVENOR_BROWSER
// the browser: chromium (the default, over the DevTools protocol) or firefox (over WebDriver
// BiDi, which has no DevTools calls: what needs one is done another way or skipped, saying why).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {createHash} from 'node:crypto';
import {
  appendFileSync,
  closeSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  rmSync,
  truncateSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, dirname, join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {BROWSER, PAGE_PATH, launch, openPage, prepareTurkish} from './browsers.mjs';
import {BANNER_TEMPLATE, REFUSALS, TAB_STOPS, coil, refusal, resultRow} from './scenarios.mjs';

// Ids as res/resource.h and numtext/input_limits.h give them: the build writes them for the
// page's scripts (PALVENOR_IDS names that file).
const PalvenorIds = new Function(
  readFileSync(process.env.PALVENOR_IDS, 'utf8') + '\nreturn PalvenorIds;'
)();
const {IDOK, ID_SHOW_ABOUT} = PalvenorIds;
const IDC_OUTER = PalvenorIds.IDC_OUTER_DIAMETER,
  IDC_INNER = PalvenorIds.IDC_INNER_DIAMETER,
  IDC_WIDTH = PalvenorIds.IDC_WIDTH,
  IDC_WEIGHT = PalvenorIds.IDC_WEIGHT,
  IDC_LENGTH = PalvenorIds.IDC_LENGTH,
  IDC_THICKNESS = PalvenorIds.IDC_THICKNESS;

// What each browser needs done its own way, beyond its launch (browsers.mjs).
const BROWSERS = {
  chromium: {drop: dropThroughBrowser, dropsFolders: true},
  firefox: {drop: dropInPage, dropsFolders: false},
};
const browserKind = BROWSERS[BROWSER];
let browser;
const errors = [];

before(async () => {
  assert.ok(PAGE_PATH, 'PALVENOR_PAGE names the page');
  assert.ok(browserKind, `PALVENOR_BROWSER is chromium or firefox, not ${BROWSER}`);
  browser = await launch();
  // The run is in the browser it names.
  assert.match(await browser.version(), BROWSER === 'firefox' ? /^firefox\//i : /chrom/i);
});
after(async () => {
  if (browser) await browser.close();
});

const open = (hash = '', viewport = {width: 800, height: 600}, within = browser, prepare) =>
  openPage(within, hash, errors, {viewport, prepare});

const value = (page, id) => page.$eval(`[data-id="${id}"]`, e => e.value);
const ids = {
  weight: PalvenorIds.IDC_WEIGHT,
  length: PalvenorIds.IDC_LENGTH,
  thickness: PalvenorIds.IDC_THICKNESS,
};

async function selectField(page, id) {
  await page.click(`[data-id="${id}"]`, {clickCount: 3});
  await page.keyboard.press('End');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
}

async function retype(page, id, text) {
  await selectField(page, id);
  if (text === '') {
    await page.keyboard.press('Backspace');
  } else {
    await page.keyboard.type(text);
  }
}

// The window's scenarios, shared with the other ports' tests (scenarios.mjs).
const START = coil('start');
const LARGEST = coil('largest_thinnest');
const INPUTS = [IDC_OUTER, IDC_INNER, IDC_WIDTH, IDC_THICKNESS];
const TAB_ORDER = TAB_STOPS.map(name => PalvenorIds[name]);

// Types D, d, G and t over the fields' texts.
async function typeInputs(page, texts) {
  for (const [i, text] of texts.entries()) await retype(page, INPUTS[i], text);
}

test('start-up shows the worked coil', async () => {
  const page = await open();
  assert.deepEqual(
    await Promise.all(INPUTS.map(id => value(page, id))),
    START.inputs,
    'the start-up inputs'
  );
  assert.equal(await value(page, ids.weight), START.weight);
  assert.equal(await value(page, ids.length), START.length);
  assert.ok(await page.$('#desktop svg'), 'the coil picture is drawn');
  await page.close();
});

test('typed inputs, Enter calculates; a change clears the results', async () => {
  const page = await open();
  await retype(page, IDC_OUTER, LARGEST.inputs[0]);
  // Every change clears both results at once.
  assert.equal(await value(page, ids.weight), '0');
  await typeInputs(page, LARGEST.inputs);
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    id => document.querySelector(`[data-id="${id}"]`).value !== '0',
    {},
    ids.weight
  );
  assert.equal(await value(page, ids.length), LARGEST.length);
  assert.equal(await value(page, ids.weight), LARGEST.weight);
  await page.close();
});

// The ids focus visits from the focused control on, pressing Tab count times.
async function tabOrder(page, count) {
  const order = [];
  for (let i = 0; i < count; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => Number(document.activeElement?.dataset.id)));
  }
  return order;
}

test('Tab visits the tab stops in template order, and results cut short; Alt+H calculates', async () => {
  const page = await open();
  const focused = () => page.evaluate(() => Number(document.activeElement?.dataset.id));
  // The window starts with the first tab stop focused: HESAPLA, its H underlined.
  assert.equal(await focused(), TAB_ORDER[0]);
  const button = await page.$eval(`[data-id="${IDOK}"]`, b => [
    b.textContent,
    b.querySelector('u')?.textContent,
    b.accessKey,
  ]);
  assert.deepEqual(button, ['HESAPLA', 'H', 'h']);
  // The first results are cut in their fields (16 characters of about 7.7 px at 11 px in the
  // template's 48 units, 96 px less the frame): those two are reached too, to read them whole.
  assert.deepEqual(await tabOrder(page, 6), [
    IDC_OUTER,
    IDC_INNER,
    IDC_WIDTH,
    IDC_WEIGHT,
    IDC_LENGTH,
    IDC_THICKNESS,
  ]);
  const half = coil('largest_half');
  await typeInputs(page, half.inputs);
  assert.equal(await value(page, ids.length), '0');
  // A cleared result, "0", is whole in its field: typing goes over the window's tab stops again.
  await page.focus(`[data-id="${TAB_ORDER[0]}"]`);
  assert.deepEqual(await tabOrder(page, TAB_ORDER.length - 1), TAB_ORDER.slice(1));
  await page.focus(`[data-id="${IDC_THICKNESS}"]`);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyH');
  await page.keyboard.up('Alt');
  await page.waitForFunction(
    id => document.querySelector(`[data-id="${id}"]`).value !== '0',
    {timeout: 3000},
    ids.length
  );
  assert.equal(await value(page, ids.length), half.length);
  assert.equal(await value(page, ids.weight), half.weight);
  await page.close();
});

test('a refused field: message box titled with the program name, then focus and selection', async () => {
  const page = await open();
  const refused = refusal('InnerNotANumber');
  const refusedId = INPUTS[refused.field];
  await typeInputs(page, refused.texts);
  await page.click(`[data-id="${IDOK}"]`);
  await page.waitForSelector('dialog.message-box[open]');
  const box = await page.$eval('dialog.message-box', d => ({
    title: d.querySelector('.caption').textContent,
    text: d.querySelector('.message p').textContent,
  }));
  assert.deepEqual(box, {title: 'palvenor', text: refused.message});
  // The banner keeps moving while the box waits.
  // (The title trims the banner's leading blanks: give it ticks enough to pass them.)
  const title1 = await page.title();
  await page.waitForFunction(t => document.title !== t, {timeout: 4000}, title1);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.message-box'));
  await page.waitForFunction(
    id => document.activeElement?.dataset.id === String(id),
    {},
    refusedId
  );
  const selection = await page.evaluate(() => {
    const e = document.activeElement;
    return [e.selectionStart, e.selectionEnd, e.value];
  });
  const text = refused.texts[refused.field];
  assert.deepEqual(selection, [0, text.length, text]);
  assert.equal(await value(page, ids.weight), '0');
  await page.close();
});

test('the page refuses what the window refuses on every port, on the same field, in its words', async () => {
  const page = await open();
  for (const c of REFUSALS) {
    await typeInputs(page, c.texts);
    await page.keyboard.press('Enter');
    if (c.field === null) {
      await page.waitForFunction(
        id => document.querySelector(`[data-id="${id}"]`).value !== '0',
        {timeout: 3000},
        IDC_WEIGHT
      );
      assert.equal(await page.$('dialog.message-box'), null, c.name);
      continue;
    }
    await page.waitForSelector('dialog.message-box[open]');
    const text = await page.$eval('dialog.message-box .message p', p => p.textContent);
    assert.equal(text, c.message, c.name);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('dialog.message-box'));
    const focused = await page.evaluate(() => Number(document.activeElement?.dataset.id));
    assert.equal(focused, INPUTS[c.field], c.name);
    assert.deepEqual(
      [await value(page, IDC_WEIGHT), await value(page, IDC_LENGTH)],
      ['0', '0'],
      c.name
    );
  }
  await page.close();
});

test('the banner moves one character a tick, and keeps its blanks', async () => {
  const page = await open();
  const first = await page.title();
  await page.waitForFunction(t => document.title !== t, {timeout: 3000}, first);
  const second = await page.title();
  // The banner's longest fixed part, between the maker's details: the program's title.
  const title = BANNER_TEMPLATE.split(/\{\w+\}/)
    .map(part => part.trim())
    .reduce((a, b) => (b.length > a.length ? b : a));
  assert.ok(first.includes(title), `${first} holds ${title}`);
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
  // Calculate and close are the window's own: from outside they neither calculate nor end it.
  await retype(page, IDC_WIDTH, '1200');
  for (const command of [IDOK, 2, 12, String(ID_SHOW_ABOUT), ID_SHOW_ABOUT + 0.5]) {
    await page.evaluate(c => window.postMessage({command: c}, '*'), command);
  }
  await new Promise(r => setTimeout(r, 300));
  assert.equal(await page.$('dialog.window[open]'), null);
  assert.equal(await value(page, ids.length), '0');
  await page.evaluate(command => window.postMessage({command}, '*'), ID_SHOW_ABOUT);
  await page.waitForSelector('dialog.window[open]');
  assert.equal(await value(page, ids.length), '0');
  await page.close();
});

test('a phone-sized viewport keeps the window in view', async () => {
  const page = await open('', {width: 360, height: 640, isMobile: true, hasTouch: true});
  const right = await page.$eval('.window.main', e => e.getBoundingClientRect().right);
  assert.ok(right <= 360, `window ends at ${right}`);
  assert.equal(await page.$eval(`[data-id="${IDC_OUTER}"]`, e => e.inputMode), 'text');
  assert.equal(await value(page, ids.weight), START.weight);
  await page.close();
});

// A phone (Firefox over WebDriver BiDi takes its size and touch, not the rest), and a wide
// but short desktop window.
const PHONE = {width: 360, height: 740, isMobile: true, hasTouch: true};
const SHORT = {width: 1024, height: 400};

// The window's rows, in the template's order: field, caption, unit.
const ROWS = [
  {id: IDC_OUTER, caption: 'Sac rulo dış çapı:', unit: 'mm'},
  {id: IDC_INNER, caption: 'Sac rulo iç çapı:', unit: 'mm'},
  {id: IDC_WIDTH, caption: 'Rulo genişliği:', unit: 'mm'},
  {id: IDC_WEIGHT, caption: 'Rulo ağırlığı:', unit: 'kg'},
  {id: IDC_LENGTH, caption: 'Sac uzunluğu:', unit: 'm'},
  {id: IDC_THICKNESS, caption: 'Sac kalınlığı:', unit: 'mm'},
];

// A worked coil typed, and Enter.
async function calculateWorkedCoil(page) {
  await typeInputs(page, LARGEST.inputs);
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    id => document.querySelector(`[data-id="${id}"]`).value !== '0',
    {timeout: 3000},
    IDC_WEIGHT
  );
  assert.equal(await value(page, IDC_LENGTH), LARGEST.length);
  assert.equal(await value(page, IDC_WEIGHT), LARGEST.weight);
}

const rectOf = (page, selector) =>
  page.$eval(selector, e => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
  });

test('message boxes and the About box open over the window, in view, and keep the keys', async () => {
  const boxes = [
    {
      what: 'a refusal',
      open: async page => {
        await retype(page, IDC_WIDTH, '12x');
        await page.keyboard.press('Enter');
      },
      selector: 'dialog.message-box[open]',
      text: '.message p',
    },
    {
      what: 'the About box',
      open: page => page.evaluate(command => window.postMessage({command}, '*'), ID_SHOW_ABOUT),
      selector: 'dialog.window[open]:not(.message-box)',
      text: '.static',
    },
  ];
  for (const viewport of [SHORT, PHONE]) {
    const page = await open('', viewport);
    for (const box of boxes) {
      for (const key of ['Enter', 'Escape']) {
        const what = `${box.what} at ${viewport.width}x${viewport.height}, ${key}`;
        await box.open(page);
        await page.waitForSelector(box.selector);
        const view = await page.evaluate(() => ({
          width: document.documentElement.clientWidth,
          height: document.documentElement.clientHeight,
        }));
        const got = await rectOf(page, box.selector);
        const main = await rectOf(page, '.window.main');
        // Whole in the viewport...
        assert.ok(got.left >= 0 && got.top >= 0, `${what}: ${JSON.stringify(got)}`);
        assert.ok(got.right <= view.width && got.bottom <= view.height, what);
        // ...centred over the part of the window in view (the window is the page's centre
        // column, 4 px below its top).
        const seen = {
          top: Math.max(main.top, 0),
          bottom: Math.min(main.bottom, view.height),
        };
        assert.equal(main.top, 4, what);
        assert.ok(Math.abs((got.left + got.right) / 2 - view.width / 2) <= 1, what);
        assert.ok(
          Math.abs((got.top + got.bottom) / 2 - (seen.top + seen.bottom) / 2) <= 1,
          `${what}: ${JSON.stringify({got, seen})}`
        );
        // A click on its text, or on the page beside it, leaves the focus on its button; Tab
        // and Shift+Tab go round the box (its one tab stop), never out of it.
        const focus = () =>
          page.$eval(
            box.selector,
            d => d.contains(document.activeElement) && document.activeElement.tagName
          );
        const text = await page.$(`${box.selector} ${box.text}`);
        await text.click();
        await page.mouse.click(2, view.height - 2);
        assert.equal(await focus(), 'BUTTON', what);
        for (const shift of [false, false, true, true]) {
          if (shift) await page.keyboard.down('Shift');
          await page.keyboard.press('Tab');
          if (shift) await page.keyboard.up('Shift');
          assert.equal(await focus(), 'BUTTON', `${what}, ${shift ? 'Shift+Tab' : 'Tab'}`);
        }
        // A phone's sizes in the box too: text of 16 px or more, a button 44 px tall or more.
        if (viewport === PHONE) {
          const sizes = await page.$eval(
            `${box.selector}`,
            (d, textSelector) => ({
              text: parseFloat(getComputedStyle(d.querySelector(textSelector)).fontSize),
              button: d.querySelector('button').getBoundingClientRect().height,
            }),
            box.text
          );
          assert.ok(sizes.text >= 16 && sizes.button >= 44, `${what}: ${JSON.stringify(sizes)}`);
        }
        await page.keyboard.press(key);
        await page.waitForFunction(s => !document.querySelector(s), {timeout: 3000}, box.selector);
      }
    }
    // The refused field has the focus back, and the window answers.
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.id), String(IDC_WIDTH));
    await page.close();
  }
});

test("a phone: one column in tab order, at a phone's sizes, with the same digits", async () => {
  const page = await open('', PHONE);
  const seen = await page.evaluate(() => {
    const box = e => {
      const r = e.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    };
    const controls = [...document.querySelectorAll('.window.main .control')];
    return {
      overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      texts: controls
        .filter(e => !e.querySelector('svg'))
        .map(e => ({
          text: e.tagName === 'INPUT' ? e.value : e.textContent,
          size: parseFloat(getComputedStyle(e).fontSize),
        })),
      targets: [...document.querySelectorAll('.window.main input, .window.main button')].map(e => ({
        id: e.dataset.id,
        ...box(e),
      })),
      rows: [...document.querySelectorAll('.window.main input')].map(e => ({
        id: Number(e.dataset.id),
        field: box(e),
        caption: document.getElementById(e.getAttribute('aria-labelledby'))?.textContent,
        captionBox: box(document.getElementById(e.getAttribute('aria-labelledby'))),
        unitBox: box(document.getElementById(e.getAttribute('aria-describedby'))),
      })),
      picture: box(document.querySelector('.window.main svg')),
      button: box(document.querySelector('.window.main button')),
    };
  });
  assert.equal(seen.overflow, 0, 'nothing wider than the screen');
  for (const t of seen.texts) assert.ok(t.size >= 16, `${t.text}: ${t.size} px`);
  for (const t of seen.targets) {
    assert.ok(t.bottom - t.top >= 44 && t.right - t.left >= 44, `${t.id}: ${JSON.stringify(t)}`);
  }
  // One column: the picture, HESAPLA (the first tab stop), then each row's caption above its
  // field and the unit beside it, row under row in the template's order.
  assert.deepEqual(
    seen.rows.map(r => [r.id, r.caption]),
    ROWS.map(r => [r.id, r.caption])
  );
  assert.ok(seen.picture.bottom <= seen.button.top);
  let above = seen.button.bottom;
  for (const r of seen.rows) {
    assert.ok(r.captionBox.top >= above && r.captionBox.bottom <= r.field.top, `${r.caption}`);
    assert.ok(r.unitBox.left >= r.field.right, `${r.caption} unit`);
    assert.ok(r.unitBox.top >= r.field.top && r.unitBox.bottom <= r.field.bottom);
    above = r.field.bottom;
  }
  // The tab stops, in that order from the top.
  assert.deepEqual(await tabOrder(page, 4), [IDC_OUTER, IDC_INNER, IDC_WIDTH, IDC_THICKNESS]);
  await calculateWorkedCoil(page);
  // 15 digits and the point shown whole.
  for (const id of [IDC_WEIGHT, IDC_LENGTH]) {
    assert.ok(
      await page.$eval(`[data-id="${id}"]`, e => e.scrollWidth <= e.clientWidth),
      `${id} is cut`
    );
  }
  await page.close();
});

test("desktop widths keep the template's places", async () => {
  const page = await open('', {width: 1024, height: 768});
  // The template's dialog units in pixels, worked out by hand from the dialog font, DejaVu Sans
  // Bold at 11 px (8 pt): its A-Z a-z are 74068/2048 em = 397.8 px, so a unit across is
  // (398 / 26 + 1) / 2 / 4 = 8 / 4 px; ascent and descent are 1901 and 483 /2048 em (10.21 and
  // 2.59 px), which Chromium gives as whole pixels, 10 + 3, and Firefox exactly, taken up to
  // 11 + 3: a unit down is 13 / 8 or 14 / 8 px; halves round up. Chromium's places are the Qt
  // window's too, as docs/window.png shows them (the picture's white from 8, 7 on).
  const firefox = BROWSER === 'firefox';
  // The calculator's template in its order: the controls with ids, then the six units' static
  // texts (in their own order there), each as [Chromium's place, Firefox's place] in pixels,
  // with its rectangle in dialog units after it; the picture keeps its own size.
  const withIds = [
    [IDOK, [10, 180, 232, 21], [10, 194, 232, 23]], // 5, 111, 116, 13
    [IDC_OUTER, [388, 13, 96, 21], [388, 14, 96, 23]], // 194, 8, 48, 13
    [IDC_INNER, [388, 46, 96, 21], [388, 49, 96, 23]], // 194, 28, 48, 13
    [IDC_WIDTH, [388, 78, 96, 21], [388, 84, 96, 23]], // 194, 48, 48, 13
    [IDC_WEIGHT, [388, 111, 96, 21], [388, 119, 96, 23]], // 194, 68, 48, 13
    [IDC_LENGTH, [388, 145, 96, 21], [388, 156, 96, 23]], // 194, 89, 48, 13
    [IDC_THICKNESS, [388, 176, 96, 21], [388, 189, 96, 23]], // 194, 108, 48, 13
    [PalvenorIds.IDC_LABEL_OUTER_DIAMETER, [276, 16, 108, 21], [276, 18, 108, 23]], // 138, 10, 54, 13
    [PalvenorIds.IDC_LABEL_INNER_DIAMETER, [276, 49, 108, 20], [276, 53, 108, 21]], // 138, 30, 54, 12
    [PalvenorIds.IDC_LABEL_WIDTH, [276, 80, 108, 21], [276, 86, 108, 23]], // 138, 49, 54, 13
    [PalvenorIds.IDC_LABEL_WEIGHT, [276, 112, 108, 21], [276, 121, 108, 23]], // 138, 69, 54, 13
    [PalvenorIds.IDC_LABEL_LENGTH, [276, 145, 108, 21], [276, 156, 108, 23]], // 138, 89, 54, 13
    [PalvenorIds.IDC_LABEL_THICKNESS, [276, 176, 108, 21], [276, 189, 108, 23]], // 138, 108, 54, 13
    [PalvenorIds.IDC_MATERIAL_NOTE, [260, 203, 270, 13], [260, 219, 270, 14]], // 130, 125, 135, 8
  ];
  const units = [
    [
      [494, 16, 38, 18],
      [494, 18, 38, 19],
    ], // 247, 10, 19, 11
    [
      [494, 146, 36, 20],
      [494, 158, 36, 21],
    ], // 247, 90, 18, 12
    [
      [494, 81, 36, 18],
      [494, 88, 36, 19],
    ], // 247, 50, 18, 11
    [
      [494, 115, 36, 18],
      [494, 124, 36, 19],
    ], // 247, 71, 18, 11
    [
      [494, 49, 36, 16],
      [494, 53, 36, 18],
    ], // 247, 30, 18, 10
    [
      [494, 177, 40, 18],
      [494, 191, 40, 19],
    ], // 247, 109, 20, 11
  ];
  const got = await page.evaluate(() => {
    const client = document.querySelector('.window.main .client').getBoundingClientRect();
    const place = e => {
      const r = e.getBoundingClientRect();
      return [r.left - client.left, r.top - client.top, r.width, r.height].map(Math.round);
    };
    const controls = [...document.querySelectorAll('.window.main .control')];
    return {
      client: [client.width, client.height].map(Math.round),
      withIds: controls.filter(e => e.dataset.id).map(e => [Number(e.dataset.id), place(e)]),
      units: controls.filter(e => e.classList.contains('static')).map(place),
      picture: place(document.querySelector('.window.main svg')).slice(0, 2),
      sizes: [...new Set(controls.map(e => getComputedStyle(e).fontSize))],
    };
  });
  // 273 x 135 units; the picture at 4, 4.
  assert.deepEqual(got.client, firefox ? [546, 236] : [546, 219]);
  assert.deepEqual(
    got.withIds,
    withIds.map(([id, chromium, inFirefox]) => [id, firefox ? inFirefox : chromium])
  );
  assert.deepEqual(
    got.units,
    units.map(([chromium, inFirefox]) => (firefox ? inFirefox : chromium))
  );
  assert.deepEqual(got.picture, [8, 7]);
  // 8 pt at 96 per inch, MulDiv(8, 96, 72).
  assert.deepEqual(got.sizes, ['11px']);
  await page.close();
});

test('screen readers: captions name fields, units describe them, results said once a Calculate', async () => {
  const page = await open('', {width: 1024, height: 768});
  // In the page: each field named by its caption and described by its unit, the captions
  // text and not boxes of their own.
  const related = await page.evaluate(() =>
    [...document.querySelectorAll('.window.main input')].map(e => {
      const text = attribute => {
        const target = document.getElementById(e.getAttribute(attribute));
        return target && target.tagName !== 'INPUT' ? target.textContent : null;
      };
      return {
        id: Number(e.dataset.id),
        caption: text('aria-labelledby'),
        unit: text('aria-describedby'),
      };
    })
  );
  assert.deepEqual(related, ROWS);
  // What a screen reader gets (the accessibility tree is a DevTools call).
  if (BROWSER === 'chromium') {
    const fields = [];
    const walk = node => {
      if (node.role === 'textbox') fields.push(node);
      for (const child of node.children ?? []) walk(child);
    };
    // The window's own: the page's cards have fields of their own.
    walk(await page.accessibility.snapshot({root: await page.$('.window.main')}));
    assert.deepEqual(
      fields.map(f => [f.name, f.description]),
      ROWS.map(r => [r.caption, r.unit])
    );
    // The results whole, though their fields show a part.
    assert.deepEqual(
      fields.filter(f => f.readonly).map(f => f.value),
      [START.weight, START.length]
    );
  }
  // A caption is still text to select and copy.
  // (Dragged across: Firefox over BiDi takes no triple click.)
  const caption = await (await page.$(`[data-id="${PalvenorIds.IDC_LABEL_WEIGHT}"]`)).boundingBox();
  await page.mouse.move(caption.x + 1, caption.y + caption.height / 2);
  await page.mouse.down();
  await page.mouse.move(caption.x + caption.width - 1, caption.y + caption.height / 2, {
    steps: 5,
  });
  await page.mouse.up();
  assert.equal((await page.evaluate(() => String(window.getSelection()))).trim(), 'Rulo ağırlığı:');
  // A result cut short shows itself whole as a tooltip; a whole one has none.
  const titles = () =>
    page.evaluate(
      fields => fields.map(id => document.querySelector(`[data-id="${id}"]`).title),
      [IDC_WEIGHT, IDC_LENGTH]
    );
  assert.deepEqual(await titles(), [START.weight, START.length]);
  // Everything the live region says, as it says it.
  await page.evaluate(() => {
    window.said = [];
    const region = document.querySelector('.window.main [role="status"]');
    new MutationObserver(() => {
      if (region.textContent !== '') window.said.push(region.textContent);
    }).observe(region, {childList: true, characterData: true, subtree: true});
  });
  const said = () => page.evaluate(() => window.said);
  const SAID = `Rulo ağırlığı: ${LARGEST.weight} kg, Sac uzunluğu: ${LARGEST.length} m`;
  // Typing says nothing; the Calculate says the results once.
  await calculateWorkedCoil(page);
  await page.waitForFunction(() => window.said.length > 0, {timeout: 3000});
  await new Promise(r => setTimeout(r, 300));
  assert.deepEqual(await said(), [SAID]);
  assert.deepEqual(await titles(), [LARGEST.weight, LARGEST.length]);
  // A refusal says itself in its box: nothing more from the region, which no longer holds
  // the results the typing cleared.
  await retype(page, IDC_THICKNESS, '0,3');
  assert.deepEqual(await titles(), ['', '']);
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog.message-box[open]');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('dialog.message-box'));
  await new Promise(r => setTimeout(r, 300));
  assert.deepEqual(await said(), [SAID]);
  assert.equal(await page.$eval('.window.main [role="status"]', e => e.textContent), '');
  // The same Calculate again is said again.
  await calculateWorkedCoil(page);
  await page.waitForFunction(() => window.said.length > 1, {timeout: 3000});
  assert.deepEqual(await said(), [SAID, SAID]);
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
      `${resultRow(START)}\r\n` +
      `${resultRow(LARGEST)}\r\n` +
      '1300,x,1000,2,,,inner_diameter_mm: Please enter a number.\r\n'
  );
  assert.equal(result.status, 'coils.csv: 2 computed, 1 refused.');
  assert.equal(result.name, 'coils-results.csv');
  // The window goes on working after a run.
  assert.equal(await value(page, ids.weight), START.weight);
  await page.close();
});

test("the batch card's decimal sign: as the file shows, or chosen as --decimal", async () => {
  // Whole millimetres under a plain header; the worked digits, with a comma where chosen.
  const comma = text => text.replace('.', ',');
  const cases = [
    {choice: 'file', rows: '1300;760;1000;2', results: `;${START.length};${START.weight};`},
    {
      choice: 'comma',
      rows: '1300;760;1000;2',
      results: `;${comma(START.length)};${comma(START.weight)};`,
    },
    {
      choice: 'point',
      rows: '2150;130;3000;0,3',
      results: ';;;t: Please enter the number without digit grouping and with a decimal point.',
    },
  ];
  for (const c of cases) {
    const page = await open();
    await page.select('#batch-decimal', c.choice);
    const result = await batch(page, 'sign.csv', `D;d;G;t\n${c.rows}\n`);
    const expected = `D;d;G;t;length_m;weight_kg;error\n${c.rows}${c.results}\n`;
    assert.equal(result.text, expected, c.choice);
    await page.close();
  }
});

test('the batch part reads a large file piece by piece', async () => {
  const page = await open();
  const rows = 40000; // about 0.7 MB: many fills of the reader's buffer
  const result = await batch(page, 'many.csv', '2150;130;3000;0,3\n'.repeat(rows));
  assert.equal(result.status, `many.csv: ${rows} computed, 0 refused.`);
  const lines = result.text.split('\n');
  assert.equal(lines.length, rows + 2); // the header, the rows, the final empty piece
  // A decimal-comma list: the worked coil's digits with the comma.
  assert.equal(lines[rows], '2150;130;3000;0,3;12051,191299179;85141,6665286997;');
  await page.close();
});

// The batch part's answer to a file: its status line, and the result when one is offered.
// The status line is cleared first, so a finished run is one whose line is back and final.
// whileRead runs once the first piece has been read.
async function batchOutcome(page, file, {watch = false, whileRead = null, timeout = 30000} = {}) {
  await page.evaluate(watchProgress => {
    document.getElementById('batch-status').textContent = '';
    // Sampled from a timer, as the page's own event loop sees it: only a page that keeps
    // running between pieces gets samples in the middle.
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
    {timeout}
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
  assert.equal(await value(page, ids.weight), START.weight);
  await page.close();
});

test('a file that changes while it is read is refused, not half calculated', async () => {
  const page = await open();
  const dir = mkdtempSync(join(tmpdir(), 'palvenor-web-'));
  const row = '1300,760,1000,2\n';
  const rows = 400000;
  // Far more than one piece: the page is still reading when the file changes. Firefox keeps
  // a chosen file's size and time as they were and gives a page no way to look again, so a
  // change that keeps the size is seen in Chromium alone.
  const changes = [
    {name: 'cut.csv', change: file => truncateSync(file, 1000)},
    {name: 'grown.csv', change: file => appendFileSync(file, row.repeat(1000))},
    {
      name: 'rewritten.csv',
      onlyIn: 'chromium',
      change: file => {
        const fd = openSync(file, 'r+');
        writeSync(fd, '2150,130,3000,3', (rows / 2) * row.length);
        closeSync(fd);
      },
    },
  ];
  for (const c of changes) {
    if (c.onlyIn && c.onlyIn !== BROWSER) continue;
    const file = join(dir, c.name);
    writeFileSync(file, row.repeat(rows));
    const got = await batchOutcome(page, file, {
      whileRead: () => c.change(file),
      timeout: 180000,
    });
    assert.equal(
      got.status,
      `${c.name}: The file could not be read (it may have changed or been removed).`
    );
    assert.equal(got.text, null, c.name);
  }
  await page.close();
});

// A file of many rows, for runs long enough to act on while they go on.
function manyRows(name, rows) {
  const file = join(mkdtempSync(join(tmpdir(), 'palvenor-web-')), name);
  writeFileSync(file, '1300,760,1000,2\n'.repeat(rows));
  return file;
}
// Enough that a run outlasts the keys and clicks a test sends while it goes on.
const BIG_ROWS = 1200000;
const batchState = page => page.$eval('#batch', e => e.dataset.state);

async function startBatch(page, file) {
  await (await page.$('#batch-file')).uploadFile(file);
  await page.waitForFunction(() => document.getElementById('batch-progress').value > 0, {
    polling: 5,
    timeout: 30000,
  });
}

async function batchEnd(page) {
  await page.waitForFunction(() => document.getElementById('batch').dataset.state !== 'busy', {
    timeout: 180000,
  });
  return page.$eval('#batch-status', e => e.textContent);
}

// Arms a clock for the next key: the time, on the page's own clock, from its keydown to the
// weight field showing something else, and whether the batch was still running then.
async function armAnswerClock(page) {
  await page.evaluate(() => {
    const weight = document.querySelector('[data-id="3003"]');
    window.answer = null;
    window.addEventListener(
      'keydown',
      () => {
        const at = performance.now();
        const shown = weight.value;
        const look = () => {
          if (weight.value === shown) {
            setTimeout(look, 1);
            return;
          }
          window.answer = {
            ms: performance.now() - at,
            busy: document.getElementById('batch').dataset.state === 'busy',
          };
        };
        look();
      },
      {capture: true, once: true}
    );
  });
}

async function answer(page) {
  await page.waitForFunction(() => window.answer !== null, {timeout: 180000});
  return page.evaluate(() => window.answer);
}

test('the window answers every key at once while a batch runs', async () => {
  const page = await open();
  await startBatch(page, manyRows('big.csv', BIG_ROWS));
  // The counts so far are spoken politely, and the bar has a name.
  await page.waitForFunction(
    () =>
      / computed, \d+ refused so far\.$/.test(document.getElementById('batch-counts').textContent),
    {timeout: 10000}
  );
  assert.equal(await page.$eval('#batch-counts', e => e.getAttribute('aria-live')), 'polite');
  if (BROWSER === 'chromium') {
    assert.ok(await page.$('aria/Share of the file calculated[role="progressbar"]'));
  }
  // An edit clears both results at once; Enter calculates a worked coil at once.
  await selectField(page, IDC_OUTER);
  await armAnswerClock(page);
  await page.keyboard.type(LARGEST.inputs[0]);
  const edited = await answer(page);
  assert.equal(await value(page, ids.weight), '0');
  await typeInputs(page, LARGEST.inputs);
  await armAnswerClock(page);
  await page.keyboard.press('Enter');
  const calculated = await answer(page);
  assert.equal(await value(page, ids.weight), LARGEST.weight);
  assert.equal(await value(page, ids.length), LARGEST.length);
  for (const [what, got] of [
    ['edit', edited],
    ['Enter', calculated],
  ]) {
    assert.ok(got.busy, `${what}: the batch ended before the key was answered`);
    assert.ok(got.ms < 200, `${what}: answered after ${Math.round(got.ms)} ms`);
  }
  assert.equal(await batchEnd(page), `big.csv: ${BIG_ROWS} computed, 0 refused.`);
  await page.close();
});

test('a running batch is cancelled by its button or by Escape, which the window never sees', async () => {
  const page = await open();
  // The planner card's first answer changes the page's layout: the click must not race it.
  await page.waitForFunction(() => Number(document.getElementById('planner').dataset.answers) > 0);
  // Where Cancel first shows is where it stays while the counts come in.
  await page.evaluate(() => {
    const cancel = document.getElementById('batch-cancel');
    window.cancelPlaces = new Set();
    new MutationObserver(() => {
      if (!cancel.hidden) window.cancelPlaces.add(cancel.getBoundingClientRect().top);
    }).observe(document.getElementById('batch'), {
      subtree: true,
      childList: true,
      attributes: true,
      characterData: true,
    });
  });
  await page.evaluate(() => {
    window.escapesOutside = 0;
    document.addEventListener('keydown', e => {
      if (e.key === 'Escape') ++window.escapesOutside;
    });
  });
  const ways = [
    {name: 'button', cancel: () => page.click('#batch-cancel')},
    {
      name: 'Escape',
      cancel: async () => {
        await page.focus('#batch-cancel');
        await page.keyboard.press('Escape');
      },
    },
  ];
  // Five times the usual file: a run must outlast the cancel however slow the click is.
  const big = manyRows('big.csv', 5 * BIG_ROWS);
  for (const way of ways) {
    await startBatch(page, big);
    await page.waitForFunction(() => document.getElementById('batch-counts').textContent !== '');
    assert.equal(await page.evaluate(() => window.cancelPlaces.size), 1, 'Cancel stays put');
    await way.cancel();
    assert.equal(await batchEnd(page), 'big.csv: cancelled, no result.', way.name);
    const left = await page.evaluate(() => ({
      state: document.getElementById('batch').dataset.state,
      bar: document.getElementById('batch-progress').hidden,
      cancel: document.getElementById('batch-cancel').hidden,
      offered: !document.getElementById('batch-download').hidden,
      focus: document.activeElement.id,
    }));
    assert.deepEqual(
      left,
      {state: 'cancelled', bar: true, cancel: true, offered: false, focus: 'batch-file'},
      way.name
    );
  }
  rmSync(dirname(big), {recursive: true});
  assert.equal(await page.evaluate(() => window.escapesOutside), 0);
  assert.equal(await page.$('dialog[open]'), null);
  assert.equal(await value(page, ids.weight), START.weight);
  // The next file runs as ever.
  const got = await batchOutcome(page, manyRows('small.csv', 3));
  assert.equal(got.status, 'small.csv: 3 computed, 0 refused.');
  assert.equal(got.text, HEADER + `${resultRow(START)}\n`.repeat(3));
  await page.close();
});

test('a second file while one runs is refused, saying so, and the first goes on', async () => {
  const page = await open();
  const second = join(mkdtempSync(join(tmpdir(), 'palvenor-web-')), 'two.csv');
  writeFileSync(second, '2150,130,3000,0.3\n');
  const ways = [
    {name: 'chosen', give: async () => (await page.$('#batch-file')).uploadFile(second)},
    {name: 'dropped', give: () => browserKind.drop(page, [second])},
  ];
  for (const way of ways) {
    await startBatch(page, manyRows('big.csv', BIG_ROWS));
    await way.give();
    await page.waitForFunction(() =>
      document.getElementById('batch-status').textContent.startsWith('two.csv')
    );
    assert.equal(
      await page.$eval('#batch-status', e => e.textContent),
      'two.csv was not taken: big.csv is still being calculated. Cancel it first to take ' +
        'another file.',
      way.name
    );
    assert.equal(await batchState(page), 'busy', way.name);
    assert.equal(await batchEnd(page), `big.csv: ${BIG_ROWS} computed, 0 refused.`, way.name);
  }
  const got = await batchOutcome(page, second);
  assert.equal(got.status, 'two.csv: 1 computed, 0 refused.');
  assert.equal(got.text, HEADER + `${resultRow(LARGEST)}\n`);
  await page.close();
});

// A stand-in for the browser's save dialog and the file it gives (the File System Access
// API, which a headless browser cannot show): what is written, closed or thrown away.
function fakeSaveDialog() {
  window.saved = {parts: [], whileBusy: 0, closed: false, aborted: false};
  window.showSaveFilePicker = async () => ({
    name: 'out.csv',
    createWritable: async () => ({
      // What FileSystemWritableFileStream.write takes: a Blob or bytes.
      write: async data => {
        if (document.getElementById('batch').dataset.state === 'busy') ++window.saved.whileBusy;
        const bytes = data instanceof Blob ? await data.arrayBuffer() : data;
        window.saved.parts.push(
          ArrayBuffer.isView(bytes)
            ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength).slice()
            : new Uint8Array(bytes).slice()
        );
      },
      close: async () => {
        window.saved.closed = true;
      },
      abort: async () => {
        window.saved.aborted = true;
      },
    }),
  });
}

test('where the browser can write a chosen file, the result goes there as it comes', async () => {
  const rows = 100000; // about 5 MB of result: several parts
  const file = manyRows('coils.csv', rows);
  for (const cancel of [false, true]) {
    const page = await open('', undefined, browser, p => p.evaluateOnNewDocument(fakeSaveDialog));
    await page.click('#batch-save');
    await page.waitForFunction(
      () =>
        document.getElementById('batch-target').textContent ===
        'The next result is written to out.csv as it is calculated.'
    );
    await startBatch(page, cancel ? manyRows('big.csv', BIG_ROWS * 2) : file);
    if (cancel) await page.click('#batch-cancel');
    const status = await batchEnd(page);
    const saved = await page.evaluate(() => ({
      whileBusy: window.saved.whileBusy,
      closed: window.saved.closed,
      aborted: window.saved.aborted,
      text: window.saved.parts.map(p => new TextDecoder().decode(p)).join(''),
      offered: !document.getElementById('batch-download').hidden,
      target: document.getElementById('batch-target').textContent,
    }));
    if (cancel) {
      assert.equal(status, 'big.csv: cancelled, no result.');
      assert.deepEqual([saved.closed, saved.aborted], [false, true]);
    } else {
      assert.equal(status, `coils.csv: ${rows} computed, 0 refused. Written to out.csv.`);
      assert.deepEqual([saved.closed, saved.aborted], [true, false]);
      assert.equal(saved.text, HEADER + `${resultRow(START)}\n`.repeat(rows));
      assert.ok(saved.whileBusy >= 2, `${saved.whileBusy} parts written during the run`);
    }
    // The chosen file serves one run; the next result is offered for download again.
    assert.equal(saved.offered, false);
    assert.equal(saved.target, '');
    await page.close();
  }
});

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
  await page.goto(pathToFileURL(PAGE_PATH).href);
  await page.waitForSelector('#page-problem:not([hidden])', {timeout: 5000});
  const text = await page.$eval('#page-problem', e => e.textContent);
  assert.match(text, /needs WebAssembly/);
  assert.equal(await page.$('.window.main'), null);
  await page.close();
});

test('a Turkish browser: the same digits and the same \'.\'; "0,3" refused', async () => {
  const turkish = await launch({turkish: true});
  try {
    const page = await open('', undefined, turkish, prepareTurkish);
    assert.deepEqual(await page.evaluate(() => [navigator.language, (0.3).toLocaleString()]), [
      'tr-TR',
      '0,3',
    ]);
    assert.equal(await value(page, ids.weight), START.weight);
    assert.equal(await value(page, ids.length), START.length);
    // The thickness with a decimal comma, as the window refuses it.
    const [thickness] = LARGEST.inputs.slice(3);
    await typeInputs(page, [...LARGEST.inputs.slice(0, 3), thickness.replace('.', ',')]);
    await page.keyboard.press('Enter');
    await page.waitForSelector('dialog.message-box[open]');
    assert.equal(
      await page.$eval('dialog.message-box .message p', p => p.textContent),
      refusal('DecimalComma').message
    );
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('dialog.message-box'));
    assert.equal(await value(page, ids.weight), '0');
    await retype(page, ids.thickness, thickness);
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      id => document.querySelector(`[data-id="${id}"]`).value !== '0',
      {timeout: 3000},
      ids.weight
    );
    assert.equal(await value(page, ids.length), LARGEST.length);
    assert.equal(await value(page, ids.weight), LARGEST.weight);
  } finally {
    await turkish.close();
  }
});

test("the batch part's own lines in the browser's language; palvenor-calc's words stay", async () => {
  const dir = mkdtempSync(join(tmpdir(), 'palvenor-web-'));
  const files = {
    'coils.csv': '1300,760,1000,2\n1300,x,1000,2\n',
    'nothing.csv': '',
    'noise.bin': noise(3000),
    'picture.png': PNG,
  };
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  const STOPS =
    'picture.png: the header line must name 4 columns (outer diameter, inner diameter, ' +
    'width, thickness), not 1';
  const languages = [
    {
      turkish: false,
      statuses: [
        'coils.csv: 1 computed, 1 refused.',
        'nothing.csv: the file is empty; 0 computed, 0 refused.',
        'noise.bin: 0 computed, 25 refused. It holds NUL bytes: a binary file, not CSV text.',
        STOPS,
      ],
      several: 'Drop one file at a time: 2 were dropped, none was taken.',
      target: 'The next result is written to {2}.csv as it is calculated.',
      busy: '{2}.csv was not taken: big.csv is still being calculated. Cancel it first to take another file.',
    },
    {
      turkish: true,
      statuses: [
        'coils.csv: 1 satır hesaplandı, 1 reddedildi.',
        'nothing.csv: dosya boş; 0 satır hesaplandı, 0 reddedildi.',
        'noise.bin: 0 satır hesaplandı, 25 reddedildi. NUL baytları içeriyor: CSV metni değil, ikili bir dosya.',
        STOPS,
      ],
      several: 'Her seferinde tek dosya bırakın: 2 dosya bırakıldı, hiçbiri alınmadı.',
      target: 'Sonraki sonuç hesaplandıkça {2}.csv dosyasına yazılır.',
      busy: '{2}.csv alınmadı: big.csv hâlâ hesaplanıyor. Başka bir dosya almak için önce onu iptal edin.',
    },
  ];
  for (const language of languages) {
    const within = language.turkish ? await launch({turkish: true}) : browser;
    try {
      const page = await open('', undefined, within);
      const statuses = [];
      for (const name of Object.keys(files)) {
        statuses.push((await batchOutcome(page, join(dir, name))).status);
      }
      assert.deepEqual(statuses, language.statuses);
      assert.equal(
        (await drop(page, [join(dir, 'coils.csv'), join(dir, 'nothing.csv')])).status,
        language.several
      );
      // A file's name that looks like a placeholder is written as it is.
      const named = await page.evaluate(() => {
        window.PalvenorBatch.setTarget({name: '{2}.csv'});
        const target = document.getElementById('batch-target').textContent;
        window.PalvenorBatch.setTarget(null);
        return {target, busy: window.PalvenorTexts.get('batch.busy', '{2}.csv', 'big.csv')};
      });
      assert.deepEqual(named, {target: language.target, busy: language.busy});
      await page.close();
    } finally {
      if (within !== browser) await within.close();
    }
  }
});

test('no script errors', () => {
  assert.deepEqual(errors, []);
});
