// Offline: every file of the page is cached at install and served from the
// cache from then on. A new build has a new version (the hash of every file
// the site serves, written in by web/tools/worker.mjs). The first version
// takes over at once; a later one waits until the user asks for it
// (update.js), so that a page is never served from two versions. The page
// makes no other requests.
'use strict';

const cacheName = 'talvenor-@VERSION@';
const files = ['./', ...@FILES@];

self.addEventListener('install', (event) => {
  // Revalidated with the server, so that an HTTP cache never puts an old
  // file into a new version; unchanged files cost a 304.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'no-cache' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'talvenor-update') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('talvenor-') && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // From this version's own cache: while a new version waits, its cache
  // exists beside this one.
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
