// The page's side of the game (docs/web.md): checks that the browser can run it, downloads the
// module and the font with a progress bar, starts the module, and looks after what the browser
// wants of a page: the first gesture unlocks the sound, a stand-in field brings up a phone's
// keyboard, a fullscreen button, and messages about stored settings.
(function () {
  'use strict';
  var assets = window.BB_ASSETS;
  var $ = function (id) { return document.getElementById(id); };

  function show(id) {
    ['loading', 'unsupported', 'failed', 'ended'].forEach(function (s) { $(s).hidden = s !== id; });
  }

  // What this browser lacks of what the game needs, in both languages.
  function missing() {
    var lacks = [];
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      lacks.push(['WebAssembly に対応していません', 'WebAssembly is not supported']);
    var gl = null;
    try {
      gl = document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      gl = null;
    }
    if (!gl)
      lacks.push(['WebGL 2 が使えません（ハードウェアアクセラレーションが無効かもしれません）',
                  'WebGL 2 is not available (hardware acceleration may be switched off)']);
    if (typeof fetch !== 'function' || typeof Promise !== 'function')
      lacks.push(['fetch に対応していません', 'fetch is not supported']);
    return lacks;
  }

  function fail(why) {
    show('failed');
    $('failed').querySelector('.why').textContent = why || '';
  }

  // ---- downloads with progress ----
  var total = 0, received = {};
  ['glue', 'wasm', 'font'].forEach(function (k) { total += assets[k].bytes; });
  function progress(key, bytes) {
    received[key] = bytes;
    var got = 0;
    for (var k in received) got += received[k];
    var p = Math.min(100, Math.floor((got / total) * 100));
    document.querySelector('#loading .fill').style.width = p + '%';
    document.querySelector('#loading .percent').textContent = p + '%';
    document.querySelector('#loading .bar').setAttribute('aria-valuenow', String(p));
    document.querySelector('#loading .detail').textContent =
      (got / 1048576).toFixed(1) + ' / ' + (total / 1048576).toFixed(1) + ' MB';
  }

  // The file's bytes; counts them as they arrive (the server may send them compressed, the
  // count is of what arrives after decoding, which is what the sizes above are).
  function download(key) {
    var asset = assets[key];
    return fetch(asset.url, {credentials: 'same-origin'}).then(function (response) {
      if (!response.ok) throw new Error(asset.url + ': HTTP ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { progress(key, asset.bytes); return new Uint8Array(b); });
      }
      var reader = response.body.getReader(), chunks = [], size = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(size), at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            progress(key, asset.bytes);
            return out;
          }
          chunks.push(r.value);
          size += r.value.length;
          progress(key, Math.min(size, asset.bytes));
          return pump();
        });
      }
      return pump();
    });
  }

  // ---- the first gesture unlocks the sound ----
  var gestures = ['pointerup', 'touchend', 'mouseup', 'keydown', 'click'];
  function unlockAudio() {
    var sdl = window.BB_MODULE && window.BB_MODULE.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state !== 'suspended')
      gestures.forEach(function (g) { document.removeEventListener(g, unlockAudio, true); });
  }
  gestures.forEach(function (g) { document.addEventListener(g, unlockAudio, true); });

  // ---- the page itself never scrolls, zooms or offers its menus ----
  ['gesturestart', 'gesturechange', 'contextmenu', 'dblclick', 'selectstart'].forEach(function (e) {
    document.addEventListener(e, function (ev) { ev.preventDefault(); }, {passive: false});
  });
  document.addEventListener('touchmove', function (ev) { ev.preventDefault(); }, {passive: false});

  // ---- fullscreen ----
  var root = document.documentElement;
  var canFullscreen = !!(root.requestFullscreen || root.webkitRequestFullscreen);
  function inFullscreen() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  function updateFullscreenButton() { $('fullscreen').hidden = !canFullscreen || inFullscreen(); }
  $('fullscreen').addEventListener('click', function () {
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    var done = request.call(root, {navigationUI: 'hide'});
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    };
    if (done && done.then) done.then(lock, function () {});
    else lock();
  });
  document.addEventListener('fullscreenchange', updateFullscreenButton);
  document.addEventListener('webkitfullscreenchange', updateFullscreenButton);

  // ---- messages about the stored settings, once each ----
  var notices = {
    refused: ['このブラウザーは保存を許可していないため、設定と記録はこのプレイの間だけ保たれます。',
              'This browser does not allow the game to store anything: settings and progress last for this visit only.'],
    damaged: ['保存データが壊れていたため別に保管し、初期設定で始めます。',
              'The stored data was damaged: it was set aside and the game starts with default settings.'],
    newer: ['新しい版のゲームの保存データがあります。そのデータには触れず、この回の設定はこのプレイの間だけ保たれます。',
            'The stored data is from a newer version of the game: it is left as it is, and settings last for this visit only.'],
    write: ['設定を保存できませんでした（空き容量が足りないかもしれません）。このプレイの間は保たれます。',
            'Settings could not be stored (the browser may be out of space); they last for this visit.'],
  };
  var noticed = {};
  function notice(kind) {
    var text = notices[kind];
    if (!text || noticed[kind]) return;
    noticed[kind] = true;
    var box = $('notice');
    box.querySelector('.text').textContent = text[0] + ' ' + text[1];
    box.hidden = false;
    clearTimeout(notice.timer);
    notice.timer = setTimeout(function () { box.hidden = true; }, 12000);
  }
  $('notice').querySelector('.close').addEventListener('click', function () { $('notice').hidden = true; });

  // ---- the stand-in text field for a phone's keyboard ----
  function keyboardField(Module) {
    var field = $('keyboard');
    // Typed text goes to the game as text input; Backspace and Enter as the keys they are.
    field.addEventListener('input', function (e) {
      var text = field.value;
      field.value = '';
      if (!text || e.isComposing) return;
      var bytes = lengthBytes(text) + 1, p = Module._malloc(bytes);
      Module.stringToUTF8(text, p, bytes);
      Module._bb_screen_keyboard_text(p);
      Module._free(p);
    });
    field.addEventListener('compositionend', function () { field.dispatchEvent(new Event('input')); });
    // Keys with a character come through the field's input above, not twice through the window.
    field.addEventListener('keypress', function (e) { e.stopPropagation(); });
    field.addEventListener('keydown', function (e) {
      if (e.key && e.key.length === 1) e.stopPropagation();
    });
    function lengthBytes(s) { return unescape(encodeURIComponent(s)).length; }
    return {
      show: function (on) {
        if (on) {
          field.value = '';
          field.focus({preventScroll: true});
        } else if (document.activeElement === field) {
          field.blur();
          $('canvas').focus({preventScroll: true});
        }
      },
    };
  }

  // The game's arguments. The page's address may add a few of the command line's, for
  // developers and benchmarks: ?scene=MainScene&autoplay&seed=7 (nothing else is taken).
  function gameArguments() {
    var args = ['--data-dir', '/data', '--backend', location.origin];
    var query = new URLSearchParams(location.search);
    var scene = query.get('scene');
    if (scene && /^[A-Za-z0-9]+$/.test(scene)) args.push('--scene', scene);
    var seed = query.get('seed');
    if (seed && /^[0-9]{1,10}$/.test(seed)) args.push('--seed', seed);
    if (query.has('autoplay')) args.push('--autoplay');
    return args;
  }

  // ---- start ----
  var lacks = missing();
  if (lacks.length) {
    var list = document.querySelector('#unsupported .missing');
    lacks.forEach(function (l) {
      var li = document.createElement('li');
      li.textContent = l[0] + ' / ' + l[1];
      list.appendChild(li);
    });
    show('unsupported');
    return;
  }
  show('loading');
  progress('glue', 0);

  var errors = [];
  Promise.all([download('glue'), download('wasm'), download('font')]).then(function (files) {
    var glue = files[0], wasm = files[1], font = files[2];
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([glue], {type: 'text/javascript'}));
      script.onload = function () { resolve({wasm: wasm, font: font}); };
      script.onerror = function () { reject(new Error('the game module did not load')); };
      document.body.appendChild(script);
    });
  }).then(function (got) {
    var keyboard = null;
    var Module = {
      canvas: $('canvas'),
      arguments: gameArguments(),
      thisProgram: 'blast-batter',
      wasmBinary: got.wasm,
      print: function (t) { console.log(t); },
      printErr: function (t) { console.warn(t); errors.push(t); if (errors.length > 20) errors.shift(); },
      onSettingsNotice: notice,
      onGameEnded: function () { show('ended'); $('fullscreen').hidden = true; },
      onAbort: function (what) { fail(String(what)); },
      // The whole font, asked for when a text has a character the game's own font lacks (a
      // player's name); the text is drawn again once it is there.
      loadFallbackFont: function () {
        if (Module.fallbackRequested) return;
        Module.fallbackRequested = true;
        download('fullFont').then(function (bytes) {
          Module.FS.writeFile('/fonts/full.ttf', bytes);
        }, function (e) { console.warn('the full font did not load: ' + e.message); });
      },
      screenKeyboard: function (on) { if (keyboard) keyboard.show(on); },
      preRun: [function (M) {
        var FS = M.FS;
        M.ENV.SDL_VIDEODRIVER = 'emscripten';
        FS.mkdir('/fonts');
        FS.writeFile('/fonts/game.ttf', got.font);
        // The backend identity (the device's token for its ranking records) lives in IndexedDB.
        FS.mkdir('/data');
        FS.mount(M.IDBFS, {}, '/data');
        M.addRunDependency('bb-data');
        FS.syncfs(true, function () { M.removeRunDependency('bb-data'); });
        var syncing = null;
        var sync = function (path) {
          if (path.indexOf('/data/') !== 0 || syncing) return;
          syncing = setTimeout(function () { syncing = null; FS.syncfs(false, function () {}); }, 50);
        };
        // A file written (the client writes a new identity and renames it into place) or
        // removed there goes to IndexedDB at once.
        var rename = FS.rename, close = FS.close, unlink = FS.unlink;
        FS.rename = function (from, to) { var r = rename.apply(FS, arguments); sync(to); return r; };
        FS.close = function (stream) { var path = stream && stream.path; var r = close.apply(FS, arguments); if (path) sync(path); return r; };
        FS.unlink = function (path) { var r = unlink.apply(FS, arguments); sync(path); return r; };
      }],
      onRuntimeInitialized: function () {
        keyboard = keyboardField(Module);
        // What tests and developers may ask the running game (app/BrowserLoop.cpp): its run
        // report, its scene and time, and where a control is on the page.
        var text = function (p) { var t = Module.UTF8ToString(p); Module._free(p); return t; };
        Module.bbReport = function () { var t = text(Module._bb_report()); return t ? JSON.parse(t) : null; };
        Module.bbState = function () { return JSON.parse(text(Module._bb_state())); };
        Module.bbControlRect = function (path) {
          var bytes = path.length * 4 + 1, p = Module._malloc(bytes);
          Module.stringToUTF8(path, p, bytes);
          var t = text(Module._bb_control_rect(p));
          Module._free(p);
          if (!t) return null;
          var n = t.split(' ').map(Number), c = $('canvas').getBoundingClientRect();
          return {x: c.left + n[0], y: c.top + n[1], width: n[2], height: n[3]};
        };
      },
      postRun: [function () {
        // main has returned: the game runs from the browser's animation frames, or did not
        // start and said why (an unknown ?scene=, a canvas that could not be opened).
        requestAnimationFrame(function () {
          if (!Module.bbState || !Module.bbState().scene) {
            fail(errors.join('\n') || 'the game stopped before its first frame');
            return;
          }
          $('loading').hidden = true;
          updateFullscreenButton();
          $('canvas').focus({preventScroll: true});
        });
      }],
    };
    window.BB_MODULE = Module;
    return window.createBlastBatter(Module);
  }).catch(function (e) {
    fail((e && e.message ? e.message : String(e)) + (errors.length ? '\n' + errors.join('\n') : ''));
  });

  document.querySelectorAll('.reload').forEach(function (b) {
    b.addEventListener('click', function () { location.reload(); });
  });
})();
