// Keeps the game's files so that it starts without a network after the first visit. The cache
// is named after the files' contents: a new build installs beside the old one and replaces it.
// The page puts in what it fetched itself once the game has drawn, and registers this worker
// only then; the install fetches only what is still missing (a new build's files, at the visit
// that finds it), so nothing is downloaded twice.
const CACHE = 'twirlix-@TWIRLIX_CACHE_VERSION@';
// The page registers the worker as sw.js?pictures=1 or 2: the pictures of the screen's scale.
const PICTURES = new URL(self.location).searchParams.get('pictures') === '2'
  ? [@TWIRLIX_PICTURES_2@] : [@TWIRLIX_PICTURES_1@];
const FILES = [@TWIRLIX_OFFLINE_FILES@, ...PICTURES];
// The clip worker's files, fetched only when a clip is first asked for, and kept from then on.
const CLIP_FILES = [@TWIRLIX_CLIP_FILES@].map((file) => new URL(file, self.location).pathname);

// A hashed name never changes its contents, so the HTTP cache's copy is good; any other file is
// asked about again (a 304 when the cached one is still right).
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map((file) => cache.match(file).then((hit) => {
      if (hit) return null;
      return cache.add(new Request(file, { cache: HASHED.test(file) ? 'default' : 'no-cache' }));
    }))))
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
  const path = new URL(event.request.url).pathname;
  const keep = CLIP_FILES.includes(path);
  event.respondWith(caches.open(CACHE).then((cache) => cache
    .match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request).then((response) => {
      if (keep && response.ok) {
        const copy = response.clone();
        event.waitUntil(cache.put(path, copy));
      }
      return response;
    }))));
});
