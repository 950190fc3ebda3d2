// The installed page's service worker: the page opens and calculates with no network.
//
// Cache first, never network first. Every file of a build is fetched once, when this worker
// installs, into a cache named after the hash of the build's files, so an answer from the cache
// is never stale for the build that made it. A new build changes the hash, hence this script,
// and the browser, which checks the script on each visit, installs the new worker beside the old
// one; the new worker takes over at once and deletes the older caches. Network first would wait
// for a poor connection's time-out on every start (a phone on a factory floor) and win nothing:
// nothing on the page changes between builds. The cost: a visit right after a new build still
// shows the old page, and the next one the new.

// Written by the build: the cache's name (the hash of the files) and the files, relative to here.
const CACHE_NAME = 'palvenor-unbuilt';
const FILES = [];
// The page that answers for the site's own folder (start_url may be that folder).
const PAGE = 'palvenor.html';

const OURS = /^palvenor-/;

self.addEventListener('install', event => {
  // Around the browser's HTTP cache, which could still hold an older build's files.
  const requests = FILES.map(file => new Request(file, {cache: 'reload'}));
  event.waitUntil(
    caches
      .open(CACHE_NAME)
      .then(cache => cache.addAll(requests))
      // The page is one file with everything inside: an open page loses nothing when the
      // files under it change, so the new worker need not wait for it to close.
      .then(() => self.skipWaiting())
  );
});

self.addEventListener('activate', event => {
  event.waitUntil(
    caches
      .keys()
      .then(names =>
        Promise.all(
          // Only this program's caches: others on the same origin are not ours to delete.
          names.filter(name => OURS.test(name) && name !== CACHE_NAME).map(n => caches.delete(n))
        )
      )
      .then(() => self.clients.claim())
  );
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE_NAME).then(async cache => {
      const hit = await cache.match(request, {ignoreSearch: true});
      if (hit) return hit;
      const folder = new URL(request.url).pathname === new URL(self.registration.scope).pathname;
      if (request.mode === 'navigate' && folder) {
        const page = await cache.match(PAGE);
        if (page) return page;
      }
      return fetch(request);
    })
  );
});
