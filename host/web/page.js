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
    var failed = couldNotLoad();
    window.addEventListener('crossrace-files-wait', function(e) {
      if (failed.shown()) return;
      loading.className = 'waiting';
      show('Loading…', e.detail ? e.detail.share : 0);
    });
    window.addEventListener('crossrace-files-here', function() {
      failed.hide();
      loading.className = 'gone';
    });
  }

  // A screen whose pictures could not be fetched: a panel in the title's
  // colours over the screen that stays, saying so and when they are asked
  // for again, with the way back to the title (the back key goes there
  // too). The screens whose pictures are here go on working from there.
  function couldNotLoad() {
    var panel = null, when = null, timer = null, retryAt = 0;
    function build() {
      var style = document.createElement('style');
      style.textContent =
          '#unloaded { display: none; flex-direction: column; align-items: center; max-width: 320px; ' +
          'width: 76vw; padding: 20px 18px 18px; border-radius: 10px; background: #0e1d45; ' +
          'border: 2px solid #2b4a8e; box-shadow: 0 6px 24px rgba(0, 0, 0, 0.6); color: #fff; ' +
          'font: bold 19px CrossraceSans, sans-serif; text-align: center; }\n' +
          '#unloaded .stripe { width: 100%; height: 5px; margin: 10px 0 12px; background: linear-gradient(' +
          'to right, #2a6fd6 25%, #e5b81f 25% 50%, #2a9a4a 50% 75%, #d0343a 75%); }\n' +
          '#unloaded .when { font-weight: normal; font-size: 15px; color: #c8d3ee; min-height: 1.2em; }\n' +
          '#unloaded button { margin-top: 18px; padding: 10px 22px; border-radius: 4px; color: #fff; ' +
          'font: bold 18px CrossraceSans, sans-serif; border: 2px solid #8fb7f5; text-shadow: 0 1px 2px #000; ' +
          'background: linear-gradient(#5b95ea, #1f5dbf); }\n' +
          '#loading.failed > #bar, #loading.failed > #status { display: none; }\n' +
          '#loading.failed > #unloaded { display: flex; }';
      document.head.appendChild(style);
      panel = document.createElement('div');
      panel.id = 'unloaded';
      panel.setAttribute('role', 'alert');
      var line = document.createElement('div');
      line.textContent = 'This screen could not be loaded';
      var stripe = document.createElement('div');
      stripe.className = 'stripe';
      when = document.createElement('div');
      when.className = 'when';
      var back = document.createElement('button');
      back.type = 'button';
      back.textContent = 'Back to the title';
      back.addEventListener('click', function() {
        window.dispatchEvent(new Event('crossrace-back-asked'));
      });
      panel.appendChild(line);
      panel.appendChild(stripe);
      panel.appendChild(when);
      panel.appendChild(back);
      loading.appendChild(panel);
    }
    function tell() {
      var left = Math.ceil((retryAt - Date.now()) / 1000);
      when.textContent = left > 0 ? 'Trying again in ' + left + ' s' : 'Trying again…';
    }
    window.addEventListener('crossrace-files-failed', function(e) {
      if (!panel) build();
      retryAt = Date.now() + ((e.detail && e.detail.retryIn) || 0);
      loading.className = 'waiting failed';
      tell();
      if (timer === null) timer = setInterval(tell, 250);
    });
    return {
      shown: function() {
        return timer !== null;
      },
      hide: function() {
        if (timer !== null) clearInterval(timer);
        timer = null;
        if (panel && panel.contains(document.activeElement)) document.getElementById('canvas').focus();
      },
    };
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
