// Offline play: the build's files are cached under the build's version, and
// served from there first; a new build's worker takes over and drops the old.
'use strict';
const VERSION = '@GF_WEB_VERSION@';
const CACHE = 'goblin-floor-' + VERSION;
const FILES = ['./', 'index.html', 'game.js', 'goblin-floor.js', 'goblin-floor.wasm', 'goblin-floor.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('goblin-floor-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  const url = new URL(e.request.url);
  if (url.origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then(async (c) => {
    // The page itself under any query (?scene=...) is the cached page.
    const hit = await c.match(e.request, { ignoreSearch: e.request.mode === 'navigate' });
    return hit || fetch(e.request);
  }));
});
