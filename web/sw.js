// Keeps the game's files so that it starts without a network after the first visit. The cache
// is named after the files' contents: a new build installs beside the old one and replaces it.
const CACHE = 'twirlix-@TWIRLIX_CACHE_VERSION@';
const FILES = [@TWIRLIX_OFFLINE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys
      .filter((key) => key.startsWith('twirlix-') && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// The game's files from the cache, everything else (and anything missing) from the network. The
// address query only passes options to the game, so it does not make another page.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
