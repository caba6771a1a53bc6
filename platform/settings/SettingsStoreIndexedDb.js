// The JavaScript side of the browser's stored settings (SettingsStoreIndexedDb.cpp): reads the
// whole store before the game starts, then stores each group of writes in one transaction.
mergeInto(LibraryManager.library, {
  $BBSettings: {
    name: 'blast-batter',
    application: 'blast-batter-settings',
    layout: 1,
    found: {status: 'absent'},
    db: null,
    // Writes wait here while the store is being set aside (a promise; made when first needed,
    // since this object is written into the module as text).
    ready: null,

    // Opens (creating a new store when there is none) and reads everything; `done` gets the
    // database or null.
    openStore: function(done) {
      var request;
      try {
        // No version asked: a store of any version opens, and its meta record says whose and
        // which layout it is (a newer game's is left alone, another program's set aside).
        request = indexedDB.open(BBSettings.name);
      } catch (e) {
        done(null, String(e && e.name || e));
        return;
      }
      request.onupgradeneeded = function(event) {
        var db = request.result;
        // A new store (version 0 before): ours, laid out fresh. An old one is read as it is.
        if (event.oldVersion === 0) {
          db.createObjectStore('settings');
          db.createObjectStore('meta').put({application: BBSettings.application, layout: BBSettings.layout}, 'layout');
        }
      };
      request.onsuccess = function() { done(request.result, null); };
      request.onerror = function() {
        var e = request.error;
        done(null, e ? e.name + (e.message ? ': ' + e.message : '') : 'refused');
      };
      request.onblocked = function() { done(null, 'another tab of the game holds an old version of the store'); };
    },

    readAll: function(db, done) {
      var found = {status: 'ok', database: BBSettings.name, stores: Array.prototype.slice.call(db.objectStoreNames).sort(),
                   meta: null, records: []};
      if (found.stores.join() !== 'meta,settings') {
        done(found);
        return;
      }
      try {
        var tx = db.transaction(['meta', 'settings'], 'readonly');
        tx.objectStore('meta').get('layout').onsuccess = function(e) { found.meta = e.target.result || null; };
        var settings = tx.objectStore('settings');
        var keys = settings.getAllKeys(), values = settings.getAll();
        tx.oncomplete = function() {
          for (var i = 0; i < keys.result.length; i++) found.records.push([keys.result[i], values.result[i]]);
          done(found);
        };
        tx.onerror = tx.onabort = function() {
          found.meta = null;
          done(found);
        };
      } catch (e) {
        done(found);
      }
    },

    // The name a damaged store is moved to: the first "<name>.damaged-<n>" not taken.
    asideName: function(done) {
      var base = BBSettings.name + '.damaged-';
      if (!indexedDB.databases) {
        done(base + Date.now());
        return;
      }
      indexedDB.databases().then(function(list) {
        var taken = {};
        list.forEach(function(d) { taken[d.name] = true; });
        var n = 1;
        while (taken[base + n]) n++;
        done(base + n);
      }, function() { done(base + Date.now()); });
    },

    preload: function() {
      if (typeof indexedDB == 'undefined' || ENVIRONMENT_IS_NODE) return;  // memory only, quietly
      addRunDependency('bb-settings');
      var finished = false;
      function finish(found) {
        if (finished) return;
        finished = true;
        BBSettings.found = found;
        removeRunDependency('bb-settings');
      }
      // A browser that never answers (seen with storage switched off in some) must not keep
      // the game from starting.
      setTimeout(function() { finish({status: 'refused', reason: 'the browser did not open its storage in time'}); }, 8000);
      BBSettings.openStore(function(db, why) {
        if (!db) {
          finish({status: 'refused', reason: why});
          return;
        }
        BBSettings.db = db;
        db.onversionchange = function() { db.close(); };
        BBSettings.readAll(db, function(found) {
          BBSettings.asideName(function(aside) {
            found.asideName = aside;
            finish(found);
          });
        });
      });
    },

    // Copies every object store of the damaged database into `aside`, deletes it and opens a
    // new one. Writes made meanwhile wait for it.
    setAside: function(aside) {
      var old = BBSettings.db;
      BBSettings.db = null;
      BBSettings.ready = new Promise(function(resolve) {
        var names = old ? Array.prototype.slice.call(old.objectStoreNames) : [];
        var contents = {};
        function readStores(i, then) {
          if (i === names.length) return then();
          var store = old.transaction(names[i], 'readonly').objectStore(names[i]);
          var keys = store.getAllKeys(), values = store.getAll();
          keys.transaction.oncomplete = function() {
            contents[names[i]] = {keys: keys.result, values: values.result};
            readStores(i + 1, then);
          };
          keys.transaction.onerror = function() { readStores(i + 1, then); };
        }
        function writeAside(then) {
          var request = indexedDB.open(aside, 1);
          request.onupgradeneeded = function() {
            names.forEach(function(n) { request.result.createObjectStore(n); });
          };
          request.onsuccess = function() {
            var db = request.result;
            if (!names.length) { db.close(); return then(); }
            var tx = db.transaction(names, 'readwrite');
            names.forEach(function(n) {
              var c = contents[n];
              if (!c) return;
              for (var i = 0; i < c.keys.length; i++) tx.objectStore(n).put(c.values[i], c.keys[i]);
            });
            tx.oncomplete = tx.onerror = tx.onabort = function() { db.close(); then(); };
          };
          request.onerror = function() { then(); };
        }
        function startOver() {
          if (old) old.close();
          var del = indexedDB.deleteDatabase(BBSettings.name);
          del.onsuccess = del.onerror = del.onblocked = function() {
            BBSettings.openStore(function(db) {
              BBSettings.db = db;
              if (db) db.onversionchange = function() { db.close(); };
              resolve();
            });
          };
        }
        if (old) readStores(0, function() { writeAside(startOver); });
        else startOver();
      });
    },

    put: function(request) {
      (BBSettings.ready || Promise.resolve()).then(function() {
        var db = BBSettings.db;
        var fail = function(why) {
          var keys = allocateUTF8(request.keys), reason = allocateUTF8(why);
          Module['_bb_settings_failed'](keys, request.count, reason);
          _free(keys);
          _free(reason);
        };
        if (!db) return fail('the browser closed the settings store');
        try {
          // strict: the browser has the group on disk before it reports it stored.
          var tx = db.transaction('settings', 'readwrite', {durability: 'strict'});
          var store = tx.objectStore('settings');
          request.rows.forEach(function(row) { store.put(row[1], row[0]); });
          tx.onabort = function() {
            var e = tx.error;
            fail(e ? e.name + (e.message ? ': ' + e.message : '') : 'the transaction was aborted');
          };
        } catch (e) {
          fail(String(e && e.name || e));
        }
      });
    },
  },
  $BBSettings__postset: 'addOnPreRun(function() { BBSettings.preload(); });',

  bb_settings_loaded__deps: ['$BBSettings', 'malloc'],
  bb_settings_loaded: function() {
    return allocateUTF8(JSON.stringify(BBSettings.found));
  },
  bb_settings_put__deps: ['$BBSettings', 'free'],
  bb_settings_put: function(group) {
    // Nothing thrown here may reach the game's frame: a failure is reported as a failed write.
    try {
      BBSettings.put(JSON.parse(UTF8ToString(group)));
    } catch (e) {
      err('settings: the browser store failed: ' + e);
    }
  },
  bb_settings_set_aside__deps: ['$BBSettings'],
  bb_settings_set_aside: function(aside) {
    try {
      BBSettings.setAside(UTF8ToString(aside));
    } catch (e) {
      err('settings: the damaged store could not be set aside: ' + e);
    }
  },
  bb_settings_notice: function(kind) {
    var k = UTF8ToString(kind);
    if (Module['onSettingsNotice']) Module['onSettingsNotice'](k);
  },
});
