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

  window.Module = {
    arguments: args,
    // The runtime reports the download of the pictures and sounds as
    // "... (done/total)".
    setStatus: function(text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        show('Loading…', Number(m[1]) / Number(m[2]));
      } else if (text) {
        show('Loading…');
      } else {
        show('Starting…', 1);
      }
    },
    print: function(text) {
      console.log(text);
    },
    printErr: function(text) {
      console.error(text);
    },
  };

  window.addEventListener('crossrace-started', function() {
    loading.className = 'gone';
    document.getElementById('canvas').focus();
  });
  window.addEventListener('crossrace-ended', function() {
    loading.className = '';
    fill.parentNode.style.display = 'none';
    status.textContent = 'Crossrace has closed. Tap to play again.';
    loading.addEventListener('click', function() {
      location.reload();
    });
  });
  window.addEventListener('error', function() {
    show('Crossrace could not start in this browser.');
  });

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn('crossrace: no offline copy: ' + e);
      });
    });
  }
})();
