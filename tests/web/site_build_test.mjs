// The tool that writes the installable site (page/site/make_site.py), on small made-up
// inputs with the real worker, registration and start page: what it puts into the page's head,
// the worker's file list and cache name (a new name for any changed byte, the same for the same
// build), the old folder's leftovers gone, and the builds it refuses. Usage: node --test
// site_build_test.mjs, with PALVENOR_MAKE_SITE naming the tool and PALVENOR_PYTHON its Python.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';

const TOOL = process.env.PALVENOR_MAKE_SITE;
const PYTHON = process.env.PALVENOR_PYTHON || 'python3';
const SOURCES = TOOL ? dirname(TOOL) : '';
const NOTICES = join(SOURCES, '..', '..', 'res', 'THIRD-PARTY-NOTICES.txt');
const PAGE =
  '<!doctype html><html><head><title>t</title></head><body><script>1</script></body></html>';

// Just the signature and the IHDR chunk: all the tool reads of a PNG.
function png(width, height) {
  const bytes = Buffer.alloc(33);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(bytes);
  bytes.writeUInt32BE(13, 8);
  bytes.write('IHDR', 12, 'latin1');
  bytes.writeUInt32BE(width, 16);
  bytes.writeUInt32BE(height, 20);
  return bytes;
}

const manifest = icons =>
  JSON.stringify({name: 'N', short_name: 'N', theme_color: '#123456', icons});
const ICONS = [
  {src: 'a.png', sizes: '2x2', type: 'image/png'},
  {src: 'b.png', sizes: '3x3', type: 'image/png', purpose: 'maskable'},
  {src: 'c.png', sizes: '1x1', type: 'image/png', purpose: 'any'},
];
const PNGS = {'a.png': png(2, 2), 'b.png': png(3, 3), 'c.png': png(1, 1)};

const folders = [];
after(() => folders.forEach(folder => rmSync(folder, {recursive: true, force: true})));

// Writes the inputs (each may be replaced) into a new folder and runs the tool on them.
function build({page = PAGE, manifestText = manifest(ICONS), icons = PNGS, output} = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'palvenor-make-site-'));
  folders.push(folder);
  writeFileSync(join(folder, 'page.html'), page);
  writeFileSync(join(folder, 'manifest.webmanifest'), manifestText);
  writeFileSync(join(folder, 'touch.png'), png(4, 4));
  const iconArgs = [];
  for (const [name, bytes] of Object.entries(icons)) {
    writeFileSync(join(folder, name), bytes);
    iconArgs.push('--icon', join(folder, name));
  }
  output ??= join(folder, 'site');
  const run = spawnSync(PYTHON, [
    TOOL,
    ...['--page', join(folder, 'page.html'), '--start-page', join(SOURCES, 'index.html')],
    ...['--manifest', join(folder, 'manifest.webmanifest')],
    ...['--worker', join(SOURCES, 'service_worker.js')],
    ...[
      '--register',
      join(SOURCES, 'register_worker.js'),
      '--touch-icon',
      join(folder, 'touch.png'),
    ],
    ...iconArgs,
    ...['--notices', NOTICES],
    ...['--output', output],
  ]);
  return {status: run.status, stderr: String(run.stderr), output};
}

function worker(output) {
  const text = readFileSync(join(output, 'service_worker.js'), 'utf8');
  return {
    cache: text.match(/^const CACHE_NAME = '([^']*)';$/m)?.[1],
    files: JSON.parse(text.match(/^const FILES = (.*);$/m)?.[1] ?? 'null'),
  };
}

test('the folder: the page with its head completed, everything else beside it', () => {
  assert.ok(TOOL, 'PALVENOR_MAKE_SITE names the tool');
  const site = build();
  assert.equal(site.status, 0, site.stderr);
  const page = readFileSync(join(site.output, 'palvenor.html'), 'utf8');
  const head = page.slice(0, page.indexOf('</head>'));
  assert.ok(head.includes('<link rel="manifest" href="manifest.webmanifest">'));
  assert.ok(head.includes('<meta name="theme-color" content="#123456">'));
  // The tab's icon: the smallest of the plain ones (b.png is maskable).
  assert.ok(head.includes('<link rel="icon" type="image/png" href="c.png">'));
  assert.ok(head.includes('<link rel="apple-touch-icon" href="apple-touch-icon.png">'));
  assert.ok(head.includes("register('service_worker.js')"));
  // Nothing else of the page changed.
  assert.equal(page.slice(0, page.indexOf('<link')) + page.slice(page.indexOf('</head>')), PAGE);

  const listed = readdirSync(site.output).sort();
  assert.deepEqual(listed, [
    'THIRD-PARTY-NOTICES.txt',
    'a.png',
    'apple-touch-icon.png',
    'b.png',
    'c.png',
    'index.html',
    'manifest.webmanifest',
    'palvenor.html',
    'service_worker.js',
  ]);
  assert.deepEqual(
    readFileSync(join(site.output, 'THIRD-PARTY-NOTICES.txt')),
    readFileSync(NOTICES)
  );
  // The worker keeps every file but itself, the page first.
  const kept = worker(site.output);
  assert.equal(kept.files[0], 'palvenor.html');
  assert.deepEqual(
    [...kept.files].sort(),
    listed.filter(f => f !== 'service_worker.js')
  );
  assert.match(kept.cache, /^palvenor-[0-9a-f]{16}$/);
});

test('the cache name: the same for the same build, another for any changed file', () => {
  const name = options => {
    const site = build(options);
    assert.equal(site.status, 0, site.stderr);
    return worker(site.output).cache;
  };
  const first = name();
  assert.equal(name(), first, 'the same inputs again');
  const changes = {
    'a byte of the page': {page: PAGE.replace('t</title>', 'u</title>')},
    'a byte of an icon': {
      icons: {...PNGS, 'a.png': Buffer.concat([png(2, 2), Buffer.from([1])])},
    },
    'the manifest': {manifestText: manifest(ICONS) + '\n'},
  };
  for (const [what, options] of Object.entries(changes))
    assert.notEqual(name(options), first, what);
});

test('a new build leaves nothing of the old folder', () => {
  const site = build();
  writeFileSync(join(site.output, 'old.png'), png(1, 1));
  assert.equal(build({output: site.output}).status, 0);
  assert.equal(existsSync(join(site.output, 'old.png')), false);
});

test('refused builds, the folder already there left as it was', () => {
  const cases = {
    'an icon the manifest names, not rendered': {
      icons: {'a.png': png(2, 2)},
      message: /b\.png, which was not rendered/,
    },
    'an icon of another size than the manifest says': {
      icons: {...PNGS, 'b.png': png(3, 4)},
      message: /b\.png is 3x4, the manifest says 3x3/,
    },
    'an icon that is no PNG': {
      icons: {...PNGS, 'a.png': Buffer.from('GIF89a' + ' '.repeat(30))},
      message: /a\.png is no PNG/,
    },
    'a page with no head before its scripts': {
      page: '<html><body><script>1</script></body></html>',
      message: /no <\/head> before the scripts/,
    },
  };
  const site = build();
  const before = readFileSync(join(site.output, 'palvenor.html'));
  for (const [what, options] of Object.entries(cases)) {
    const refused = build({...options, output: site.output});
    assert.notEqual(refused.status, 0, what);
    assert.match(refused.stderr, options.message, what);
    assert.deepEqual(readFileSync(join(site.output, 'palvenor.html')), before, what);
  }
});
