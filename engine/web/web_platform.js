// The page's side of the browser backend (engine/web/web_platform.cpp and
// web_host.cpp): bitmaps, text, sound, saved files and input. Every call from
// the game answers at once: a picture's size comes from its file's header, and
// the picture is decoded on its first use, off the game's way, then drawn as
// soon as it is ready; sound waits for the first drawn screen or touch.

mergeInto(LibraryManager.library, {
  $CrWeb__deps: ['$FS'],
  $CrWeb: {
    // Handles given to the game: decoded pictures, label texts, copies.
    objects: [null],
    unused: [],
    imageHandles: {},  // file name -> handle
    assetDir: '/assets',
    decoding: 0,         // pictures asked for and still being decoded
    undecoded: 0,        // pictures loaded and not decoded yet (or failing)
    notStarted: [],      // pictures loaded whose decoding is not asked for yet
    redrawOwed: false,   // a picture became ready after the last drawn frame
    missedDraw: false,   // this frame skipped a picture still being decoded
    holdSince: null,     // when a frame was first held back for a picture
    sounds: {},          // file name -> AudioBuffer
    soundJobs: {},       // file name -> true once its decoding was asked for
    wantedSounds: {},    // file name -> true: to decode once there is audio
    audio: null,
    music: null,
    canvas: null,
    ctx: null,
    measure: null,
    fontFamily: 'CrossraceSans',
    // The face's vertical metrics in ems, read from its own tables; these
    // are Liberation Sans's until the file has been read.
    metrics: {ascent: 1854 / 2048, descent: 434 / 2048, lineGap: 67 / 2048},
    dataDir: '/data',
    persist: false,
    syncing: false,
    syncAgain: false,
    syncsDone: 0,
    syncsFailed: 0,
    warnedNoPersist: false,
    frameRequested: false,
    asking: null,        // while the page asks whether to leave: what leaving does
                         // (web_leave.js)
    pagesBefore: 0,      // the tab's entries before the game's own
    pointer: null,
    byKeys: false,       // the player's latest act was a key, not a pointer
    gestureSeen: false,
    started: false,
    firstFrameAt: null,  // performance.now() after the first drawn frame
    // The pictures, sounds and font come in packs, one per group of the
    // asset manifest (tools/web_pack.py): the title's before the game
    // starts, the rest after its first frame, a group a screen waits for
    // ahead of the others.
    packs: null,         // {first, order, groups: {name: {file, entries}}}
    groupState: {},      // group -> 'fetching' | 'present'
    fontFile: '',
    fetching: 0,         // background fetches under way
    waitingFor: null,    // the groups a change of screen waits for, or null
    waitSince: 0,
    waitShown: false,    // the loading bar is up for it
    allArrived: false,   // every group is here
    frameMs: [],         // each drawn frame's work, ms
    drawnAreas: [],      // for the tests: the last frames' drawn areas [x, y, w, h]

    drew: function(x, y, w, h) {
      if (CrWeb.drawnAreas.length >= 600) CrWeb.drawnAreas.shift();
      CrWeb.drawnAreas.push([x, y, w, h]);
    },

    add: function(obj) {
      var h = CrWeb.unused.length ? CrWeb.unused.pop() : CrWeb.objects.length;
      CrWeb.objects[h] = obj;
      return h;
    },
    get: function(h) {
      return h > 0 && h < CrWeb.objects.length ? CrWeb.objects[h] : null;
    },
    remove: function(h) {
      var obj = CrWeb.get(h);
      if (!obj || obj.kind === 'image') return;  // pictures live as long as the page
      CrWeb.objects[h] = null;
      CrWeb.unused.push(h);
    },

    // A plain name inside a folder of ours: nothing may climb out of it.
    plain: function(name) {
      return name.length > 0 && name.indexOf('/') < 0 && name.indexOf('\\') < 0 &&
          name.indexOf('..') < 0;
    },

    newCanvas: function(w, h) {
      if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c;
    },

    // Vertical metrics as FreeType gives them to the desktop's text
    // renderer: 'head' for the em size, 'hhea' for ascender, descender and
    // line gap.
    readFontMetrics: function(bytes) {
      try {
        var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        var tables = view.getUint16(4);
        var head = -1, hhea = -1;
        for (var i = 0; i < tables; i++) {
          var rec = 12 + 16 * i;
          var tag = String.fromCharCode(view.getUint8(rec), view.getUint8(rec + 1),
                                        view.getUint8(rec + 2), view.getUint8(rec + 3));
          if (tag === 'head') head = view.getUint32(rec + 8);
          if (tag === 'hhea') hhea = view.getUint32(rec + 8);
        }
        if (head < 0 || hhea < 0) return;
        var em = view.getUint16(head + 18);
        if (!em) return;
        CrWeb.metrics = {
          ascent: view.getInt16(hhea + 4) / em,
          descent: -view.getInt16(hhea + 6) / em,
          lineGap: view.getInt16(hhea + 8) / em,
        };
      } catch (e) {
        console.warn('crossrace: the font\'s metrics could not be read: ' + e);
      }
    },

    fontFor: function(px, bold) {
      return (bold ? 'bold ' : '') + px + 'px ' + CrWeb.fontFamily + ', sans-serif';
    },

    // The one-pixel column a side bar stretches, for the picture's `side`
    // ('left' or 'right') whose edge is at column `at`: each of its pixels is
    // the median, channel by channel, of the picture's EDGE_DEPTH pixels
    // inward from that edge in its row. A line or a gradient that runs across
    // the edge runs on into the bar; a mark narrower than half that depth
    // beside the edge, or the compression's ringing along it, does not become
    // a streak across the whole bar. (The top and bottom bars stretch the
    // edge row itself: the pictures' artwork comes close to those edges, and
    // no mark meets them.) Made once for a picture, side and edge, and kept
    // with the picture.
    EDGE_DEPTH: 32,
    edgeStrip: function(obj, side, at) {
      var key = side + at;
      obj.strips = obj.strips || {};
      if (obj.strips[key]) return obj.strips[key];
      var picture = obj.bitmap;
      var iw = picture.width, ih = picture.height;
      var depth = Math.max(1, Math.min(CrWeb.EDGE_DEPTH, iw));
      // The band of the picture inward from the edge, `depth` columns wide.
      var first = side === 'left' ? Math.min(at, iw - depth) : Math.max(at - depth + 1, 0);
      var band = CrWeb.newCanvas(depth, ih);
      var bg = band.getContext('2d');
      var out = CrWeb.newCanvas(1, ih);
      var og = out.getContext('2d');
      if (!bg || !og) return picture;
      bg.drawImage(picture, first, 0, depth, ih, 0, 0, depth, ih);
      var px = bg.getImageData(0, 0, depth, ih).data;
      var column = og.createImageData(1, ih);
      var values = new Array(depth);
      var byValue = function(a, b) { return a - b; };
      for (var y = 0; y < ih; ++y) {
        for (var c = 0; c < 4; ++c) {
          for (var k = 0; k < depth; ++k) values[k] = px[(y * depth + k) * 4 + c];
          values.sort(byValue);
          column.data[y * 4 + c] = values[depth >> 1];
        }
      }
      og.putImageData(column, 0, 0);
      obj.strips[key] = out;
      return out;
    },

    // Renders a label's text into a canvas of w x h pixels: the label's own
    // size scaled to what is shown.
    renderLabel: function(label, w, h) {
      var c = CrWeb.newCanvas(w, h);
      var g = c.getContext('2d');
      if (!g) return null;
      g.scale(w / label.w, h / label.h);
      g.font = CrWeb.fontFor(label.px, label.bold);
      g.fillStyle = '#ffffff';
      g.textBaseline = 'alphabetic';
      for (var i = 0; i < label.lines.length; i++) {
        g.fillText(label.lines[i], 0, label.ascent + i * label.lineSkip);
      }
      return c;
    },

    // --- saved files --------------------------------------------------------

    // The browser's storage holds whatever was put there, by us or not. The
    // game keeps its files directly in the data folder, so only such a file,
    // stored as bytes with a time, is loaded; anything else (a folder, a file
    // in a folder, a link, text, a time that is not one, a path that climbs
    // out) is left out of the game and left as it is in storage. An entry it
    // left out stays until the game saves a file of that very name, which
    // replaces it.
    //
    // Other pages of the game (another tab, the installed page) share the
    // storage and write to it meanwhile. A save stores only the files this
    // page has changed since it loaded or stored them, and never puts an
    // older copy over a newer one; it removes only an entry this page loaded
    // or stored that is still as it left it.
    known: {},  // stored path -> {time, bytes}: as this page last loaded or stored it

    // The plain name a stored path gives inside the data folder, or null.
    storedName: function(path) {
      if (typeof path !== 'string' || path.indexOf(CrWeb.dataDir + '/') !== 0) return null;
      var name = path.substring(CrWeb.dataDir.length + 1);
      return CrWeb.plain(name) ? name : null;
    },

    usableTime: function(t) {
      return t instanceof Date && !isNaN(t.getTime());
    },

    usableFile: function(entry) {
      return !!entry && typeof entry.mode === 'number' && FS.isFile(entry.mode) &&
          ArrayBuffer.isView(entry.contents) && CrWeb.usableTime(entry.timestamp);
    },

    guardStorage: function() {
      IDBFS.reconcile = function(src, dst, callback) {
        try {
          if (dst.type === 'local') {
            CrWeb.loadStored(src, callback);
          } else {
            CrWeb.storeSaved(src, dst, callback);
          }
        } catch (e) {
          callback(e);
        }
      };
    },

    leftOut: function(path) {
      console.warn('crossrace: left out a stored entry it cannot use: ' + path);
    },

    // One transaction on the saved files' store: `failed` is told of the
    // first error or abort (once, and then the transaction is given up),
    // `completed` of its end when nothing failed.
    transaction: function(db, mode, failed, completed) {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
      var over = false;
      var fail = function(err) {
        if (over) return;
        over = true;
        try {
          tx.abort();
        } catch (e) {
          // already over
        }
        failed(err || 'the transaction was aborted');
      };
      tx.onerror = function(e) {
        e.preventDefault();
        fail(tx.error);
      };
      tx.onabort = function() {
        fail(tx.error);
      };
      tx.oncomplete = function() {
        if (!over) completed();
      };
      return {store: tx.objectStore(IDBFS.DB_STORE_NAME), fail: fail};
    },

    // Copies the usable stored files into the data folder. Only the storage
    // itself failing fails the load; an entry that cannot be used is passed
    // over.
    loadStored: function(remote, callback) {
      var paths = Object.keys(remote.entries).filter(function(path) {
        var ok = CrWeb.storedName(path) !== null && CrWeb.usableTime(remote.entries[path].timestamp);
        if (!ok) CrWeb.leftOut(path);
        return ok;
      });
      if (!paths.length) {
        callback(null);
        return;
      }
      var store = CrWeb.transaction(remote.db, 'readonly', callback, function() {
        callback(null);
      }).store;
      paths.forEach(function(path) {
        var req = store.get(path);
        req.onsuccess = function() {
          var entry = req.result;
          if (!CrWeb.usableFile(entry)) {
            CrWeb.leftOut(path);
            return;
          }
          try {
            // The runtime stores its files as views of any element type.
            var c = entry.contents;
            FS.writeFile(path, new Uint8Array(c.buffer, c.byteOffset, c.byteLength));
            // Its stored time, so an unchanged file is not stored again.
            var t = entry.timestamp.getTime();
            FS.utime(path, t, t);
            CrWeb.known[path] = {time: t, bytes: FS.readFile(path)};
          } catch (e) {
            CrWeb.leftOut(path);
          }
        };
      });
    },

    // Whether this page changed a file of the data folder since it last
    // loaded or stored it: written again (a new time) or with other bytes
    // (a second write within the same millisecond).
    changedHere: function(path, time) {
      var known = CrWeb.known[path];
      if (!known) return true;
      if (known.time !== time) return true;
      var stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return false;
      var bytes = FS.readFile(path);
      if (bytes.length !== known.bytes.length) return true;
      for (var i = 0; i < bytes.length; i++) {
        if (bytes[i] !== known.bytes[i]) return true;
      }
      return false;
    },

    // Stores, in one transaction, every file of the data folder this page
    // changed, unless the stored copy is newer (another page saved it
    // later); removes the stored entries of the files this page knew and
    // that are gone, when no other page has stored them since. What is
    // stored is compared inside the transaction, so a page saving meanwhile
    // is either before it or after it.
    storeSaved: function(local, remote, callback) {
      var create = Object.keys(local.entries).filter(function(path) {
        return CrWeb.changedHere(path, local.entries[path].timestamp.getTime());
      });
      var remove = Object.keys(remote.entries).filter(function(path) {
        return !local.entries[path] && !!CrWeb.known[path];
      });
      if (!create.length && !remove.length) {
        callback(null);
        return;
      }
      var stored = {};  // path -> {time, bytes} as put in this transaction
      var removed = [];
      var copy = CrWeb.transaction(remote.db, 'readwrite', callback, function() {
        Object.keys(stored).forEach(function(path) {
          CrWeb.known[path] = stored[path];
        });
        removed.forEach(function(path) {
          delete CrWeb.known[path];
        });
        callback(null);
      });
      var store = copy.store;
      var fail = copy.fail;
      // The time of a stored file of the game's; null for anything else.
      var storedTime = function(entry) {
        return CrWeb.usableFile(entry) ? entry.timestamp.getTime() : null;
      };
      // Folders before the files inside them (requests are answered in order).
      create.sort().forEach(function(path) {
        var req = store.get(path);
        req.onsuccess = function() {
          IDBFS.loadLocalEntry(path, function(err, entry) {
            if (err) return fail(err);
            var there = storedTime(req.result);
            var time = entry.timestamp.getTime();
            // A newer copy another page stored stays. The copy this page
            // itself knew is replaced whatever the times say (the clock may
            // have been put back since).
            var known = CrWeb.known[path];
            if (there !== null && there > time && !(known && known.time === there)) return;
            try {
              store.put(entry, path);
              stored[path] = {time: time, bytes: entry.contents ? entry.contents.slice() : null};
            } catch (e) {
              fail(e);
            }
          });
        };
      });
      remove.forEach(function(path) {
        var req = store.get(path);
        req.onsuccess = function() {
          if (storedTime(req.result) !== CrWeb.known[path].time) return;
          store.delete(path);
          removed.push(path);
        };
      });
    },

    loadFiles: function(dir) {
      return new Promise(function(resolve) {
        CrWeb.dataDir = dir;
        var settled = false;
        function done(err) {
          if (settled) return;
          settled = true;
          if (err) {
            // Without what is stored, a later copy would remove the stored
            // files the page could not read: the stored files stay as they
            // are and saves stay in this page.
            console.error('crossrace: the saved files could not be read from the browser\'s ' +
                          'storage: ' + err);
            CrWeb.persist = false;
          } else {
            CrWeb.persist = true;
          }
          resolve();
        }
        var read = function() {
          try {
            try {
              FS.mkdir(dir);
            } catch (e) {
              // already there
            }
            FS.mount(IDBFS, {}, dir);
            CrWeb.guardStorage();
            FS.syncfs(true, done);
          } catch (e) {
            done(e);
          }
        };
        // The page may have opened the database already; its connection is
        // taken when it is the database as this runtime lays it out.
        var early = Module['crossraceStorage'];
        if (!early || early.name !== dir || !early.db) {
          read();
          return;
        }
        early.db.then(function(db) {
          if (db && !IDBFS.dbs[dir]) {
            var usable = false;
            try {
              usable = db.version === IDBFS.DB_VERSION &&
                  db.objectStoreNames.contains(IDBFS.DB_STORE_NAME) &&
                  db.transaction([IDBFS.DB_STORE_NAME], 'readonly')
                      .objectStore(IDBFS.DB_STORE_NAME)
                      .indexNames.contains('timestamp');
            } catch (e) {
              usable = false;
            }
            if (usable) {
              IDBFS.dbs[dir] = db;
            } else {
              db.close();
            }
          }
          read();
        }, read);
        // Storage that never answers must not keep the game from starting.
        setTimeout(function() {
          done('no answer in ten seconds');
        }, 10000);
      });
    },

    syncFiles: function() {
      if (!CrWeb.persist) {
        if (!CrWeb.warnedNoPersist) {
          console.error('crossrace: saves stay in this page only: the browser\'s storage could ' +
                        'not be read at start');
          CrWeb.warnedNoPersist = true;
        }
        return;
      }
      if (CrWeb.syncing) {
        CrWeb.syncAgain = true;
        return;
      }
      CrWeb.syncing = true;
      // One transaction: when it fails, what was stored before stays whole.
      FS.syncfs(false, function(err) {
        CrWeb.syncing = false;
        if (err) {
          CrWeb.syncsFailed++;
          console.error('crossrace: a save could not be copied to the browser\'s storage: ' + err);
        } else {
          CrWeb.syncsDone++;
          CrWeb.keepSaves();
        }
        if (CrWeb.syncAgain) {
          CrWeb.syncAgain = false;
          CrWeb.syncFiles();
        }
      });
    },

    // The browser may clear a site's storage when space runs short, unless
    // the site asked to keep it. Asked once, after the first save reached
    // storage: a browser that asks its player asks then, about a save the
    // player just made, never at the start. Where there is no such request,
    // nothing happens.
    keepSavesAsked: null,  // null, 'asked', 'kept', 'not kept' or 'not offered'
    keepSaves: function() {
      if (CrWeb.keepSavesAsked !== null) return;
      var storage = navigator.storage;
      if (!storage || typeof storage.persist !== 'function') {
        CrWeb.keepSavesAsked = 'not offered';
        return;
      }
      CrWeb.keepSavesAsked = 'asked';
      try {
        Promise.resolve(storage.persist()).then(function(kept) {
          CrWeb.keepSavesAsked = kept ? 'kept' : 'not kept';
        }, function() {
          CrWeb.keepSavesAsked = 'not kept';
        });
      } catch (e) {
        CrWeb.keepSavesAsked = 'not kept';
      }
    },

    // --- pictures, font, sounds ---------------------------------------------

    // The title's pictures as the page's document decoded them (early.js),
    // or null when there are none, or they came from a damaged pack.
    earlyPictures: function() {
      var early = window.crossraceEarly;
      return early && early.pictures && !early.discarded ? early : null;
    },

    // Decodes a picture the game has asked for; once it is ready the game's
    // screen is drawn again, now with it.
    decodePicture: function(picture) {
      if (picture.started) return;
      picture.started = true;
      var bytes = picture.bytes;
      picture.bytes = null;
      var type = /\.png$/i.test(picture.name) ? 'image/png' : 'image/jpeg';
      CrWeb.decoding++;
      var finish = function() {
        CrWeb.decoding--;
        CrWeb.undecoded--;
        CrWeb.redrawOwed = true;
        Module['_crweb_redraw']();
        CrWeb.schedule();
      };
      // The title's pictures were decoded as they arrived (early.js).
      var early = CrWeb.earlyPictures() && window.crossraceEarly.pictures[picture.name];
      var bitmap = early ? early.catch(function() {
        return createImageBitmap(new Blob([bytes], {type: type}),
                                 {colorSpaceConversion: 'none', premultiplyAlpha: 'default'});
      }) : createImageBitmap(new Blob([bytes], {type: type}),
                             {colorSpaceConversion: 'none', premultiplyAlpha: 'default'});
      if (early) delete window.crossraceEarly.pictures[picture.name];
      bitmap.then(function(bitmap) {
            picture.bitmap = bitmap;
            finish();
          }, function(e) {
            picture.failed = true;
            console.error('crossrace: cannot decode ' + picture.name + ': ' + e);
            finish();
          });
    },

    // The pictures a frame would draw, ahead of the others: a frame waits
    // only for these.
    wantPicture: function(picture) {
      picture.wanted = true;
      CrWeb.decodePicture(picture);
    },

    // A drawn frame shows every picture it needs: the ones loaded and not
    // shown yet (pressed states, the die's other faces) are decoded now.
    decodeRest: function() {
      var rest = CrWeb.notStarted;
      CrWeb.notStarted = [];
      rest.forEach(CrWeb.decodePicture);
    },

    // Whether a picture a frame is to show is still being decoded.
    neededDecoding: function() {
      if (CrWeb.decoding === 0) return false;
      for (var i = 1; i < CrWeb.objects.length; i++) {
        var o = CrWeb.objects[i];
        if (o && o.kind === 'image' && o.wanted && o.started && !o.bitmap && !o.failed) return true;
      }
      return false;
    },

    loadFont: function(file) {
      if (!file || typeof FontFace === 'undefined') return Promise.resolve();
      var bytes;
      try {
        bytes = FS.readFile(file);
      } catch (e) {
        console.error('crossrace: no font at ' + file);
        return Promise.resolve();
      }
      CrWeb.readFontMetrics(bytes);
      var face = new FontFace(CrWeb.fontFamily, bytes.slice().buffer);
      return face.load().then(function(loaded) {
        document.fonts.add(loaded);
      }, function(e) {
        console.error('crossrace: the font could not be loaded: ' + e);
      });
    },

    // --- the packs of pictures, sounds and font -----------------------------

    groupPresent: function(name) {
      return CrWeb.groupState[name] === 'present';
    },

    allPresent: function(list) {
      return list.every(CrWeb.groupPresent);
    },

    // Writes a pack's files where the game reads them; a path the table
    // names outside the asset and font folders is passed over.
    unpack: function(group, bytes) {
      var info = CrWeb.packs.groups[group];
      var at = 0;
      var font = false;
      info.entries.forEach(function(entry) {
        var target = entry[0], size = entry[1];
        var m = /^\/(assets|fonts)\/([^\/]+)$/.exec(target);
        if (m && CrWeb.plain(m[2]) && at + size <= bytes.length) {
          var dir = m[1] === 'assets' ? CrWeb.assetDir : '/fonts';
          // The file is the pack's own bytes, not a copy of them.
          FS.writeFile(dir + '/' + m[2], bytes.subarray(at, at + size), {canOwn: true});
          if (dir + '/' + m[2] === CrWeb.fontFile) font = true;
        }
        at += size;
      });
      return font ? CrWeb.loadFont(CrWeb.fontFile) : Promise.resolve();
    },

    // The hash a content name carries (NAME.<12 hex digits>.EXT, as
    // tools/web_pack.py names the packs), or null.
    nameHash: function(file) {
      var m = /\.([0-9a-f]{12})\.[A-Za-z0-9]+$/.exec(file);
      return m ? m[1] : null;
    },

    // Whether a pack's bytes are the ones its name stands for: the size its
    // table gives, and the first digits of their SHA-256. Where the browser
    // offers no hashing (a page from another device over plain http) the
    // size alone is checked.
    packIsWhole: function(info, bytes) {
      var size = 0;
      info.entries.forEach(function(entry) {
        size += entry[1];
      });
      var want = CrWeb.nameHash(info.file);
      var subtle = typeof crypto !== 'undefined' && crypto.subtle;
      if (bytes.length !== size) return Promise.resolve(false);
      if (!want || !subtle) return Promise.resolve(true);
      return subtle.digest('SHA-256', bytes).then(function(digest) {
        var hex = '';
        new Uint8Array(digest, 0, want.length / 2).forEach(function(b) {
          hex += (b < 16 ? '0' : '') + b.toString(16);
        });
        return hex === want;
      });
    },

    // A group's download: tries that failed in a row, the next one's timer
    // and time, and what is told once the group is here.
    groupJobs: {},

    // The wait before the next try after `tries` failed ones: a second,
    // doubled each time, at most half a minute; a damaged copy is asked for
    // again at once the first time, past the browser's cache.
    retryDelay: function(tries, damaged) {
      if (damaged && tries === 1) return 0;
      return Math.min(30000, 1000 * Math.pow(2, tries - 1));
    },

    // Fetches one group until it is here, checked (the first try may take
    // its bytes as the page's document read them); the promise is the
    // group's arrival, the same one for every caller.
    fetchGroup: function(group, earlyBytes) {
      var info = CrWeb.packs && CrWeb.packs.groups[group];
      if (!info) return Promise.resolve();
      var job = CrWeb.groupJobs[group];
      if (!job) {
        job = CrWeb.groupJobs[group] = {tries: 0, timer: null, retryAt: 0, done: null, arrival: null};
        job.arrival = new Promise(function(resolve) {
          job.done = resolve;
        });
        CrWeb.tryGroup(group, info, earlyBytes || null);
      }
      return job.arrival;
    },

    tryGroup: function(group, info, earlyBytes) {
      var job = CrWeb.groupJobs[group];
      job.timer = null;
      CrWeb.groupState[group] = 'fetching';
      var damaged = false;
      // After a failed try the browser's cache may hold the bad copy (the
      // packs are kept for good): it is passed by, and the copy it gets
      // replaces that one.
      var bytes = earlyBytes || fetch(info.file, {credentials: 'same-origin',
                                                  cache: job.tries > 0 ? 'reload' : 'default'})
                                    .then(function(r) {
                                      if (!r.ok) throw new Error(info.file + ': ' + r.status);
                                      return r.arrayBuffer();
                                    })
                                    .then(function(buffer) {
                                      return new Uint8Array(buffer);
                                    });
      bytes.then(function(pack) {
        return CrWeb.packIsWhole(info, pack).then(function(whole) {
          if (!whole) {
            damaged = true;
            throw new Error(info.file + ' arrived damaged');
          }
          return CrWeb.unpack(group, pack);
        });
      }).then(function() {
        CrWeb.groupState[group] = 'present';
        job.tries = 0;
        job.done();
        CrWeb.arrived(group);
      }, function(e) {
        job.tries++;
        // The title's pictures decoded from a damaged pack are not used.
        if (group === CrWeb.packs.first && window.crossraceEarly) window.crossraceEarly.discarded = true;
        var delay = CrWeb.retryDelay(job.tries, damaged);
        CrWeb.groupState[group] = 'failed';
        job.retryAt = performance.now() + delay;
        job.timer = setTimeout(function() {
          CrWeb.tryGroup(group, info, null);
        }, delay);
        console.warn('crossrace: ' + group + ' could not be fetched (' + e + '); trying again in ' +
                     Math.round(delay / 1000) + ' s');
        CrWeb.updateWait();
      });
    },

    // A group that failed is tried again now: a screen waits for it.
    retryNow: function(group) {
      var job = CrWeb.groupJobs[group];
      if (!job || CrWeb.groupState[group] !== 'failed' || job.timer === null) return;
      clearTimeout(job.timer);
      CrWeb.tryGroup(group, CrWeb.packs.groups[group], null);
    },

    // A group has arrived: the sounds waiting for it are decoded, the screen
    // waiting for it is made, and the next group is fetched.
    arrived: function(group) {
      if (!CrWeb.started) return;
      if (CrWeb.audio) {
        var wanted = CrWeb.wantedSounds;
        CrWeb.wantedSounds = {};
        Object.keys(wanted).forEach(CrWeb.decodeSound);
      }
      Module['_crweb_assets_arrived']();
      CrWeb.updateWait();
      CrWeb.schedule();
      CrWeb.fetchMore();
    },

    // Two groups at a time in the background, in the table's order, once the
    // first screen is up; once every group is there the page is told (its
    // offline copy is made then, from what the browser holds already).
    fetchMore: function() {
      if (CrWeb.firstFrameAt === null || !CrWeb.packs) return;
      var order = CrWeb.packs.order;
      var left = order.filter(function(g) {
        return !CrWeb.groupJobs[g];
      });
      if (!left.length && CrWeb.allPresent(order)) {
        if (!CrWeb.allArrived) {
          CrWeb.allArrived = true;
          window.dispatchEvent(new Event('crossrace-all-files'));
        }
        return;
      }
      while (CrWeb.fetching < 2 && left.length) {
        CrWeb.fetching++;
        CrWeb.fetchGroup(left.shift()).then(function() {
          CrWeb.fetching--;
          CrWeb.fetchMore();
        });
      }
    },

    // A change of screen waits for these groups: they are fetched now,
    // whatever else is under way. When it takes long the page shows its
    // loading bar until they are there.
    // An empty list: no change of screen waits any more (it was called off).
    want: function(list) {
      CrWeb.waitingFor = list;
      CrWeb.waitSince = performance.now();
      list.forEach(function(g) {
        CrWeb.fetchGroup(g);
        CrWeb.retryNow(g);
      });
      CrWeb.updateWait();
      setTimeout(CrWeb.updateWait, 300);
    },

    // Tells the page how the wait goes: 'crossrace-files-wait' (the share of
    // the groups here), 'crossrace-files-failed' once one of them could not
    // be fetched (when it is tried again, in ms from now), and
    // 'crossrace-files-here' when the wait is over.
    updateWait: function() {
      var list = CrWeb.waitingFor;
      if (!list) return;
      if (CrWeb.allPresent(list)) {
        CrWeb.waitingFor = null;
        if (CrWeb.waitShown) {
          CrWeb.waitShown = false;
          window.dispatchEvent(new Event('crossrace-files-here'));
        }
        return;
      }
      var failed = list.filter(function(g) {
        return CrWeb.groupState[g] === 'failed';
      });
      if (failed.length) {
        CrWeb.waitShown = true;
        var next = Math.min.apply(null, failed.map(function(g) {
          return CrWeb.groupJobs[g].retryAt;
        }));
        window.dispatchEvent(new CustomEvent('crossrace-files-failed',
                                             {detail: {retryIn: Math.max(0, next - performance.now())}}));
        return;
      }
      if (performance.now() - CrWeb.waitSince < 290) return;
      CrWeb.waitShown = true;
      var have = list.filter(CrWeb.groupPresent).length;
      window.dispatchEvent(new CustomEvent('crossrace-files-wait', {detail: {share: have / list.length}}));
    },

    // The page's sound: made on the first touch or key, or once the first
    // screen is drawn, whichever comes first; making it earlier would hold
    // up that screen. The sounds asked for until then are decoded now.
    startAudio: function() {
      if (CrWeb.audio) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        CrWeb.audio = new Context();
      } catch (e) {
        console.warn('crossrace: no sound in this browser: ' + e);
        return;
      }
      Object.keys(CrWeb.wantedSounds).forEach(CrWeb.decodeSound);
      CrWeb.wantedSounds = {};
    },

    // Decodes one sound, once; the music waiting for it starts when it is
    // ready.
    decodeSound: function(name) {
      if (!CrWeb.audio) {
        CrWeb.wantedSounds[name] = true;
        return;
      }
      if (CrWeb.soundJobs[name]) return;
      var bytes;
      try {
        bytes = FS.readFile(CrWeb.assetDir + '/' + name);
      } catch (e) {
        // Its group is still on its way: decoded once it is here.
        if (!CrWeb.allArrived) {
          CrWeb.wantedSounds[name] = true;
        } else {
          console.error('crossrace: no sound ' + name);
        }
        return;
      }
      CrWeb.soundJobs[name] = true;
      // The callback form: older browsers return no promise here.
      CrWeb.audio.decodeAudioData(bytes.slice().buffer, function(buffer) {
        CrWeb.sounds[name] = buffer;
        var m = CrWeb.music;
        if (m && m.name === name && !m.paused && !m.source) CrWeb.startMusicSource();
      }, function(e) {
        console.error('crossrace: cannot decode ' + name + ': ' + e);
      });
    },

    startMusicSource: function() {
      var m = CrWeb.music;
      var buffer = CrWeb.sounds[m.name];
      if (!buffer || !CrWeb.audio) return;
      var source = CrWeb.audio.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(CrWeb.audio.destination);
      var offset = Math.min(m.offset, buffer.duration);
      source.start(0, offset);
      m.startTime = CrWeb.audio.currentTime - offset;
      m.source = source;
      source.onended = function() {
        if (m.source === source) m.source = null;
      };
    },

    stopMusicSource: function() {
      var m = CrWeb.music;
      if (!m || !m.source) return;
      var source = m.source;
      m.source = null;
      try {
        source.stop();
      } catch (e) {
        // already ended
      }
    },

    // --- input and frames ---------------------------------------------------

    schedule: function() {
      if (CrWeb.frameRequested) return;
      CrWeb.frameRequested = true;
      requestAnimationFrame(function(now) {
        CrWeb.frameRequested = false;
        // While a picture the frame is to show is still being decoded, the
        // frame waits for it (the end of its decoding asks for the frame
        // again), for at most a quarter of a second: a screen is not shown
        // half drawn, and the first one not without its pictures. Which
        // pictures it shows, a walk of the screen that draws nothing tells.
        if (CrWeb.notStarted.length) Module['_crweb_probe_draw']();
        if (CrWeb.neededDecoding()) {
          if (CrWeb.holdSince === null) CrWeb.holdSince = now;
          if (now - CrWeb.holdSince < 250) {
            CrWeb.schedule();
            return;
          }
        }
        CrWeb.holdSince = null;
        // For the page's benchmark: the time of each frame's work, from the
        // page's clock, kept only for frames that drew something.
        var drawnBefore = Module['_crweb_probe_frames']();
        CrWeb.missedDraw = false;
        var t0 = performance.now();
        var more = Module['_crweb_frame'](now);
        var t1 = performance.now();
        if (Module['_crweb_probe_frames']() > drawnBefore) CrWeb.frameDrawn(t1 - t0);
        if (more) CrWeb.schedule();
      });
    },

    frameDrawn: function(ms) {
      if (!CrWeb.missedDraw) CrWeb.redrawOwed = false;
      // The first frame is the first whole one: every picture on it drawn.
      if (CrWeb.firstFrameAt === null && !CrWeb.missedDraw) {
        CrWeb.firstFrameAt = performance.now();
        if (performance.mark) performance.mark('crossrace-first-frame');
        window.dispatchEvent(new Event('crossrace-first-frame'));
        // Sound comes once the screen is up, when the browser is idle.
        var later = window.requestIdleCallback ||
            function(f) {
              setTimeout(f, 1);
            };
        later(CrWeb.startAudio, {timeout: 1000});
        CrWeb.fetchMore();
      }
      if (CrWeb.frameMs.length < 200000) CrWeb.frameMs.push(ms);
      if (CrWeb.notStarted.length) setTimeout(CrWeb.decodeRest, 0);
    },

    fitCanvas: function() {
      var c = CrWeb.canvas;
      var ratio = window.devicePixelRatio || 1;
      var rect = c.getBoundingClientRect();
      var w = Math.max(1, Math.round(rect.width * ratio));
      var h = Math.max(1, Math.round(rect.height * ratio));
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
      }
      Module['_crweb_resize'](w, h);
      CrWeb.schedule();
    },

    // The first touch or key: what browsers allow only after one.
    firstGesture: function() {
      CrWeb.startAudio();
      if (CrWeb.audio && CrWeb.audio.state !== 'running') {
        CrWeb.audio.resume().catch(function() {});
      }
      if (CrWeb.gestureSeen) return;
      CrWeb.gestureSeen = true;
      if (typeof DeviceMotionEvent !== 'undefined' &&
          typeof DeviceMotionEvent.requestPermission === 'function') {
        DeviceMotionEvent.requestPermission().catch(function() {});
      }
    },

    touch: function(phase, e) {
      var c = CrWeb.canvas;
      var rect = c.getBoundingClientRect();
      if (rect.width <= 0 || rect.height <= 0) return;
      var x = (e.clientX - rect.left) * (c.width / rect.width);
      var y = (e.clientY - rect.top) * (c.height / rect.height);
      Module['_crweb_touch'](phase, x, y);
      CrWeb.schedule();
    },

    // The back key goes to the game; on its title the game asks whether to
    // leave (web_leave.js) and goes on running.
    back: function() {
      Module['_crweb_back']();
      CrWeb.schedule();
    },

    shake: function() {
      // A calm phone, a hard jolt sideways, calm again, as the desktop's
      // shake key does.
      Module['_crweb_accel'](0, 0, -1);
      Module['_crweb_accel'](2.5, 0, -1);
      Module['_crweb_accel'](0, 0, -1);
      CrWeb.schedule();
    },

    attach: function() {
      var c = document.getElementById('canvas');
      CrWeb.canvas = c;
      CrWeb.ctx = c.getContext('2d', {alpha: false});
      c.style.touchAction = 'none';

      // Whether the player's latest act on the page was a key rather than a
      // pointer (the page's own buttons included): a focus the page gives
      // shows its ring only after a key.
      window.addEventListener('keydown', function() {
        CrWeb.byKeys = true;
      }, true);
      window.addEventListener('pointerdown', function() {
        CrWeb.byKeys = false;
      }, true);

      c.addEventListener('pointerdown', function(e) {
        CrWeb.firstGesture();
        if (CrWeb.pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
        e.preventDefault();
        CrWeb.pointer = e.pointerId;
        try {
          c.setPointerCapture(e.pointerId);
        } catch (err) {
          // the pointer is gone already
        }
        CrWeb.touch(0, e);
      });
      c.addEventListener('pointermove', function(e) {
        if (e.pointerId === CrWeb.pointer) CrWeb.touch(1, e);
      });
      // A touch lets sound start only at its end (a mouse at its press):
      // browsers count a touch as the player's own act once it lifts.
      var up = function(e) {
        CrWeb.firstGesture();
        if (e.pointerId !== CrWeb.pointer) return;
        CrWeb.pointer = null;
        CrWeb.touch(2, e);
      };
      c.addEventListener('pointerup', up);
      c.addEventListener('pointercancel', up);
      c.addEventListener('contextmenu', function(e) {
        e.preventDefault();
      });

      window.addEventListener('keydown', function(e) {
        CrWeb.firstGesture();
        if (e.repeat || e.ctrlKey || e.altKey || e.metaKey || CrWeb.asking) return;
        if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'BrowserBack') {
          e.preventDefault();
          CrWeb.back();
        } else if (e.key === 's' || e.key === 'S') {
          CrWeb.shake();
        }
      });

      // The page's own way back: its panel over a screen that could not be
      // loaded.
      window.addEventListener('crossrace-back-asked', function() {
        CrWeb.back();
      });

      // The browser's back button: one entry of our own sits on top of the
      // page; going back from it is the back key, and it is put back. A
      // second back while the page asks whether to leave is the answer. The
      // entries before the game's are counted first (a fresh visit has no
      // forward ones; a reload keeps the game's two).
      var ours = history.state && history.state.crossrace === 'guard' ? 2 : 1;
      CrWeb.pagesBefore = Math.max(0, history.length - ours);
      if (ours === 1) {
        history.replaceState({crossrace: 'base'}, '');
        history.pushState({crossrace: 'guard'}, '');
      }
      window.addEventListener('popstate', function() {
        // The browser's back is its button or a phone's gesture far more
        // often than a key.
        CrWeb.byKeys = false;
        if (CrWeb.asking) {
          CrWeb.asking();
          return;
        }
        CrWeb.back();
        history.pushState({crossrace: 'guard'}, '');
      });

      window.addEventListener('devicemotion', function(e) {
        var a = e.accelerationIncludingGravity;
        if (!a || a.x === null || a.y === null || a.z === null) return;
        // The browser counts gravity as a push away from the earth (+9.81 on
        // z for a phone lying face up); the game counts it as a pull, in g.
        var g = 9.81;
        if (Module['_crweb_accel'](-a.x / g, -a.y / g, -a.z / g)) CrWeb.schedule();
      });

      document.addEventListener('visibilitychange', function() {
        Module['_crweb_visible'](document.visibilityState === 'hidden' ? 0 : 1);
        CrWeb.schedule();
      });

      if (typeof ResizeObserver !== 'undefined') {
        new ResizeObserver(CrWeb.fitCanvas).observe(c);
      }
      window.addEventListener('resize', CrWeb.fitCanvas);
      CrWeb.fitCanvas();
      CrWeb.started = true;
      window.dispatchEvent(new Event('crossrace-started'));
      if (document.visibilityState === 'hidden') Module['_crweb_visible'](0);
    },
  },

  crweb_prepare__deps: ['$CrWeb', '$IDBFS'],
  crweb_prepare: function(dataDir, assetDir, fontFile) {
    var data = UTF8ToString(dataDir), assets = UTF8ToString(assetDir),
        font = UTF8ToString(fontFile);
    CrWeb.measure = CrWeb.newCanvas(1, 1).getContext('2d');
    CrWeb.assetDir = assets;
    CrWeb.fontFile = font;
    FS.mkdirTree(assets);
    FS.mkdirTree('/fonts');
    // The title's pictures come first (the page's document asked for them
    // already); the rest, the font among it, once the title is drawn.
    // Pictures and sounds are decoded later, each on its first use.
    CrWeb.packs = Module['crossracePacks'] || null;
    var first = Promise.resolve();
    if (CrWeb.packs) {
      var early = window.crossraceEarly && window.crossraceEarly.firstBytes;
      first = CrWeb.fetchGroup(CrWeb.packs.first, early || null);
    } else {
      console.error('crossrace: the page names no pictures to fetch');
    }
    // The marks tell the page's benchmark where a start's time goes.
    var mark = function(name) {
      if (performance.mark) performance.mark(name);
    };
    mark('crossrace-prepare');
    Promise.all([CrWeb.loadFiles(data).then(function() {
      mark('crossrace-saved-files');
    }), first.then(function() {
      mark('crossrace-title-pictures');
    })]).then(function() {
      Module['_crweb_ready']();
    });
  },

  // Something besides the page's own input changed the scene: draw again.
  crweb_wake__deps: ['$CrWeb'],
  crweb_wake: function() {
    CrWeb.schedule();
  },

  crweb_attach__deps: ['$CrWeb'],
  crweb_attach: function() {
    CrWeb.attach();
  },

  crweb_image__deps: ['$CrWeb'],
  crweb_image: function(namePtr) {
    var name = UTF8ToString(namePtr);
    if (CrWeb.imageHandles[name]) return CrWeb.imageHandles[name];
    if (!CrWeb.plain(name) || !/\.(png|jpe?g)$/i.test(name)) return 0;
    var bytes;
    try {
      bytes = FS.readFile(CrWeb.assetDir + '/' + name);
    } catch (e) {
      return 0;
    }
    // The handle is the game's at once; the pixels follow when decoded.
    // It is decoded when a frame is first to show it, or after the next
    // drawn frame, whichever comes first.
    var picture = {kind: 'image', name: name, bitmap: null, failed: false, bytes: bytes, started: false,
                   wanted: false};
    var h = CrWeb.add(picture);
    CrWeb.imageHandles[name] = h;
    // A title's picture the page's document has decoded already is ready
    // now; one it is still decoding is waited for from now on.
    var early = CrWeb.earlyPictures();
    if (early && early.decoded && early.decoded[name]) {
      picture.bitmap = early.decoded[name];
      picture.bytes = null;
      picture.started = true;
      delete early.decoded[name];
      delete early.pictures[name];
      return h;
    }
    CrWeb.undecoded++;
    if (early && early.pictures && early.pictures[name]) {
      CrWeb.decodePicture(picture);
    } else {
      CrWeb.notStarted.push(picture);
    }
    return h;
  },

  crweb_label__deps: ['$CrWeb'],
  crweb_label: function(textPtr, px, bold, widthPtr, heightPtr) {
    var text = UTF8ToString(textPtr);
    var g = CrWeb.measure;
    if (!g) return 0;
    g.font = CrWeb.fontFor(px, bold);
    var lines = text.split('\n');
    var w = 0;
    lines.forEach(function(line) {
      w = Math.max(w, g.measureText(line).width);
    });
    // Whole pixels rounded up, as the desktop's renderer sizes its lines.
    var m = CrWeb.metrics;
    var ascent = Math.ceil(px * m.ascent);
    var height = Math.ceil(px * (m.ascent + m.descent));
    var lineSkip = Math.ceil(px * (m.ascent + m.descent + m.lineGap));
    var label = {
      kind: 'label',
      lines: lines,
      px: px,
      bold: !!bold,
      w: Math.ceil(w),
      h: height + (lines.length - 1) * lineSkip,
      ascent: ascent,
      lineSkip: lineSkip,
    };
    if (label.w <= 0 || label.h <= 0) return 0;
    HEAP32[widthPtr >> 2] = label.w;
    HEAP32[heightPtr >> 2] = label.h;
    return CrWeb.add(label);
  },

  crweb_release__deps: ['$CrWeb'],
  crweb_release: function(h) {
    CrWeb.remove(h);
  },

  crweb_copy__deps: ['$CrWeb'],
  crweb_copy: function(source, w, h) {
    var src = CrWeb.get(source);
    if (!src) return 0;
    var c;
    if (src.kind === 'label') {
      c = CrWeb.renderLabel(src, w, h);
    } else {
      var picture = src.kind === 'image' ? src.bitmap : src.canvas;
      // Not decoded yet: no copy now; the next frame asks again.
      if (!picture) return 0;
      c = CrWeb.newCanvas(w, h);
      var g = c.getContext('2d');
      if (!g) return 0;
      // The same smooth stretch as the desktop's, done once.
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'low';
      g.drawImage(picture, 0, 0, w, h);
    }
    if (!c) return 0;
    return CrWeb.add({kind: 'copy', canvas: c});
  },

  crweb_begin__deps: ['$CrWeb'],
  crweb_begin: function(w, h) {
    CrWeb.drew(0, 0, w, h);
    var g = CrWeb.ctx;
    if (!g) return;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = '#000000';
    g.fillRect(0, 0, w, h);
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'low';
  },

  // Only the area changes this frame: it is cleared and drawn again, and
  // nothing outside it is touched.
  crweb_begin_area__deps: ['$CrWeb'],
  crweb_begin_area: function(x, y, w, h) {
    CrWeb.drew(x, y, w, h);
    var g = CrWeb.ctx;
    if (!g) return;
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.beginPath();
    g.rect(x, y, w, h);
    g.clip();
    g.globalAlpha = 1;
    g.fillStyle = '#000000';
    g.fillRect(x, y, w, h);
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'low';
  },

  crweb_end_area__deps: ['$CrWeb'],
  crweb_end_area: function() {
    if (CrWeb.ctx) CrWeb.ctx.restore();
  },

  // Whether this frame drew every picture it asked for.
  crweb_frame_whole__deps: ['$CrWeb'],
  crweb_frame_whole: function() {
    return CrWeb.missedDraw ? 0 : 1;
  },

  crweb_fill__deps: ['$CrWeb'],
  crweb_fill: function(x, y, w, h, r, gr, b, a) {
    var g = CrWeb.ctx;
    if (!g) return;
    g.fillStyle = 'rgba(' + r + ',' + gr + ',' + b + ',' + (a / 255) + ')';
    g.fillRect(x, y, w, h);
  },

  crweb_draw__deps: ['$CrWeb'],
  crweb_draw: function(handle, x, y, w, h, flipX, flipY) {
    var g = CrWeb.ctx;
    var obj = CrWeb.get(handle);
    if (!g || !obj) return;
    var picture;
    if (obj.kind === 'image') {
      picture = obj.bitmap;
      if (!picture) {
        // Drawn again once decoded.
        if (!obj.failed) {
          CrWeb.missedDraw = true;
          CrWeb.wantPicture(obj);
        }
        return;
      }
    } else if (obj.kind === 'copy') {
      picture = obj.canvas;
    } else {
      picture = CrWeb.renderLabel(obj, w, h);
      if (!picture) return;
    }
    if (!flipX && !flipY) {
      g.drawImage(picture, x, y, w, h);
      return;
    }
    g.save();
    g.translate(flipX ? x + w : x, flipY ? y + h : y);
    g.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    g.drawImage(picture, 0, 0, w, h);
    g.restore();
  },

  // The bars around the game's picture at (x, y, w, h): its background,
  // drawn at (px, py, pw, ph), goes on outward, each bar its edge row or
  // column (for a side bar, the median column of its edge: edgeStrip)
  // stretched across it, so colour, gradient and lines run on from the
  // picture without a seam. Only the bars are drawn on; the picture
  // between them stays exactly as the game draws it. A picture still being
  // decoded leaves them black until the frame drawn once it is ready.
  crweb_bars__deps: ['$CrWeb'],
  crweb_bars: function(handle, x, y, w, h, px, py, pw, ph) {
    var g = CrWeb.ctx;
    var obj = CrWeb.get(handle);
    if (!g || !obj || obj.kind !== 'image' || !obj.bitmap || pw <= 0 || ph <= 0) return;
    var picture = obj.bitmap;
    var iw = picture.width, ih = picture.height;
    var cw = CrWeb.canvas.width, ch = CrWeb.canvas.height;
    // The picture's column (row) under a canvas column (row).
    var column = function(cx) {
      return Math.min(iw - 1, Math.max(0, Math.floor((cx - px) * iw / pw)));
    };
    var row = function(cy) {
      return Math.min(ih - 1, Math.max(0, Math.floor((cy - py) * ih / ph)));
    };
    var right = x + w, bottom = y + h;
    if (x > 0) g.drawImage(CrWeb.edgeStrip(obj, 'left', column(x)), 0, 0, 1, ih, 0, py, x, ph);
    if (right < cw) {
      var strip = CrWeb.edgeStrip(obj, 'right', column(right - 1));
      g.drawImage(strip, 0, 0, 1, ih, right, py, cw - right, ph);
    }
    if (y > 0) g.drawImage(picture, 0, row(y), iw, 1, px, 0, pw, y);
    if (bottom < ch) g.drawImage(picture, 0, row(bottom - 1), iw, 1, px, bottom, pw, ch - bottom);
  },

  crweb_effect_preload__deps: ['$CrWeb'],
  crweb_effect_preload: function(namePtr) {
    CrWeb.decodeSound(UTF8ToString(namePtr));
  },

  crweb_effect__deps: ['$CrWeb'],
  crweb_effect: function(namePtr) {
    var name = UTF8ToString(namePtr);
    var buffer = CrWeb.sounds[name];
    // Before the first touch the browser keeps sound off: an effect then is
    // silence, as on a desktop without an audio device. An effect whose
    // sound is still being decoded is left out too: it belongs to this
    // moment, and would come late.
    if (!buffer) CrWeb.decodeSound(name);
    if (!buffer || !CrWeb.audio || CrWeb.audio.state !== 'running') return;
    var source = CrWeb.audio.createBufferSource();
    source.buffer = buffer;
    source.connect(CrWeb.audio.destination);
    source.start();
  },

  crweb_music_play__deps: ['$CrWeb'],
  crweb_music_play: function(namePtr, loop) {
    CrWeb.stopMusicSource();
    CrWeb.music = {name: UTF8ToString(namePtr), loop: !!loop, offset: 0, paused: false,
                   source: null, startTime: 0};
    // Started now even before the first touch: the browser holds it until
    // sound is allowed, and it begins then. A piece still being decoded
    // starts once it is ready.
    CrWeb.decodeSound(CrWeb.music.name);
    CrWeb.startMusicSource();
  },

  crweb_music_stop__deps: ['$CrWeb'],
  crweb_music_stop: function() {
    CrWeb.stopMusicSource();
    CrWeb.music = null;
  },

  crweb_music_pause__deps: ['$CrWeb'],
  crweb_music_pause: function() {
    var m = CrWeb.music;
    if (!m || m.paused) return;
    // A piece not yet started (still being decoded) waits paused.
    if (m.source) {
      var duration = m.source.buffer.duration;
      var played = CrWeb.audio.currentTime - m.startTime;
      m.offset = m.loop && duration > 0 ? played % duration : Math.min(played, duration);
      CrWeb.stopMusicSource();
    }
    m.paused = true;
  },

  crweb_music_resume__deps: ['$CrWeb'],
  crweb_music_resume: function() {
    var m = CrWeb.music;
    if (!m || !m.paused) return;
    m.paused = false;
    CrWeb.startMusicSource();
  },

  crweb_vibrate: function(ms) {
    if (typeof navigator.vibrate !== 'function') return;
    try {
      navigator.vibrate(ms);
    } catch (e) {
      // not allowed here
    }
  },

  crweb_assets_present__deps: ['$CrWeb'],
  crweb_assets_present: function(groupsPtr) {
    var list = UTF8ToString(groupsPtr).split(',').filter(function(g) {
      return g.length > 0;
    });
    // Without a table (a page put together by hand) every file is there.
    if (!CrWeb.packs) return 1;
    return CrWeb.allPresent(list) ? 1 : 0;
  },

  crweb_assets_want__deps: ['$CrWeb'],
  crweb_assets_want: function(groupsPtr) {
    CrWeb.want(UTF8ToString(groupsPtr).split(',').filter(function(g) {
      return g.length > 0;
    }));
  },

  crweb_want_picture__deps: ['$CrWeb'],
  crweb_want_picture: function(h) {
    var picture = CrWeb.get(h);
    if (picture && picture.kind === 'image' && !picture.bitmap && !picture.failed) CrWeb.wantPicture(picture);
  },

  crweb_sync_files__deps: ['$CrWeb'],
  crweb_sync_files: function() {
    CrWeb.syncFiles();
  },

  crweb_open__deps: ['$CrWeb'],
  crweb_open: function(urlPtr) {
    var url = UTF8ToString(urlPtr);
    // Only a web address of the plainest form; the host decides which.
    if (!/^https:\/\/[A-Za-z0-9.\-]+\/[A-Za-z0-9._\/?=&\-]*$/.test(url)) return 0;
    // Opened without 'noopener', which would hide whether a tab opened at
    // all; the new page's way back to this one is cut at once, before it
    // has loaded.
    var opened = window.open(url, '_blank');
    if (!opened) return 0;
    try {
      opened.opener = null;
    } catch (e) {
      // already another origin's: it has no way back either
    }
    return 1;
  },

  crweb_probe_install__deps: ['$CrWeb'],
  crweb_probe_install: function() {
    // Read-only views for the page's tests; none of them changes the game.
    window.crossraceProbe = {
      started: function() {
        return CrWeb.started;
      },
      frames: function() {
        return Module['_crweb_probe_frames']();
      },
      // Moving, a frame due, or a picture still being decoded (its screen
      // is drawn again once it is ready).
      busy: function() {
        return Module['_crweb_probe_busy']() !== 0 || CrWeb.frameRequested ||
            CrWeb.undecoded > 0 || CrWeb.redrawOwed || CrWeb.waitingFor !== null;
      },
      // Every picture asked for so far is decoded and on the screen: what
      // the screen shows now is the whole of it.
      ready: function() {
        return CrWeb.started && CrWeb.firstFrameAt !== null && CrWeb.decoding === 0 &&
            CrWeb.undecoded === 0 && !CrWeb.redrawOwed && CrWeb.waitingFor === null;
      },
      // The groups of pictures and sounds here so far, and whether a change
      // of screen waits for some.
      groups: function() {
        return Object.keys(CrWeb.groupState).filter(CrWeb.groupPresent).sort();
      },
      waiting: function() {
        return CrWeb.waitingFor ? CrWeb.waitingFor.slice() : null;
      },
      syncs: function() {
        return {done: CrWeb.syncsDone, failed: CrWeb.syncsFailed, running: CrWeb.syncing};
      },
      persist: function() {
        return CrWeb.persist;
      },
      // The canvas areas the last frames drew, oldest first ([x, y, w, h],
      // device pixels; a frame that changed nothing draws none); and a way
      // to have the next frame draw the whole canvas.
      drawnAreas: function() {
        return CrWeb.drawnAreas.slice();
      },
      redrawWhole: function() {
        Module['_crweb_probe_redraw_whole']();
        CrWeb.schedule();
      },
      // Whether the browser was asked to keep the saves, and its answer.
      keepSaves: function() {
        return CrWeb.keepSavesAsked;
      },
      audioState: function() {
        return CrWeb.audio ? CrWeb.audio.state : 'none';
      },
      music: function() {
        var m = CrWeb.music;
        return m ? {name: m.name, paused: m.paused, playing: !!m.source} : null;
      },
      // When the first frame (the title) was drawn, and each drawn frame's
      // work since (ms); frameTimes(from) gives those from index from on.
      firstFrameAt: function() {
        return CrWeb.firstFrameAt;
      },
      frameTimes: function(from) {
        return CrWeb.frameMs.slice(from || 0);
      },
      savedFile: function(name) {
        if (typeof name !== 'string' || !CrWeb.plain(name)) return null;
        try {
          return FS.readFile(CrWeb.dataDir + '/' + name, {encoding: 'utf8'});
        } catch (e) {
          return null;
        }
      },
    };
  },
});
