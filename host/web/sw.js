// Keeps a copy of the game so it plays without a network after the first
// visit. The network is asked first, so a new build shows at once when
// online; the copy answers when the network does not.
'use strict';

var CACHE = 'crossrace-page-2';
// What the page itself loads; the page registers this worker once its first
// screen is drawn, so all of it is in the browser's HTTP cache by then and is
// copied from there, not fetched again. The page's document is the one the
// open page came from. The manifest's other icons are copied by the fetch
// handler below when the browser asks for them.
var FILES = [
  'page.js', 'crossrace.js', 'crossrace.wasm', 'crossrace.data', 'manifest.webmanifest',
  'icons/crossrace-64.png'
];

function copy(cache, url, key) {
  return fetch(new Request(url, {cache: 'force-cache'})).then(function(response) {
    if (!response.ok) throw new Error(url + ': ' + response.status);
    return cache.put(key || url, response);
  });
}

self.addEventListener('install', function(event) {
  var scope = self.registration.scope;
  event.waitUntil(Promise.all([
    caches.open(CACHE), self.clients.matchAll({type: 'window', includeUncontrolled: true})
  ]).then(function(found) {
    var cache = found[0];
    var page = scope;
    found[1].forEach(function(client) {
      if (client.url.indexOf(scope) === 0) page = client.url;
    });
    // Every visit of the page, whatever its query (?seed=N), is the one page.
    return Promise.all([copy(cache, page, scope)].concat(FILES.map(function(file) {
      return copy(cache, new URL(file, scope).href);
    })));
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
