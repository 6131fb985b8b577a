// Offline: every file of the page is cached at install and served from the
// cache from then on. A new build has a new version, which replaces the old
// cache. The page makes no other requests.
'use strict';

const cacheName = 'talvenor-@VERSION@';
const files = [
  './', 'index.html', 'style.css', 'app.js', 'layout.json', 'talvenor_web.js', 'talvenor_web.wasm',
  'manifest.webmanifest', 'de.talvenor.Talvenor.svg', 'talvenor-128.png',
  'fonts/TalvenorSans-Regular.woff2', 'fonts/TalvenorSans-Bold.woff2',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request)));
});
