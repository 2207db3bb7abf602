// The page's answer to the game closing itself (engine/web/web_leave.cpp): a
// page cannot close its tab, so the title's exit button and its back key
// ask "Leave Crossrace?" instead. "Stay" goes on playing, as does the
// browser's own cancel (Escape); "Leave" goes to the page this tab showed
// before the game, or to the page that linked to it, and is offered only
// when there is one. The game itself never stops: the page it leaves is
// the one a browser may bring back, and it is alive then. "Stay" takes the
// focus; its ring shows, as the game's own focus does, only while the keys
// are in use: when the question was asked by a key, or once a key is
// pressed in it, and no more once it is touched.

mergeInto(LibraryManager.library, {
  $CrLeave__deps: ['$CrWeb'],
  $CrLeave: {
    dialog: null,

    referrer: function() {
      var r = document.referrer;
      return /^https?:\/\//.test(r) && r !== location.href ? r : '';
    },

    canLeave: function() {
      return CrWeb.pagesBefore > 0 || CrLeave.referrer() !== '';
    },

    isOpen: function() {
      return !!(CrLeave.dialog && CrLeave.dialog.open);
    },

    make: function() {
      var style = document.createElement('style');
      // The title's own look: its night-blue ground, the four colours' strip
      // under the name, and buttons like its picture buttons.
      style.textContent =
          '#crossrace-leave{border:2px solid #4a5a8c;border-radius:14px;padding:18px 22px 20px;' +
          'background:linear-gradient(#15275a,#0c1736);color:#fff;font:bold 20px sans-serif;' +
          'text-align:center;max-width:80vw;box-shadow:0 6px 24px rgba(0,0,0,0.6)}' +
          '#crossrace-leave::backdrop{background:rgba(4,8,24,0.6)}' +
          '#crossrace-leave h2{margin:0 0 6px;font-size:24px;letter-spacing:1px}' +
          '#crossrace-leave .strip{height:4px;margin:0 auto 12px;width:12em;background:linear-gradient(' +
          'to right,#2b6fd6 25%,#e5b81c 25% 50%,#23924a 50% 75%,#d23a3a 75%)}' +
          '#crossrace-leave p{margin:0 0 14px;font:16px sans-serif;color:#c9d3ee}' +
          '#crossrace-leave .answers{display:flex;flex-wrap:wrap;gap:12px;justify-content:center}' +
          '#crossrace-leave button{min-width:7em;min-height:48px;margin:0;padding:0 16px;' +
          'border:1px solid rgba(0,0,0,0.5);border-radius:8px;color:#fff;font:bold 20px sans-serif;' +
          'text-shadow:0 0 2px #000,0 1px 2px #000;cursor:pointer}' +
          '#crossrace-leave button:focus{outline:none}' +
          '#crossrace-leave.keys button:focus{outline:3px solid #ffd200;outline-offset:3px}' +
          '#crossrace-leave .stay{background:linear-gradient(#4f9a4a,#2c6e2a)}' +
          '#crossrace-leave .go{background:linear-gradient(#c45a5a,#8c2b2b)}';
      document.head.appendChild(style);
      var dialog = document.createElement('dialog');
      dialog.id = 'crossrace-leave';
      dialog.setAttribute('aria-labelledby', 'crossrace-leave-title');
      dialog.setAttribute('aria-describedby', 'crossrace-leave-text');
      dialog.innerHTML = '<h2 id="crossrace-leave-title">Leave Crossrace?</h2><div class="strip"></div>' +
          '<p id="crossrace-leave-text"></p><div class="answers"><button type="button" class="stay">Stay</button>' +
          '<button type="button" class="go">Leave</button></div>';
      dialog.querySelector('.stay').addEventListener('click', function() {
        dialog.close();
      });
      dialog.querySelector('.go').addEventListener('click', CrLeave.leave);
      dialog.addEventListener('keydown', function() {
        dialog.classList.add('keys');
      });
      dialog.addEventListener('pointerdown', function() {
        dialog.classList.remove('keys');
      });
      // Escape is the browser's cancel: the player stays.
      dialog.addEventListener('close', CrLeave.closed);
      document.body.appendChild(dialog);
      CrLeave.dialog = dialog;
    },

    ask: function() {
      if (!CrLeave.dialog) CrLeave.make();
      var dialog = CrLeave.dialog;
      if (dialog.open) return;
      var can = CrLeave.canLeave();
      dialog.querySelector('.go').hidden = !can;
      var text = dialog.querySelector('p');
      text.textContent = 'Close this tab to leave.';
      text.hidden = can;
      CrWeb.asking = CrLeave.leave;
      dialog.classList.toggle('keys', CrWeb.byKeys);
      dialog.showModal();
      dialog.querySelector('.stay').focus();
    },

    closed: function() {
      CrWeb.asking = null;
      var canvas = CrWeb.canvas || document.getElementById('canvas');
      if (canvas) canvas.focus({preventScroll: true});
      CrWeb.schedule();
    },

    // Back past the game's own entries, or on to the page that linked here.
    // Should the browser not leave after all, the game is still running.
    leave: function() {
      if (CrLeave.dialog && CrLeave.dialog.open) CrLeave.dialog.close();
      if (CrWeb.pagesBefore > 0) {
        history.go(history.state && history.state.crossrace === 'guard' ? -2 : -1);
      } else if (CrLeave.referrer()) {
        location.assign(CrLeave.referrer());
      }
    },
  },

  crweb_ask_leave__deps: ['$CrLeave'],
  crweb_ask_leave: function() {
    CrLeave.ask();
  },
});
