// The page's slitting plan card against palvenor-calc slit-plan on the same book, taken in turns
// (a native run, then the page's) so that a loaded machine weighs on both alike. The page's time
// runs from the request (the card's form submitted) to the first frame after the plan is shown;
// palvenor-calc's from its start to its exit. Both plans must be the same CSV and proven optimal,
// or the figures compare nothing and the script fails. Prints "name value" lines for
// bench/web.sh. Usage:
//   node bench/web_slit_book.mjs PAGE CALC MASTERS ORDERS [RUNS] [chromium|firefox] [-- OPTIONS]
// OPTIONS are slit-plan's (--trim-min 18 ...), typed into the card's fields of the same names.
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';

// puppeteer-core as the page's tests install it (`npm ci` in tests/web).
const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const argv = process.argv.slice(2);
const dashes = argv.indexOf('--');
const [pagePath, calc, masters, orders, runs = '3', browserName = 'chromium'] =
  dashes < 0 ? argv : argv.slice(0, dashes);
const options = dashes < 0 ? [] : argv.slice(dashes + 1);
const fields = {};
for (let i = 0; i + 1 < options.length; i += 2) {
  fields[options[i].replace(/^--/, '')] = options[i + 1];
}

const launchers = {
  chromium: () =>
    puppeteer.launch({
      executablePath: process.env.PALVENOR_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
    }),
  firefox: () =>
    puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: process.env.PALVENOR_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
    }),
};

// One palvenor-calc run: its wall time, its plan and the summary it writes on standard error.
function nativeRun() {
  const args = ['slit-plan', '--masters', masters, '--orders', orders, ...options];
  const start = process.hrtime.bigint();
  const run = spawnSync(calc, args, {encoding: 'utf8', maxBuffer: 1 << 26});
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`${calc} failed: ${run.stderr}`);
  return {ms, csv: run.stdout, summary: run.stderr.trim().split('\n').pop()};
}

// The card filled in and planned once; the answer's summary (the planner's own seconds in the
// worker) is taken on its way to the table, the plan's CSV from the card's download link.
async function pageRun(page) {
  return page.evaluate(
    async (ordersText, mastersText, fieldTexts) => {
      const card = document.getElementById('slitbook');
      document.getElementById('slitbook-orders').value = ordersText;
      document.getElementById('slitbook-masters').value = mastersText;
      for (const [key, value] of Object.entries(fieldTexts)) {
        document.getElementById('slitbook-' + key).value = value;
      }
      card.dataset.state = '';
      let answer = null;
      const slitBook = window.PalvenorSlitBook;
      const show = slitBook.show;
      slitBook.show = a => {
        answer = a;
        slitBook.show = show;
        show(a);
      };
      const shown = new Promise(resolve => {
        const observer = new MutationObserver(() => {
          const state = card.dataset.state;
          if (state && state !== 'busy') {
            observer.disconnect();
            requestAnimationFrame(() => resolve(performance.now()));
          }
        });
        observer.observe(card, {attributes: true, attributeFilter: ['data-state']});
      });
      const start = performance.now();
      document.getElementById('slitbook-form').requestSubmit();
      const end = await shown;
      const link = document.getElementById('slitbook-download');
      const csv = link.hidden ? '' : await (await fetch(link.href)).text();
      return {
        ms: end - start,
        state: card.dataset.state,
        status: document.getElementById('slitbook-status').textContent,
        csv,
        summary: answer ? answer.summary || '' : '',
      };
    },
    readFileSync(orders, 'utf8'),
    readFileSync(masters, 'utf8'),
    fields
  );
}

const solveSeconds = summary => Number((/([0-9.]+) s$/.exec(summary) || [])[1]);
const best = (list, key) => list.reduce((a, b) => (b[key] < a[key] ? b : a));

const browser = await launchers[browserName]();
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => document.querySelector('[data-id="3003"]')?.value !== '', {
    timeout: 60000,
  });
  const native = [],
    web = [];
  for (let i = 0; i < Number(runs); ++i) {
    native.push(nativeRun());
    web.push(await pageRun(page));
  }
  const reference = native[0];
  for (const [i, run] of web.entries()) {
    if (run.state !== 'done') throw new Error(`the page's run ${i + 1}: ${run.status}`);
    if (run.csv !== reference.csv) throw new Error(`the page's run ${i + 1} planned otherwise`);
  }
  for (const run of [...native, ...web]) {
    if (!/\(optimal\)/.test(run.summary)) throw new Error(`not proven optimal: ${run.summary}`);
  }
  const fastNative = best(native, 'ms'),
    fastWeb = best(web, 'ms');
  const version = await browser.version();
  console.log(`browser ${version}`);
  console.log(`native_ms ${fastNative.ms.toFixed(0)}`);
  console.log(`native_all_ms ${native.map(r => r.ms.toFixed(0)).join(',')}`);
  console.log(`native_solve_s ${native.map(r => solveSeconds(r.summary)).join(',')}`);
  console.log(`page_ms ${fastWeb.ms.toFixed(0)}`);
  console.log(`page_all_ms ${web.map(r => r.ms.toFixed(0)).join(',')}`);
  console.log(`page_solve_s ${web.map(r => solveSeconds(r.summary)).join(',')}`);
  console.log(
    `summary ${reference.summary.replace(/^.*slit-plan: /, '').replace(/, [0-9.]+ s$/, '')}`
  );
  console.log(`plan_rows ${reference.csv.trim().split('\n').length - 1}`);
} finally {
  await browser.close();
}
