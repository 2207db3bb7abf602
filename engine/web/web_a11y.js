// The page's keyboard and screen-reader part (engine/web/web_a11y.cpp): the
// game's keys, a live region that says what happens in a match, the page's
// own buttons laid over the drawn ones for assistive technology, and a short
// line of help shown while the keyboard is in use. None of it is seen or
// touched by a player who plays by touch: the buttons are transparent and
// let every pointer through to the canvas.

mergeInto(LibraryManager.library, {
  $CrA11y__deps: ['$CrWeb'],
  $CrA11y: {
    // The engine's keys (eng::Key), by the browser's key names.
    keys: {
      'Tab': 0, 'ArrowUp': 1, 'ArrowDown': 2, 'ArrowLeft': 3, 'ArrowRight': 4, 'Enter': 5,
      ' ': 6, 'r': 7, 'R': 7, '1': 8, '2': 9, '3': 10, '4': 11, 'w': 12, 'W': 12,
    },
    live: null,
    layer: null,
    help: null,
    list: null,        // the screen's buttons as the engine last told them
    queue: [],         // lines waiting to be said
    speaking: false,
    spoken: [],        // every line put in the region, for the page's tests
    heard: [],         // every line the game gave, as it gave it
    keyDownTaken: null,  // the key whose keydown went to the game

    attach: function() {
      var style = document.createElement('style');
      style.textContent =
          '.crossrace-unseen{position:fixed;width:1px;height:1px;margin:-1px;overflow:hidden;' +
          'clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;border:0;padding:0}' +
          '#crossrace-buttons{position:fixed;left:0;top:0;width:0;height:0;pointer-events:none;outline:none}' +
          '#crossrace-buttons button{position:fixed;opacity:0;pointer-events:none;margin:0;' +
          'padding:0;border:0;background:none}' +
          '#crossrace-help{position:fixed;left:0;right:0;bottom:0;margin:0;padding:4px 8px;' +
          'font:13px sans-serif;color:#fff;background:rgba(0,0,0,0.7);text-align:center;' +
          'pointer-events:none;display:none}' +
          '#crossrace-help.shown{display:block}';
      document.head.appendChild(style);

      var help = document.createElement('p');
      help.id = 'crossrace-help';
      help.textContent = 'Keys: Tab or the arrows move between buttons, Enter or Space presses. ' +
          'In a match: Space or R rolls, the arrows or 1-4 pick a token, Enter moves it; ' +
          'S shakes, Esc goes back.';
      document.body.appendChild(help);
      CrA11y.help = help;

      var canvas = CrWeb.canvas || document.getElementById('canvas');
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label', 'Crossrace: the board and the buttons of the screen');
      canvas.setAttribute('aria-describedby', 'crossrace-help');

      var live = document.createElement('div');
      live.id = 'crossrace-live';
      live.className = 'crossrace-unseen';
      live.setAttribute('role', 'log');
      live.setAttribute('aria-live', 'polite');
      live.setAttribute('aria-relevant', 'additions');
      document.body.appendChild(live);
      CrA11y.live = live;

      var layer = document.createElement('div');
      layer.id = 'crossrace-buttons';
      // It holds the page's focus between screens (see buttons below).
      layer.tabIndex = -1;
      layer.setAttribute('role', 'group');
      layer.setAttribute('aria-label', 'Buttons of the screen');
      document.body.appendChild(layer);
      CrA11y.layer = layer;

      window.addEventListener('keydown', CrA11y.keyDown);
      window.addEventListener('keyup', CrA11y.keyUp);
      canvas.addEventListener('pointerdown', function() {
        CrA11y.help.classList.remove('shown');
      });
      window.addEventListener('resize', CrA11y.place);
      if (typeof ResizeObserver !== 'undefined') new ResizeObserver(CrA11y.place).observe(canvas);

      // Read-only views for the page's tests.
      window.crossraceA11yProbe = {
        spoken: function() {
          return CrA11y.spoken.slice();
        },
        heard: function() {
          return CrA11y.heard.slice();
        },
        buttons: function() {
          return CrA11y.list ? CrA11y.list.buttons.slice() : [];
        },
        // Something of the game moves or is to be drawn.
        moving: function() {
          return Module['_crweb_probe_busy']() !== 0;
        },
        waiting: function() {
          return CrA11y.queue.length + (CrA11y.speaking ? 1 : 0);
        },
      };
    },

    keyDown: function(e) {
      if (e.ctrlKey || e.altKey || e.metaKey || CrWeb.asking) return;
      var key = CrA11y.keys[e.key];
      if (key === undefined) return;
      // The game's own key: no scrolling, no browser focus walk, and no
      // click of a page button that has the browser's focus (the game
      // presses the button its own focus is on, which is the same one).
      e.preventDefault();
      CrA11y.keyDownTaken = e.key;
      CrA11y.help.classList.add('shown');
      // The game decides which keys act again while held.
      Module['_crweb_key'](key, e.shiftKey ? 1 : 0, e.repeat ? 1 : 0);
      CrWeb.schedule();
    },

    keyUp: function(e) {
      if (e.key === CrA11y.keyDownTaken) {
        e.preventDefault();
        CrA11y.keyDownTaken = null;
      }
    },

    // Lines are said one after another, each given time to be heard: a
    // polite region that is changed again at once may drop the line before.
    announce: function(text) {
      if (!text) return;
      CrA11y.heard.push(text);
      CrA11y.queue.push(text);
      if (!CrA11y.speaking) CrA11y.next();
    },

    next: function() {
      var text = CrA11y.queue.shift();
      if (text === undefined) {
        CrA11y.speaking = false;
        return;
      }
      CrA11y.speaking = true;
      CrA11y.spoken.push(text);
      var line = document.createElement('p');
      line.textContent = text;
      CrA11y.live.appendChild(line);
      // The region keeps the last few lines; a reader has said older ones.
      while (CrA11y.live.childNodes.length > 6) CrA11y.live.removeChild(CrA11y.live.firstChild);
      setTimeout(CrA11y.next, 300 + 40 * text.length);
    },

    // The page's buttons are kept and relabelled rather than made anew: a
    // screen reader keeps its place by the element with the page's focus,
    // and when that element is taken out of the page it moves its place by
    // itself, unheard, to the nearest element left (often the very button
    // the next Tab focuses, which it then does not speak). So the focus is
    // moved before anything it is on goes: to the layer itself while no
    // button has the game's focus (a new screen), to the button that has it
    // once it is attached and named.
    buttons: function(list) {
      CrA11y.list = list;
      var layer = CrA11y.layer;
      var count = list.buttons.length;
      var focused = list.buttons.findIndex(function(b) {
        return b.focused;
      });
      var active = document.activeElement;
      if (active !== layer && layer.contains(active)) {
        var at = Array.prototype.indexOf.call(layer.childNodes, active);
        if (focused < 0 || at >= count) layer.focus({preventScroll: true});
      }
      while (layer.childNodes.length > count) layer.removeChild(layer.lastChild);
      while (layer.childNodes.length < count) layer.appendChild(CrA11y.makeButton(layer.childNodes.length));
      list.buttons.forEach(function(b, i) {
        var button = layer.childNodes[i];
        if (button.textContent !== b.label) button.textContent = b.label;
      });
      CrA11y.place();
      if (focused >= 0 && document.activeElement !== layer.childNodes[focused])
        layer.childNodes[focused].focus({preventScroll: true});
    },

    makeButton: function(index) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      button.addEventListener('click', function(e) {
        e.preventDefault();
        Module['_crweb_press'](index);
        CrWeb.schedule();
      });
      return button;
    },

    // Each button over its picture, through the same fit the canvas shows
    // the layout with.
    place: function() {
      var list = CrA11y.list, layer = CrA11y.layer;
      if (!list || !layer || !list.width || !list.height) return;
      var canvas = CrWeb.canvas || document.getElementById('canvas');
      var r = canvas.getBoundingClientRect();
      var s = Math.min(r.width / list.width, r.height / list.height);
      var ox = r.left + (r.width - list.width * s) / 2;
      var oy = r.top + (r.height - list.height * s) / 2;
      list.buttons.forEach(function(b, i) {
        var style = layer.childNodes[i].style;
        style.left = (ox + b.x * s) + 'px';
        style.top = (oy + b.y * s) + 'px';
        style.width = (b.w * s) + 'px';
        style.height = (b.h * s) + 'px';
      });
    },
  },

  crweb_a11y_attach__deps: ['$CrA11y'],
  crweb_a11y_attach: function() {
    CrA11y.attach();
  },

  crweb_a11y_announce__deps: ['$CrA11y'],
  crweb_a11y_announce: function(text) {
    CrA11y.announce(UTF8ToString(text));
  },

  crweb_a11y_buttons__deps: ['$CrA11y'],
  crweb_a11y_buttons: function(json) {
    CrA11y.buttons(JSON.parse(UTF8ToString(json)));
  },
});
