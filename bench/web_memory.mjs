// What the batch part costs the browser in memory on a large file: the proportional set size
// (PSS, so memory two processes share counts once) of the whole browser, all its processes
// summed, with the page open and idle (the baseline), at its peak while the file is calculated,
// and once the result is offered. Two ways of keeping the result: as Blob parts (what every
// browser does) and streamed to a file as it comes (a stand-in writer that drops each part,
// as the File System Access API would hand it on to the disk; a headless browser cannot show
// its save dialog). Linux only (/proc). Usage:
// node bench/web_memory.mjs PAGE [chromium|firefox] [ROWS]   (`npm ci` in tests/web first)
import {createRequire} from 'node:module';
import {
  closeSync,
  mkdtempSync,
  openSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeSync,
} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [pagePath, browserName = 'chromium', rowsText = '4000000'] = process.argv.slice(2);
const ROWS = Number(rowsText);
const ROW = '1300,760,1000,2\n';
const MIB = 1024 * 1024;

const launch = {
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
}[browserName];
if (!pagePath || !launch || !(ROWS > 0)) {
  console.error('usage: node bench/web_memory.mjs PAGE [chromium|firefox] [ROWS]');
  process.exit(2);
}

// The browser's process and every process below it.
function tree(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'latin1');
    } catch {
      continue; // ended meanwhile
    }
    // The name in parentheses may hold blanks: the parent follows the last ')'.
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  const all = [];
  const walk = pid => {
    all.push(pid);
    for (const child of children.get(pid) || []) walk(child);
  };
  walk(root);
  return all;
}

function pss(root) {
  let kib = 0;
  for (const pid of tree(root)) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1'));
      if (match) kib += Number(match[1]);
    } catch {
      // ended meanwhile
    }
  }
  return kib * 1024;
}

const dir = mkdtempSync(join(tmpdir(), 'palvenor-memory-'));
const list = join(dir, 'coils.csv');
{
  const fd = openSync(list, 'w');
  const block = ROW.repeat(100000);
  for (let left = ROWS; left > 0; left -= 100000) {
    writeSync(fd, left >= 100000 ? block : ROW.repeat(left));
  }
  closeSync(fd);
}

// A writer that takes each part and keeps nothing of it, standing in for a chosen file.
function dropParts() {
  window.showSaveFilePicker = async () => ({
    name: 'out.csv',
    createWritable: async () => ({
      write: async () => {},
      close: async () => {},
      abort: async () => {},
    }),
  });
}

const mib = bytes => (bytes / MIB).toFixed(0);
console.log(`${browserName}, ${ROWS} rows: ${mib(ROWS * ROW.length)} MiB in`);
// A browser of its own for each way, so what one left behind is not the other's baseline.
for (const way of ['blob', 'stream']) {
  const browser = await launch();
  const root = browser.process().pid;
  try {
    const page = await browser.newPage();
    if (way === 'stream') await page.evaluateOnNewDocument(dropParts);
    await page.goto(pathToFileURL(pagePath).href);
    await page.waitForFunction(() => document.querySelector('[data-id="3003"]')?.value !== '', {
      timeout: 60000,
    });
    if (way === 'stream') await page.click('#batch-save');
    await new Promise(resolve => setTimeout(resolve, 2000));
    const baseline = pss(root);
    let peak = baseline;
    const sampler = setInterval(() => (peak = Math.max(peak, pss(root))), 200);
    const start = performance.now();
    await (await page.$('#batch-file')).uploadFile(list);
    await page.waitForFunction(
      () => ['done', 'failed'].includes(document.getElementById('batch').dataset.state),
      {polling: 200, timeout: 1800000}
    );
    const seconds = (performance.now() - start) / 1000;
    clearInterval(sampler);
    await new Promise(resolve => setTimeout(resolve, 2000));
    const held = pss(root);
    const result = await page.evaluate(async () => {
      const link = document.getElementById('batch-download');
      const size = link.hidden ? 0 : (await fetch(link.href).then(r => r.blob())).size;
      return {status: document.getElementById('batch-status').textContent, size};
    });
    console.log(`  ${way}: ${result.status} (${seconds.toFixed(0)} s)`);
    if (result.size) console.log(`    result: ${mib(result.size)} MiB kept as Blob parts`);
    console.log(
      `    browser PSS: idle ${mib(baseline)} MiB, peak +${mib(peak - baseline)} MiB, ` +
        `after the run +${mib(held - baseline)} MiB`
    );
  } finally {
    await browser.close();
  }
}
rmSync(dir, {recursive: true, force: true});
