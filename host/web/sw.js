// Keeps a copy of the game so it plays without a network after the first
// visit. Each build of the page is a version with a cache of its own, filled
// whole before it is used: the page's document is asked of the network first,
// so a new build's document (and through it the new build's files, by their
// new names) arrives on the next visit, and a copy answers when there is no
// network. The files this version lists are named by their contents or
// belong to it, so their copies answer first. Any other file of the page
// (online play's script, built apart from the page) may change while the
// version stays: like the document, it is asked of the network first, and
// its copy answers when there is no network.
'use strict';

// Written when the page is built (tools/web_pack.py): a hash over every file
// of the page, and what the page's document loads besides itself. The
// icons are not among them: the browser fetches those itself, apart from the
// page (a second copy would be a second download), and a copy of one is made
// by the fetch handler when the page asks for it.
var VERSION = 'unbuilt';
var FILES = [];
var PREFIX = 'crossrace-page-';
var CACHE = PREFIX + VERSION;

// A file named by its contents (NAME.<12 hex digits>.EXT, tools/web_pack.py)
// is kept only when its bytes hash to its name: a copy damaged on its way,
// and kept for good by the browser's cache, never goes into ours.
function nameHash(url) {
  var m = /\.([0-9a-f]{12})\.[A-Za-z0-9]+$/.exec(new URL(url).pathname);
  return m ? m[1] : null;
}

function isWhole(url, response) {
  var want = nameHash(url);
  if (!want) return Promise.resolve(true);
  return response.clone().arrayBuffer().then(function(bytes) {
    return crypto.subtle.digest('SHA-256', bytes);
  }).then(function(digest) {
    var hex = '';
    new Uint8Array(digest, 0, want.length / 2).forEach(function(b) {
      hex += (b < 16 ? '0' : '') + b.toString(16);
    });
    return hex === want;
  });
}

// A file of this version, checked; a damaged one is fetched once more past
// the browser's cache, and fails when it is damaged again.
function fetchWhole(url) {
  var get = function(mode) {
    return fetch(url, {cache: mode, credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      return isWhole(url, response).then(function(whole) {
        return whole ? response : null;
      });
    });
  };
  return get('default').then(function(response) {
    return response || get('reload');
  }).then(function(response) {
    if (!response) throw new Error(url + ' arrived damaged');
    return response;
  });
}

// The page's document as this version wrote it. The visit that registers
// this worker has just loaded it, so the browser's cache holds it under the
// visit's address (whatever its query): taken from there it is not fetched a
// second time. Only a copy of another version, or none, is asked of the
// network.
function thisVersionsDocument(scope) {
  return self.clients.matchAll({type: 'window', includeUncontrolled: true}).then(function(windows) {
    var visit = null;
    windows.some(function(client) {
      var u = new URL(client.url);
      if (u.origin + u.pathname !== scope) return false;
      visit = client.url;
      return true;
    });
    if (!visit) return null;
    return fetch(new Request(visit, {cache: 'force-cache'})).then(function(response) {
      if (!response.ok) return null;
      return response.clone().text().then(function(text) {
        return text.indexOf(VERSION) >= 0 ? response : null;
      });
    }, function() {
      return null;
    });
  }).then(function(cached) {
    return cached || fetch(new Request(scope, {cache: 'no-cache'}));
  });
}

self.addEventListener('install', function(event) {
  var scope = self.registration.scope;
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // The document must be this version's: a build served between this
    // worker's fetch and the document's would name other files.
    return thisVersionsDocument(scope).then(function(response) {
      if (!response.ok) throw new Error(scope + ': ' + response.status);
      return response.clone().text().then(function(text) {
        if (text.indexOf(VERSION) < 0) throw new Error('the page is no longer version ' + VERSION);
        // Every file is fetched and checked before any is stored; the
        // document goes in last, so a version's cache with a document in it
        // is complete.
        return Promise.all(FILES.map(function(file) {
          return fetchWhole(new URL(file, scope).href);
        })).then(function(responses) {
          return Promise.all(responses.map(function(response, i) {
            return cache.put(new URL(FILES[i], scope).href, response);
          }));
        });
      }).then(function() {
        // Every visit of the page, whatever its query (?seed=N), is the one page.
        return cache.put(scope, response);
      });
    });
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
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
  if (request.mode === 'navigate') {
    // The network's document is not kept: it may be a newer version than
    // this cache's files; that version's own worker keeps it.
    event.respondWith(fetch(request).catch(function() {
      return caches.open(CACHE).then(function(cache) {
        return cache.match(self.registration.scope);
      }).then(function(found) {
        return found || Response.error();
      });
    }));
    return;
  }
  if (!nameHash(request.url) && !FILES.some(function(file) {
    return new URL(file, self.registration.scope).href === request.url;
  })) {
    event.respondWith(caches.open(CACHE).then(function(cache) {
      return fetch(request).then(function(response) {
        if (response.ok && response.type === 'basic') cache.put(request, response.clone());
        return response;
      }, function(e) {
        return cache.match(request).then(function(found) {
          if (found) return found;
          throw e;
        });
      });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function(cache) {
    // Asked past the caches (the page found its copy damaged): the network's
    // copy, kept in place of ours when it is whole; ours when there is no
    // network.
    var fresh = request.cache === 'reload';
    return cache.match(request).then(function(found) {
      if (found && !fresh) return found;
      return fetch(request).then(function(response) {
        if (!response.ok || response.type !== 'basic') return response;
        return isWhole(request.url, response).then(function(whole) {
          if (whole) cache.put(request, response.clone());
          return response;
        });
      }, function(e) {
        if (found) return found;
        throw e;
      });
    });
  }));
});
