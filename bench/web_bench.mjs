// The page in headless Chromium: time to a usable window, and the batch part's time on a coil
// list. Prints one line per measure as "name value" for bench/web.sh.
// Usage: node bench/web_bench.mjs PAGE LIST [STARTS] [BATCH_RUNS]
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';

// puppeteer-core as the page's tests install it (`npm ci` in tests/web).
const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [pagePath, list, starts = '5', batchRuns = '3'] = process.argv.slice(2);
const url = pathToFileURL(pagePath).href;
const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browser = await puppeteer.launch({
  executablePath: process.env.PALVENOR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
});
try {
  // From the start of the navigation (the page's own clock) to the first frame in which the
  // weight field shows its digits: each in a fresh context, so nothing is cached.
  const usable = [];
  for (let i = 0; i < Number(starts); ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const look = () => {
        const field = document.querySelector('[data-id="3003"]');
        if (field && /[0-9]/.test(field.value)) {
          window.usableAt = performance.now();
        } else {
          requestAnimationFrame(look);
        }
      };
      requestAnimationFrame(look);
    });
    await page.goto(url);
    const handle = await page.waitForFunction(() => window.usableAt, {timeout: 60000});
    usable.push(await handle.jsonValue());
    await context.close();
  }
  console.log(`usable_ms ${median(usable).toFixed(0)}`);
  console.log(`usable_all_ms ${usable.map(v => v.toFixed(0)).join(',')}`);

  // The list through the batch part: from handing over the file to the result offered.
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('[data-id="3003"]')?.value !== '', {
    timeout: 60000,
  });
  let best = Infinity,
    status = '';
  for (let i = 0; i < Number(batchRuns); ++i) {
    await page.evaluate(() => {
      delete document.getElementById('batch').dataset.state;
    });
    const input = await page.$('#batch-file');
    const start = performance.now();
    await input.uploadFile(list);
    await page.waitForFunction(
      () => {
        const state = document.getElementById('batch').dataset.state;
        return state === 'done' || state === 'failed';
      },
      {polling: 50, timeout: 600000}
    );
    best = Math.min(best, performance.now() - start);
    status = await page.$eval('#batch-status', e => e.textContent);
  }
  console.log(`batch_ms ${best.toFixed(0)}`);
  console.log(`batch_status ${status}`);
} finally {
  await browser.close();
}
