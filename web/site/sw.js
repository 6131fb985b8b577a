// Offline: every file of the page is cached at install and served from the
// cache from then on. A new build has a new version (the hash of every file
// the site serves, written in by web/build/worker.mjs). The first version
// takes over at once; a later one waits until the user asks for it
// (update.js), so that a page is never served from two versions. The page
// makes no other requests.
//
// A version is installed whole or not at all: an update still being copied
// onto the server (a new worker beside half a core) must not replace a
// working page with a broken one. Each file is checked against the size and
// SHA-256 the build wrote in; one that differs fails the install, the old
// worker and its cache stay in charge, and the browser tries again on a
// later visit, when the copy is complete.
'use strict';

const cacheName = 'talvenor-@VERSION@';
// name -> [size in bytes, SHA-256 in hex]; the placeholder is a valid empty
// list, so that the template itself parses.
const files = /* @FILES@ */ {};
const requests = [['./', files['index.html']], ...Object.entries(files)];

const hex = (buffer) => [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, '0')).join('');

// The response, once its body is the build's; the body as the page gets it,
// after any Content-Encoding.
async function fetchChecked(path, [size, sha256]) {
  // Revalidated with the server, so that an HTTP cache never puts an old
  // file into a new version; unchanged files cost a 304.
  const response = await fetch(new Request(path, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  if (body.byteLength !== size) throw new Error(`${path}: ${body.byteLength} bytes, not ${size}`);
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== sha256) throw new Error(`${path}: not this version's content`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Every file first, then the cache: a failed check leaves nothing behind.
    const checked = await Promise.all(requests.map(([path, sum]) => fetchChecked(path, sum)));
    const cache = await caches.open(cacheName);
    await Promise.all(checked.map((response, i) => cache.put(requests[i][0], response)));
  })().catch(async (error) => {
    // No worker of this version is in charge (its script would be the same,
    // and the browser would not install it again): the cache is no one's.
    await caches.delete(cacheName);
    throw error;
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'talvenor-update') self.skipWaiting();
});

// Only a version that installed whole gets here: the old caches go now.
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
