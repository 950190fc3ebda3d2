// The installable copy of the page (build-web/site/) served over http from 127.0.0.1 by a small
// server of this test's own: its manifest and icons, the service worker taking the page over,
// the page opening and calculating once the server is gone, and a new build's cache replacing
// the old one. Usage: node --test site_test.mjs, with PALVENOR_SITE naming the folder and
// PALVENOR_BROWSER chromium (the default, over the DevTools protocol) or firefox (over
// WebDriver BiDi).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';
import {pathToFileURL} from 'node:url';
import {BROWSER, LAUNCHERS, launch} from './browsers.mjs';
import {coil} from './scenarios.mjs';

const SITE = process.env.PALVENOR_SITE;
// Ids as res/resource.h and numtext/input_limits.h give them.
const IDC_OUTER = 3000,
  IDC_INNER = 3001,
  IDC_WIDTH = 3002,
  IDC_WEIGHT = 3003,
  IDC_LENGTH = 3004,
  IDC_THICKNESS = 3005;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// A static server for one folder on 127.0.0.1 and a free port, as any web server would serve
// it ('/' gives index.html). stop() closes it and every open connection: the network is gone.
async function serve(folder) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const name = normalize(path === '/' ? '/index.html' : path).slice(1);
    let body;
    try {
      if (name.startsWith('..') || !TYPES[extname(name)]) throw new Error('not served');
      body = readFileSync(join(folder, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[extname(name)], 'Cache-Control': 'no-cache'});
    response.end(body);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () =>
      new Promise(resolve => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

let browser;
const errors = [];
before(async () => {
  assert.ok(SITE, 'PALVENOR_SITE names the site folder');
  assert.ok(LAUNCHERS[BROWSER], `PALVENOR_BROWSER is chromium or firefox, not ${BROWSER}`);
  browser = await launch();
  assert.match(await browser.version(), BROWSER === 'firefox' ? /^firefox\//i : /chrom/i);
});
after(async () => {
  if (browser) await browser.close();
});

const value = (page, id) => page.$eval(`[data-id="${id}"]`, e => e.value);
const calculated = page =>
  page.waitForFunction(id => document.querySelector(`[data-id="${id}"]`)?.value, {}, IDC_WEIGHT);

async function open(context, url) {
  const page = await context.newPage();
  page.on('pageerror', e => errors.push(String(e)));
  page.on('console', m => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(url);
  await calculated(page);
  return page;
}

async function retype(page, id, text) {
  await page.click(`[data-id="${id}"]`, {clickCount: 3});
  await page.keyboard.press('End');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
  await page.keyboard.type(text);
}

// The worker installed, active and in control of the page (which takes a reload the first
// time, or the worker's clients.claim()).
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await calculated(page);
  return page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? null);
}

// A PNG's width and height from its IHDR chunk, which must come first.
function pngSize(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.equal(bytes.toString('latin1', 12, 16), 'IHDR');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest: what an install needs, and icons of the sizes it names', async () => {
  const server = await serve(SITE);
  try {
    const pageUrl = new URL('palvenor.html', server.url);
    const html = await (await fetch(pageUrl)).text();
    const link = html.match(/<link rel="manifest" href="([^"]+)">/);
    assert.ok(link, 'the page links its manifest');
    const manifestUrl = new URL(link[1], pageUrl);
    const response = await fetch(manifestUrl);
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-type'), 'application/manifest+json');
    const manifest = await response.json();
    assert.ok(manifest.name && manifest.short_name, 'a name and a short name');
    assert.ok(manifest.short_name.length <= 12, 'a short name a home screen shows whole');
    assert.equal(manifest.display, 'standalone');
    for (const colour of [manifest.theme_color, manifest.background_color])
      assert.match(colour, /^#[0-9a-f]{6}$/i);
    // The start page and the scope, resolved as a browser resolves them: the start page is
    // the calculator, inside the scope.
    const scope = new URL(manifest.scope, manifestUrl).href;
    const start = new URL(manifest.start_url, manifestUrl).href;
    assert.ok(start.startsWith(scope), `${start} inside ${scope}`);
    assert.equal(start, pageUrl.href);
    assert.ok(html.includes(`<meta name="theme-color" content="${manifest.theme_color}">`));

    const have = new Set();
    for (const icon of manifest.icons) {
      const got = await fetch(new URL(icon.src, manifestUrl));
      assert.equal(got.status, 200, icon.src);
      assert.equal(got.headers.get('content-type'), icon.type);
      assert.equal(pngSize(Buffer.from(await got.arrayBuffer())), icon.sizes, icon.src);
      for (const purpose of (icon.purpose || 'any').split(' '))
        have.add(`${icon.sizes} ${purpose}`);
    }
    for (const needed of ['192x192 any', '512x512 any', '512x512 maskable'])
      assert.ok(have.has(needed), `an icon ${needed}`);
    const touch = html.match(/<link rel="apple-touch-icon" href="([^"]+)">/);
    assert.ok(touch, 'a home screen icon for iOS');
    assert.equal(
      pngSize(Buffer.from(await (await fetch(new URL(touch[1], pageUrl))).arrayBuffer())),
      '180x180'
    );
  } finally {
    await server.stop();
  }
});

test('the icons as drawn: the picture on a clear ground, and a maskable one to its edges', async () => {
  const server = await serve(SITE);
  let page;
  try {
    // A page of the site's origin, whose canvas may read the icons' pixels.
    page = await open(browser, new URL('palvenor.html', server.url).href);
    const manifest = JSON.parse(readFileSync(join(SITE, 'manifest.webmanifest'), 'utf8'));
    for (const icon of manifest.icons) {
      // The browser decodes the PNG; the test reads its pixels back from a canvas.
      const seen = await page.evaluate(async src => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const size = image.naturalWidth;
        const canvas = document.createElement('canvas');
        canvas.width = canvas.height = size;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, size, size).data;
        const corner = Array.from(pixels.subarray(0, 4));
        // The circle every mask keeps: 40 % of the size around the centre.
        let outsideOther = 0,
          insideOther = 0,
          opaque = 0;
        for (let y = 0; y < size; ++y)
          for (let x = 0; x < size; ++x) {
            const i = 4 * (y * size + x);
            const same = [0, 1, 2, 3].every(k => pixels[i + k] === corner[k]);
            const r = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2);
            if (r > 0.4 * size && !same) ++outsideOther;
            if (r <= 0.4 * size && !same) ++insideOther;
            if (pixels[i + 3] === 255) ++opaque;
          }
        return {corner, outsideOther, insideOther, opaque, size};
      }, new URL(icon.src, server.url).href);
      assert.ok(seen.insideOther > 0, `${icon.src} shows a picture`);
      if (icon.purpose === 'maskable') {
        // Opaque to the edges, and nothing but the ground where a mask may cut.
        assert.equal(seen.corner[3], 255, `${icon.src} is opaque in its corner`);
        assert.equal(seen.opaque, seen.size * seen.size, `${icon.src} is opaque everywhere`);
        assert.equal(seen.outsideOther, 0, `${icon.src} keeps the picture inside the circle`);
      } else {
        assert.equal(seen.corner[3], 0, `${icon.src} is clear around the picture`);
      }
    }
  } finally {
    await page?.close();
    await server.stop();
  }
});

test('the worker takes the page over; with the server gone the page opens and calculates', async () => {
  const server = await serve(SITE);
  // The default context: Chromium does not offer to install from an incognito-like one.
  let page;
  try {
    page = await open(browser, new URL('palvenor.html', server.url).href);
    assert.equal(await controlled(page), new URL('service_worker.js', server.url).href);
    if (BROWSER === 'chromium') {
      // Chromium's own verdict on the manifest and the install: no errors, nothing missing.
      const cdp = await page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    }

    await server.stop();
    // And the browser told it has no network, where it can be told.
    await page.setOfflineMode(true);
    await page.reload();
    await calculated(page);
    // Nothing answers at that address any more: the page came through the worker.
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
    // The worked coil computed at start-up.
    const start = coil('start');
    assert.equal(await value(page, IDC_WEIGHT), start.weight);
    assert.equal(await value(page, IDC_LENGTH), start.length);
    // Another worked coil, typed; Enter presses HESAPLA.
    const typed = coil('largest_thinnest');
    for (const [i, id] of [IDC_OUTER, IDC_INNER, IDC_WIDTH, IDC_THICKNESS].entries()) {
      await retype(page, id, typed.inputs[i]);
    }
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      id => document.querySelector(`[data-id="${id}"]`).value !== '0',
      {},
      IDC_WEIGHT
    );
    assert.equal(await value(page, IDC_LENGTH), typed.length);
    assert.equal(await value(page, IDC_WEIGHT), typed.weight);

    // The folder itself, as a launcher may open it, is the calculator too.
    await page.goto(server.url);
    await calculated(page);
    assert.equal(await value(page, IDC_LENGTH), start.length);
  } finally {
    await page?.close();
    await server.stop();
  }
});

test('a new build: its worker takes over, its cache replaces the old one', async () => {
  // The site copied, then changed as a new build changes it: other bytes in the page and a
  // worker with another cache name.
  const folder = mkdtempSync(join(tmpdir(), 'palvenor-site-'));
  cpSync(SITE, folder, {recursive: true});
  const server = await serve(folder);
  const context = await browser.createBrowserContext();
  try {
    const page = await open(context, new URL('palvenor.html', server.url).href);
    await controlled(page);
    const first = await page.evaluate(() => caches.keys());
    assert.equal(first.length, 1);
    assert.match(first[0], /^palvenor-[0-9a-f]{16}$/);
    // Every file of the folder is kept, the worker excepted (the browser keeps that itself).
    const kept = await page.evaluate(
      async name => (await (await caches.open(name)).keys()).map(r => new URL(r.url).pathname),
      first[0]
    );
    const files = readdirSync(SITE).filter(f => f !== 'service_worker.js');
    assert.deepEqual(kept.map(p => p.slice(1)).sort(), files.sort());

    const workerFile = join(folder, 'service_worker.js');
    writeFileSync(workerFile, readFileSync(workerFile, 'utf8').replace(first[0], 'palvenor-next'));
    const pageFile = join(folder, 'palvenor.html');
    writeFileSync(
      pageFile,
      readFileSync(pageFile, 'utf8').replace(
        '</head>',
        '<meta name="build" content="next">\n</head>'
      )
    );
    // The browser looks for a new worker on a visit; the new one installs, takes over and
    // clears the old cache. The visit after it gets the new page.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    await page.waitForFunction(async () => (await caches.keys()).join() === 'palvenor-next', {
      polling: 200,
      timeout: 15000,
    });
    await page.reload();
    await calculated(page);
    assert.equal(await page.$eval('meta[name="build"]', m => m.content), 'next');
  } finally {
    await context.close();
    await server.stop();
    rmSync(folder, {recursive: true, force: true});
  }
});

test("the site's page opened from disk: no worker to register, it calculates", async () => {
  // Its own record of what the page says: the manifest from disk is a known complaint.
  const page = await browser.newPage();
  const said = [];
  page.on('pageerror', e => said.push(String(e)));
  page.on('console', m => {
    if (m.type() === 'error' || m.type() === 'warn') said.push(m.text());
  });
  await page.goto(pathToFileURL(join(SITE, 'palvenor.html')).href);
  await calculated(page);
  assert.equal(await value(page, IDC_WEIGHT), coil('start').weight);
  // Given a moment, a registration (on load) would have reported its failure by now.
  await new Promise(resolve => setTimeout(resolve, 1000));
  await page.close();
  // Chromium cannot read a manifest from disk, and says so twice; nothing else is said.
  const manifestFromDisk = [
    /^Access to manifest at 'file:.*manifest\.webmanifest' from origin 'null' has been blocked by CORS policy/,
    /^Failed to load resource: net::ERR_FAILED$/,
  ];
  assert.deepEqual(
    said.filter(e => !manifestFromDisk.some(known => known.test(e))),
    []
  );
});

test('no script errors', () => {
  assert.deepEqual(errors, []);
});
