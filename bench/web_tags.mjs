// The page's coil tags in headless Chromium: N coils calculated by the batch card, then "Print
// tags": the time until the print view holds every tag, and the time and size of the browser's
// PDF of it. Prints "name value" lines.
// Usage: node bench/web_tags.mjs PAGE [N] [LABEL]   (after `make web` and `npm ci` in tests/web)
import {createRequire} from 'node:module';
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

// puppeteer-core as the page's tests install it (`npm ci` in tests/web).
const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [pagePath, count = '1000', label = '100x150'] = process.argv.slice(2);
const list = join(mkdtempSync(join(tmpdir(), 'palvenor-tags-bench-')), 'coils.csv');
let text = 'coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm\n';
for (let i = 1; i <= Number(count); ++i) text += `K-${i},${1000 + (i % 800)},760,1000,2\n`;
writeFileSync(list, text);

const browser = await puppeteer.launch({
  executablePath: process.env.PALVENOR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
});
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => !document.getElementById('batch').hidden);
  // The print dialog is the user's.
  await page.evaluate(() => {
    window.print = () => {};
  });
  await (await page.$('#batch-file')).uploadFile(list);
  await page.waitForFunction(() => document.getElementById('batch').dataset.state === 'done', {
    timeout: 600000,
  });
  await page.select('#batch-tag-label', label);
  const start = Date.now();
  await page.click('#batch-tags');
  await page.waitForFunction(
    () => ['done', 'failed'].includes(document.getElementById('tags').dataset.state),
    {timeout: 600000, polling: 100}
  );
  console.log('tags_shown_s', (Date.now() - start) / 1000);
  console.log('status', await page.$eval('#tags-status', e => e.textContent));
  const pdfStart = Date.now();
  const pdf = await page.pdf({preferCSSPageSize: true});
  console.log('pdf_s', (Date.now() - pdfStart) / 1000);
  console.log('pdf_bytes', pdf.length);
} finally {
  await browser.close();
}
