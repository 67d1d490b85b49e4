// Keeps the game playable with no network: the page, its code and its data are served from a cache named by
// the build's content hash (tools/web/offline_files.py fills in both). A new build is a new file here, so the
// browser installs it beside the old one, which it deletes once the new copy is whole. Stored progress lives in
// IndexedDB, which no cache change touches.
const VERSION = '@VERSION@';
const CACHE = 'colossus-' + VERSION;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // 'no-cache' asks the server whether the browser's own copy is current: the first visit has just fetched
  // every file, and an update must not take a stale one.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('colossus-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET')
    return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }).then((hit) => {
    if (hit)
      return hit;
    return fetch(request).catch((err) => {
      // Offline, the app's folder itself opens the game.
      if (request.mode === 'navigate')
        return cache.match('colossus.html').then((page) => page || Promise.reject(err));
      throw err;
    });
  })));
});
