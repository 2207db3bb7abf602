// The page around the game: its start-up arguments, the loading bar, and the
// worker that keeps the game playable offline.
(function() {
  'use strict';
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');
  var args = [];
  // ?seed=N for reproducible play; anything but plain digits is ignored.
  var seed = new URLSearchParams(location.search).get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) args = ['--seed', seed];

  function show(text, share) {
    status.textContent = text;
    if (share !== undefined) fill.style.width = Math.round(share * 100) + '%';
  }

  // The saved files' database, opened by the page's document already
  // (early.js).
  var storage = (window.crossraceEarly && window.crossraceEarly.storage) || null;

  // The files the game's loader fetches itself, by the content names the
  // build gave them (tools/web_pack.py writes the table into index.html).
  var named = (window.crossraceVersion && window.crossraceVersion.files) || {};
  var packs = (window.crossraceVersion && window.crossraceVersion.packs) || null;

  window.Module = {
    arguments: args,
    locateFile: function(path, prefix) {
      return prefix + (Object.prototype.hasOwnProperty.call(named, path) ? named[path] : path);
    },
    crossraceStorage: storage ? {name: '/data', db: storage} : null,
    // The pictures, sounds and font by group; the title's is already asked
    // for by the page's document (window.crossraceEarly).
    crossracePacks: packs,
    instantiateWasm: startWasm,
    print: function(text) {
      console.log(text);
    },
    printErr: function(text) {
      console.error(text);
    },
  };

  // The game's code, compiled as it arrived by the page's document
  // (early.js), or fetched and compiled here when the document could not.
  function startWasm(imports, done) {
    var early = window.crossraceEarly || {};
    var file = Object.prototype.hasOwnProperty.call(named, 'crossrace.wasm') ? named['crossrace.wasm'] :
                                                                               'crossrace.wasm';
    var compiled = early.module;
    if (!compiled) {
      compiled = (early.wasm || fetch(file, {credentials: 'same-origin'})).then(function(r) {
        if (!r.ok) throw new Error(file + ': ' + r.status);
        return r.arrayBuffer();
      }).then(function(bytes) {
        return WebAssembly.compile(bytes);
      });
    }
    compiled.then(function(module) {
      return WebAssembly.instantiate(module, imports).then(function(instance) {
        return {instance: instance, module: module};
      });
    }).then(function(result) {
      done(result.instance, result.module);
    }, function(e) {
      console.error('crossrace: the game could not be loaded: ' + e);
      show('Crossrace could not start in this browser.');
    });
    return {};
  }

  window.addEventListener('crossrace-started', function() {
    document.getElementById('canvas').focus();
  });
  // The loading bar stays until the game's first screen is drawn whole.
  window.addEventListener('crossrace-first-frame', function() {
    loading.className = 'gone';
  });
  waitingForFiles();
  firstDownload();
  // The offline worker comes once every file of the game has arrived, when
  // the browser is idle: it copies what the browser holds already, and a
  // visit cut short before then leaves no copy of half a version.
  window.addEventListener('crossrace-all-files', function() {
    if (!('serviceWorker' in navigator)) return;
    var later = window.requestIdleCallback || function(f) {
      setTimeout(f, 200);
    };
    later(function() {
      navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn('crossrace: no offline copy: ' + e);
      });
    }, {timeout: 2000});
  });
  // The loading bar of a first visit: it fills as the game's code and the
  // title's pictures arrive (early.js counts their bytes), to nine tenths;
  // the rest once the game runs, and it is full only with the title drawn.
  function firstDownload() {
    var early = window.crossraceEarly;
    var share = 0;
    var grow = function(to) {
      if (to <= share) return;
      share = to;
      show('Loading…', share);
    };
    if (early && early.expected > 0) {
      early.onProgress = function() {
        grow(0.9 * Math.min(1, early.received / early.expected));
      };
      early.onProgress();
    }
    window.addEventListener('crossrace-started', function() {
      grow(0.95);
    });
    window.addEventListener('crossrace-first-frame', function() {
      grow(1);
      if (early) early.onProgress = null;
    });
  }

  // A screen asked for whose pictures are still on their way: the loading
  // bar comes back over the screen that stays, until they are here.
  function waitingForFiles() {
    window.addEventListener('crossrace-files-wait', function(e) {
      loading.className = 'waiting';
      show('Loading…', e.detail ? e.detail.share : 0);
    });
    window.addEventListener('crossrace-files-here', function() {
      loading.className = 'gone';
    });
  }

  window.addEventListener('error', function() {
    show('Crossrace could not start in this browser.');
  });

  // An iPhone's browser zooms on a pinch whatever the viewport line says;
  // its own gesture events are the way to say no. Elsewhere they never come.
  function noPinchZoom() {
    ['gesturestart', 'gesturechange'].forEach(function(name) {
      document.addEventListener(name, function(e) {
        e.preventDefault();
      }, {passive: false});
    });
  }
  noPinchZoom();
})();
