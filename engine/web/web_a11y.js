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
      ' ': 6, 'r': 7, 'R': 7, '1': 8, '2': 9, '3': 10, '4': 11, 'w': 12, 'W': 12, 'h': 13, 'H': 13,
    },
    live: null,
    heading: null,
    layer: null,
    group: null,       // the choice the screen asks for (the tokens that may move)
    choiceList: null,  // its choices as the engine last told them
    choiceNodes: [],   // the group's elements of those choices, in their order
    // How long an element of the group stays in the page once the focus has
    // left it: a reader takes the focus change before the element goes.
    lingerMs: 1500,
    // How long the live region waits in the page before it says news.
    settleMs: 500,
    focusing: false,   // the page's focus is being moved by the game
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
          '#crossrace-choices{position:fixed;left:0;top:0;width:0;height:0;pointer-events:none}' +
          '#crossrace-buttons button,#crossrace-choices button{position:fixed;opacity:0;pointer-events:none;margin:0;' +
          'padding:0;border:0;background:none}' +
          '#crossrace-help{position:fixed;left:0;right:0;bottom:0;margin:0;padding:4px 8px;' +
          'font:13px sans-serif;color:#fff;background:rgba(0,0,0,0.7);text-align:center;' +
          'pointer-events:none;display:none}' +
          '#crossrace-help.shown{display:block}';
      document.head.appendChild(style);

      var keysHelp = 'Keys: Tab or the arrows move between buttons, Enter or Space presses. ' +
          'In a match: Space or R rolls, the arrows or 1-4 pick a token, Enter moves it, ' +
          'H shows a hint, W says where every token stands; S shakes, Esc goes back.';
      // The help line is for the eye: a reader hears the same words once,
      // as the live region's first line.
      var help = document.createElement('p');
      help.id = 'crossrace-help';
      help.setAttribute('aria-hidden', 'true');
      help.textContent = keysHelp;
      document.body.appendChild(help);
      CrA11y.help = help;

      var canvas = CrWeb.canvas || document.getElementById('canvas');
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-label', 'Crossrace: the board and the buttons of the screen');

      // The key help is the live region's first line, so the region is
      // never empty (a reader names an empty region by its role alone). It
      // is the page's content rather than news: a reader reads the page's
      // content as it loads, and would say the line twice if it were news as
      // well. So the region becomes live only after it is in the page, and
      // the lines given meanwhile wait.
      var live = document.createElement('div');
      live.id = 'crossrace-live';
      live.className = 'crossrace-unseen';
      live.appendChild(CrA11y.line(keysHelp));
      document.body.appendChild(live);
      CrA11y.live = live;
      CrA11y.heard.push(keysHelp);
      CrA11y.spoken.push(keysHelp);
      CrA11y.speaking = true;
      setTimeout(function() {
        live.setAttribute('role', 'log');
        live.setAttribute('aria-live', 'polite');
        live.setAttribute('aria-relevant', 'additions');
        CrA11y.next();
      }, CrA11y.settleMs);

      // The screen's name, as a heading a reader can find and hears.
      var heading = document.createElement('h1');
      heading.id = 'crossrace-screen';
      heading.className = 'crossrace-unseen';
      document.body.appendChild(heading);
      CrA11y.heading = heading;

      // The choice the screen asks for, when it asks one: a named group of
      // the page's own buttons over the drawn tokens.
      var group = document.createElement('div');
      group.id = 'crossrace-choices';
      group.setAttribute('role', 'group');
      group.hidden = true;
      group.addEventListener('focusout', function(e) {
        e.target.crLeft = Date.now();
        setTimeout(CrA11y.tidyChoices, CrA11y.lingerMs);
      });
      document.body.appendChild(group);
      CrA11y.group = group;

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
        CrA11y.showHelp(false);
      });
      window.addEventListener('resize', function() {
        if (CrA11y.help.classList.contains('shown')) CrA11y.makeRoomForHelp();
        CrA11y.place();
      });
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
        choices: function() {
          return CrA11y.choiceList ? CrA11y.choiceList.choices.slice() : [];
        },
        screenName: function() {
          return CrA11y.heading.textContent;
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
      CrA11y.showHelp(true);
      // The game decides which keys act again while held.
      Module['_crweb_key'](key, e.shiftKey ? 1 : 0, e.repeat ? 1 : 0);
      CrWeb.schedule();
    },

    showHelp: function(on) {
      var help = CrA11y.help;
      if (help.classList.contains('shown') === on) return;
      help.classList.toggle('shown', on);
      if (on) {
        CrA11y.makeRoomForHelp();
      } else {
        (CrWeb.canvas || document.getElementById('canvas')).style.height = '';
      }
    },

    // The help line covers nothing of the game's picture (the title's
    // tagline runs along its foot): where the bar below the fitted picture
    // is lower than the line, the canvas gives up the line's height and the
    // picture is fitted above it.
    makeRoomForHelp: function() {
      var canvas = CrWeb.canvas || document.getElementById('canvas');
      canvas.style.height = '';
      var list = CrA11y.list || {width: 480, height: 800};
      var r = canvas.getBoundingClientRect();
      var s = Math.min(r.width / list.width, r.height / list.height);
      var below = (r.height - list.height * s) / 2;
      var need = CrA11y.help.getBoundingClientRect().height;
      if (below < need) canvas.style.height = Math.max(1, r.height - need) + 'px';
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
      CrA11y.live.appendChild(CrA11y.line(text));
      // The region keeps the last few lines; a reader has said older ones.
      while (CrA11y.live.childNodes.length > 6) CrA11y.live.removeChild(CrA11y.live.firstChild);
      setTimeout(CrA11y.next, 300 + 40 * text.length);
    },

    line: function(text) {
      var line = document.createElement('p');
      line.textContent = text;
      return line;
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
      var before = CrA11y.list ? CrA11y.list.buttons : [];
      CrA11y.list = list;
      var layer = CrA11y.layer;
      var count = list.buttons.length;
      var focused = list.buttons.findIndex(function(b) {
        return b.focused;
      });
      var active = document.activeElement;
      if (active !== layer && layer.contains(active)) {
        var at = Array.prototype.indexOf.call(layer.childNodes, active);
        if (focused < 0 || at >= count) CrA11y.focus(layer);
      }
      CrA11y.fill(layer, list.buttons, '_crweb_press', '_crweb_focus');
      CrA11y.place();
      if (focused >= 0) CrA11y.focus(layer.childNodes[focused]);
      // The focused button says something new, on the same screen (a
      // setting's value it steps on when pressed): a reader says nothing of
      // a focused element's new name, so the region says it.
      if (focused >= 0 && active === layer.childNodes[focused] && CrA11y.relabelledOnly(before, list.buttons, focused))
        CrA11y.announce(list.buttons[focused].label);
    },

    // Whether `now` is `before` with only the label at `at` changed.
    relabelledOnly: function(before, now, at) {
      if (before.length !== now.length || before[at].label === now[at].label) return false;
      return now.every(function(b, i) {
        return i === at || b.label === before[i].label;
      });
    },

    // The page's focus moved by the game: not told back to it.
    focus: function(element) {
      if (document.activeElement === element) return;
      CrA11y.focusing = true;
      element.focus({preventScroll: true});
      CrA11y.focusing = false;
    },

    // Makes `holder`'s buttons the given ones, reusing those it has: each
    // named, a switch with its state, pressing and focusing through the
    // game's entries of that name.
    fill: function(holder, items, press, focus) {
      while (holder.childNodes.length > items.length) holder.removeChild(holder.lastChild);
      while (holder.childNodes.length < items.length)
        holder.appendChild(CrA11y.makeButton(holder.childNodes.length, press, focus));
      items.forEach(function(b, i) {
        var button = holder.childNodes[i];
        button.crIndex = i;
        // An element keeps the role it was made with: a reader keeps an
        // element's role once it has it, and would go on calling a button
        // that was a switch a pressed toggle. One of the other kind is made
        // anew; the callers then put the focus where it belongs.
        if ((button.getAttribute('role') === 'switch') !== !!b.switch) {
          var fresh = CrA11y.makeButton(i, press, focus);
          holder.replaceChild(fresh, button);
          button = fresh;
        }
        CrA11y.label(button, b);
      });
    },

    // Names the element as the given button or choice.
    label: function(button, b) {
      if (button.textContent !== b.label) button.textContent = b.label;
      if (b.switch) {
        button.setAttribute('role', 'switch');
        button.setAttribute('aria-checked', b.switch === 'on' ? 'true' : 'false');
      }
    },

    makeButton: function(index, press, focus) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      // The index of what it stands for among the screen's; -1 for none.
      button.crIndex = index;
      button.addEventListener('click', function(e) {
        e.preventDefault();
        if (button.crIndex < 0) return;
        Module[press](button.crIndex);
        CrWeb.schedule();
      });
      // The page's focus and the game's are one: a button a reader (or
      // anything but the game) focuses is the game's focused button, so
      // that Enter presses what was just spoken.
      button.addEventListener('focus', function() {
        if (CrA11y.focusing || button.crIndex < 0) return;
        Module[focus](button.crIndex);
        CrWeb.schedule();
      });
      return button;
    },

    name: function(text) {
      CrA11y.heading.textContent = text;
      // A new screen's focus is on the layer (see buttons): its name is the
      // screen's, which a reader says on the change.
      CrA11y.layer.setAttribute('aria-label', text || 'Buttons of the screen');
      // The focus that waits on a choice made (see choices) goes to the
      // layer, so that the new screen's name is heard.
      var active = document.activeElement;
      if (CrA11y.group.contains(active) && active.crIndex < 0) CrA11y.focus(CrA11y.layer);
    },

    // The choice the screen asks for. A reader says a choice when the page's
    // focus moves to it, and nothing of a focused element's new name; and
    // when the element it is on is taken out of the page, or hidden, it
    // moves its place by itself, unheard, and may take the next focus as one
    // it already has. So each new choice is asked by moving the focus from
    // the element that has it to another one, and no element leaves the page
    // with the focus on it or just after the focus left it (see tidyChoices).
    // Between two choices the focus stays on the element of the choice just
    // made, which then stands for nothing, rather than going back to the
    // screen's buttons, whose name a reader would say again.
    choices: function(list) {
      var before = CrA11y.choiceList ? CrA11y.choiceList.choices : [];
      CrA11y.choiceList = list;
      var group = CrA11y.group;
      var active = group.contains(document.activeElement) ? document.activeElement : null;
      var asked = !CrA11y.sameLabels(before, list.choices);
      var nodes = CrA11y.choiceNodes;
      if (asked) {
        // The group's elements in their order, the focused one left out.
        var free = Array.prototype.filter.call(group.childNodes, function(n) {
          return n !== active;
        });
        nodes = list.choices.map(function(c, i) {
          if (i < free.length) return free[i];
          var made = CrA11y.makeButton(-1, '_crweb_choose', '_crweb_focus_choice');
          group.appendChild(made);
          return made;
        });
      }
      CrA11y.choiceNodes = nodes;
      // An element that stands for no choice presses nothing.
      Array.prototype.forEach.call(group.childNodes, function(n) {
        n.crIndex = nodes.indexOf(n);
        if (n.crIndex < 0) {
          n.setAttribute('aria-disabled', 'true');
          return;
        }
        n.removeAttribute('aria-disabled');
        n.hidden = false;
        CrA11y.label(n, list.choices[n.crIndex]);
      });
      if (list.label) group.setAttribute('aria-label', list.label);
      group.hidden = false;
      CrA11y.place();
      var focused = list.choices.findIndex(function(c) {
        return c.focused;
      });
      if (focused >= 0) CrA11y.focus(nodes[focused]);
      CrA11y.tidyChoices();
    },

    // Whether two lists of choices name the same things in the same order.
    sameLabels: function(a, b) {
      return a.length === b.length && a.every(function(c, i) {
        return c.label === b[i].label;
      });
    },

    // Hides the group's elements that stand for no choice, once the focus
    // has been off them for lingerMs (and the group, once none is left).
    tidyChoices: function() {
      var group = CrA11y.group;
      var now = Date.now();
      var left = 0;
      Array.prototype.forEach.call(group.childNodes, function(n) {
        var keep = n.crIndex >= 0 || n === document.activeElement ||
            (n.crLeft !== undefined && now - n.crLeft < CrA11y.lingerMs);
        n.hidden = !keep;
        if (keep) left++;
      });
      group.hidden = left === 0;
    },

    // Each button over its picture, through the same fit the canvas shows
    // the layout with.
    place: function() {
      if (CrA11y.layer) CrA11y.placeIn(CrA11y.layer.childNodes, CrA11y.list, 'buttons');
      CrA11y.placeIn(CrA11y.choiceNodes, CrA11y.choiceList, 'choices');
    },

    placeIn: function(nodes, list, field) {
      if (!list || !list.width || !list.height) return;
      var canvas = CrWeb.canvas || document.getElementById('canvas');
      var r = canvas.getBoundingClientRect();
      var s = Math.min(r.width / list.width, r.height / list.height);
      var ox = r.left + (r.width - list.width * s) / 2;
      var oy = r.top + (r.height - list.height * s) / 2;
      list[field].forEach(function(b, i) {
        var style = nodes[i].style;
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

  crweb_a11y_name__deps: ['$CrA11y'],
  crweb_a11y_name: function(text) {
    CrA11y.name(UTF8ToString(text));
  },

  crweb_a11y_choices__deps: ['$CrA11y'],
  crweb_a11y_choices: function(json) {
    CrA11y.choices(JSON.parse(UTF8ToString(json)));
  },
});
