// Runs inside the page's document, before anything else of the page has
// arrived (tools/web_pack.py writes it into index.html after the table of
// this version's files): asks for the game's code and the title's pictures
// and opens the saved files' database, so all three are under way while
// page.js and crossrace.js are still being fetched and compiled.
(function() {
  'use strict';
  var version = window.crossraceVersion || {};
  var early = window.crossraceEarly = {wasm: null, first: null, storage: null};

  function get(file) {
    var response = fetch(file, {credentials: 'same-origin'});
    // A failure is the game loader's to report, when it takes the answer.
    response.catch(function() {});
    return response;
  }
  if (version.files && version.files['crossrace.wasm']) early.wasm = get(version.files['crossrace.wasm']);
  if (version.packs) early.first = get(version.packs.groups[version.packs.first].file);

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
