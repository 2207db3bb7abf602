// Runs inside the page's document, before anything else of the page has
// arrived (tools/web_pack.py writes it into index.html after the table of
// this version's files): asks for the game's code and the title's pictures
// and opens the saved files' database, so all three are under way while
// page.js and crossrace.js are still being fetched and compiled. The game's
// code is compiled as it arrives, and the title's pictures are decoded as
// soon as they are here, while the game's script starts.
(function() {
  'use strict';
  var version = window.crossraceVersion || {};
  var early = window.crossraceEarly = {
    wasm: null,      // the wasm's response
    module: null,    // the wasm compiled (a promise of a WebAssembly.Module)
    first: null,     // the title's pack's response
    firstBytes: null,  // its bytes (a promise of a Uint8Array)
    pictures: {},    // picture file name -> a promise of its decoded bitmap
    decoded: {},     // picture file name -> its bitmap, once decoded
    storage: null,
    // The first download's progress: bytes here of bytes to come, for the
    // page's loading bar.
    received: 0,
    expected: 0,
    onProgress: null,
  };

  function get(file) {
    var response = fetch(file, {credentials: 'same-origin'});
    // A failure is the game loader's to report, when it takes the answer.
    response.catch(function() {});
    return response;
  }

  function progressed(bytes) {
    early.received += bytes;
    if (early.onProgress) early.onProgress();
  }

  // A response body as one array of the expected size, counted as it comes.
  function readAll(response, size) {
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function(buffer) {
        progressed(buffer.byteLength);
        return new Uint8Array(buffer);
      });
    }
    var reader = response.body.getReader();
    var bytes = new Uint8Array(size);
    var at = 0;
    function next() {
      return reader.read().then(function(step) {
        if (step.done) return at === bytes.length ? bytes : bytes.subarray(0, at);
        var chunk = step.value;
        if (at + chunk.length > bytes.length) {
          // More than the table said: grown, not cut.
          var bigger = new Uint8Array(Math.max(bytes.length * 2, at + chunk.length));
          bigger.set(bytes.subarray(0, at));
          bytes = bigger;
        }
        bytes.set(chunk, at);
        at += chunk.length;
        progressed(chunk.length);
        return next();
      });
    }
    return next();
  }

  // The wasm, compiled while it streams in, its bytes counted on the way.
  function compile(response) {
    return response.then(function(r) {
      if (!r.ok) throw new Error('crossrace.wasm: ' + r.status);
      var whole = function(source) {
        return source.arrayBuffer().then(function(buffer) {
          progressed(buffer.byteLength);
          return WebAssembly.compile(buffer);
        });
      };
      // A server that names the file's type wrongly still gets it run.
      var spare = r.clone();
      if (!WebAssembly.compileStreaming || typeof TransformStream === 'undefined' || !r.body) return whole(r);
      var counted = r.body.pipeThrough(new TransformStream({
        transform: function(chunk, out) {
          progressed(chunk.length);
          out.enqueue(chunk);
        },
      }));
      var typed = new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
      return WebAssembly.compileStreaming(typed).catch(function() {
        return whole(spare);
      });
    });
  }

  // Decodes every picture of the title's pack, in the table's order, each
  // from its slice of one blob of the whole pack (a blob apiece costs the
  // page's thread more than the decoding does).
  function decodeTitle(bytes, entries) {
    if (typeof createImageBitmap !== 'function' || typeof Blob === 'undefined') return;
    var pack = new Blob([bytes]);
    var at = 0;
    entries.forEach(function(entry) {
      var path = entry[0], size = entry[1];
      var m = /^\/assets\/([^\/]+\.(png|jpe?g))$/i.exec(path);
      if (m && at + size <= bytes.length) {
        var type = /png/i.test(m[2]) ? 'image/png' : 'image/jpeg';
        var bitmap = createImageBitmap(pack.slice(at, at + size, type),
                                       {colorSpaceConversion: 'none', premultiplyAlpha: 'default'});
        var name = m[1];
        early.pictures[name] = bitmap;
        // Once decoded, the game takes it as it asks for the picture; a
        // failure is the game's to report then.
        bitmap.then(function(decoded) {
          early.decoded[name] = decoded;
        }, function() {});
      }
      at += size;
    });
  }

  var wasmFile = version.files && version.files['crossrace.wasm'];
  var firstGroup = version.packs && version.packs.groups[version.packs.first];
  if (wasmFile) {
    early.expected += (version.sizes && version.sizes['crossrace.wasm']) || 0;
    early.wasm = get(wasmFile);
    if (typeof WebAssembly === 'object') {
      early.module = compile(early.wasm);
      early.module.catch(function() {});
    }
  }
  if (firstGroup) {
    var packSize = 0;
    firstGroup.entries.forEach(function(entry) {
      packSize += entry[1];
    });
    early.expected += packSize;
    early.first = get(firstGroup.file);
    early.firstBytes = early.first.then(function(r) {
      if (!r.ok) throw new Error(firstGroup.file + ': ' + r.status);
      return readAll(r, packSize);
    });
    early.firstBytes.then(function(bytes) {
      decodeTitle(bytes, firstGroup.entries);
    }, function() {});
  }

  // The saved files' database: the browser's storage takes a while to
  // answer the first time. The game takes this connection when it is the
  // one it needs, or opens its own.
  try {
    early.storage = new Promise(function(resolve) {
      // As the game's runtime lays it out (its IDBFS, version 21): one store
      // of files by path, with an index of their times.
      var req = indexedDB.open('/data', 21);
      req.onupgradeneeded = function() {
        var db = req.result;
        var files = db.objectStoreNames.contains('FILE_DATA') ?
            req.transaction.objectStore('FILE_DATA') :
            db.createObjectStore('FILE_DATA');
        if (!files.indexNames.contains('timestamp')) {
          files.createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      req.onsuccess = function() {
        var db = req.result;
        db.onversionchange = function() {
          db.close();
        };
        resolve(db);
      };
      req.onerror = function(e) {
        e.preventDefault();
        resolve(null);
      };
    });
  } catch (e) {
    early.storage = null;
  }
})();
