// Keeps a copy of the game so it plays without a network after the first
// visit. The network is asked first, so a new build shows at once when
// online; the copy answers when the network does not.
'use strict';

var CACHE = 'crossrace-page-1';
var FILES = [
  './', 'index.html', 'page.js', 'crossrace.js', 'crossrace.wasm', 'crossrace.data',
  'manifest.webmanifest', 'icons/crossrace-64.png', 'icons/crossrace-128.png',
  'icons/crossrace-256.png', 'icons/crossrace-512.png'
];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES);
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('crossrace-page-') === 0 && name !== CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Every visit of the page, whatever its query (?seed=N), is the one page.
  var key = request.mode === 'navigate' ? new Request(self.registration.scope) : request;
  event.respondWith(fetch(request).then(function(response) {
    if (response.ok && response.type === 'basic') {
      var copy = response.clone();
      caches.open(CACHE).then(function(cache) {
        return cache.put(key, copy);
      });
    }
    return response;
  }, function() {
    return caches.open(CACHE).then(function(cache) {
      return cache.match(key, {ignoreSearch: true});
    }).then(function(found) {
      return found || Response.error();
    });
  }));
});
