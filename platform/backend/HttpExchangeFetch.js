// The JavaScript side of the browser build's HTTP requests (HttpExchangeFetch.cpp).
// Failures are worded as the desktop's libcurl words them, so a play reports the same lines in
// both builds.
mergeInto(LibraryManager.library, {
  $BBHttp: {
    maxAnswerBytes: 8 * 1024 * 1024,
    failures: {
      network: ['network', "Cannot reach the ranking server (Couldn't connect to server)."],
      resolve: ['network', "Cannot reach the ranking server (Couldn't resolve host name)."],
      receive: ['network', 'Cannot reach the ranking server (Failure when receiving data from the peer).'],
      timeout: ['timeout', 'The ranking server did not answer in time (Timeout was reached).'],
      tooLarge: ['bad_response', 'The ranking server sent an answer far larger than any it should.'],
      weird: ['bad_response', 'The ranking server sent an answer this game does not understand (Weird server reply).'],
    },

    // Hands the answer to the game: copies it into the module's memory for the call.
    answer: function(id, status, bytes, failure) {
      var n = bytes ? bytes.length : 0;
      var body = _malloc(n + 1);
      if (n) HEAPU8.set(bytes, body);
      var code = failure ? allocateUTF8(failure[0]) : 0;
      var message = failure ? allocateUTF8(failure[1]) : 0;
      try {
        Module['_bb_http_answer'](id, status, body, n, code, message);
      } finally {
        _free(body);
        if (code) _free(code);
        if (message) _free(message);
      }
    },

    // In a browser: fetch, answered from the event loop.
    browserSend: function(id, req) {
      var controller = typeof AbortController == 'function' ? new AbortController() : null;
      var timedOut = false;
      var timer = setTimeout(function() {
        timedOut = true;
        if (controller) controller.abort();
      }, req.totalMs);
      var done = false;
      function finish(status, bytes, failure) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        BBHttp.answer(id, status, bytes, failure);
      }
      fetch(req.url, {
        method: req.method,
        headers: req.headers,
        body: req.body,
        credentials: 'same-origin',
        cache: 'no-store',
        signal: controller ? controller.signal : undefined,
      }).then(function(response) {
        var length = Number(response.headers.get('Content-Length'));
        if (length > BBHttp.maxAnswerBytes) {
          if (controller) controller.abort();
          finish(0, null, BBHttp.failures.tooLarge);
          return;
        }
        return response.arrayBuffer().then(function(buffer) {
          if (buffer.byteLength > BBHttp.maxAnswerBytes) finish(0, null, BBHttp.failures.tooLarge);
          else finish(response.status, new Uint8Array(buffer), null);
        });
      }).catch(function() {
        finish(0, null, timedOut ? BBHttp.failures.timeout : BBHttp.failures.network);
      });
    },

    // Under Node.js: the request runs on a worker thread while this thread waits for it
    // (Atomics.wait), so the answer is there when the call returns.
    node: null,
    nodeWorker: [
      "const { workerData } = require('worker_threads');",
      "const http = require('http'), https = require('https');",
      'const { port, signal, maxAnswerBytes } = workerData;',
      'function reply(message) { port.postMessage(message); Atomics.store(signal, 0, 1); Atomics.notify(signal, 0); }',
      "port.on('message', (req) => {",
      '  let replied = false;',
      '  const once = (m) => { if (!replied) { replied = true; clearTimeout(timer); reply(m); } };',
      "  const lib = req.url.startsWith('https:') ? https : http;",
      '  let request;',
      "  const timer = setTimeout(() => { once({ failure: 'timeout' }); if (request) request.destroy(); }, req.totalMs);",
      '  try {',
      '    request = lib.request(req.url, { method: req.method, headers: req.headers }, (res) => {',
      '      const chunks = []; let size = 0;',
      "      res.on('data', (c) => { size += c.length; if (size > maxAnswerBytes) { once({ failure: 'tooLarge' }); res.destroy(); } else chunks.push(c); });",
      "      res.on('end', () => once({ status: res.statusCode, body: Buffer.concat(chunks) }));",
      "      res.on('error', () => once({ failure: 'receive' }));",
      '    });',
      '  } catch (e) { once({ failure: "network" }); return; }',
      "  request.setTimeout(req.connectMs, () => { if (!request.socket || request.socket.connecting) { once({ failure: 'timeout' }); request.destroy(); } });",
      "  request.on('error', (e) => {",
      "    const code = e && e.code;",
      "    once({ failure: code === 'ENOTFOUND' || code === 'EAI_AGAIN' ? 'resolve' : code === 'ECONNREFUSED' || code === 'EHOSTUNREACH' || code === 'ENETUNREACH' ? 'network' : (code && code.startsWith('HPE_')) ? 'weird' : 'receive' });",
      '  });',
      '  if (req.body !== null) request.write(Buffer.from(req.body));',
      '  request.end();',
      '});',
    ].join('\n'),
    nodeSend: function(req) {
      if (!BBHttp.node) {
        var threads = require('worker_threads');
        var signal = new Int32Array(new SharedArrayBuffer(4));
        var channel = new threads.MessageChannel();
        var worker = new threads.Worker(BBHttp.nodeWorker, {
          eval: true,
          workerData: {port: channel.port2, signal: signal, maxAnswerBytes: BBHttp.maxAnswerBytes},
          transferList: [channel.port2],
        });
        // Neither keeps the process alive once the game has ended.
        worker.unref();
        if (channel.port1.unref) channel.port1.unref();
        BBHttp.node = {threads: threads, signal: signal, port: channel.port1};
      }
      var node = BBHttp.node;
      Atomics.store(node.signal, 0, 0);
      node.port.postMessage(req);
      Atomics.wait(node.signal, 0, 0, req.totalMs + 5000);
      var got = node.threads.receiveMessageOnPort(node.port);
      return got ? got.message : {failure: 'timeout'};
    },
  },

  bb_http_send__deps: ['$BBHttp', 'malloc', 'free'],
  bb_http_send: function(id, method, url, body, bodyLength, hasBody, headersJson, connectMs, totalMs) {
    var req = {
      method: UTF8ToString(method),
      url: UTF8ToString(url),
      body: hasBody ? HEAPU8.slice(body, body + bodyLength) : null,
      headers: JSON.parse(UTF8ToString(headersJson)),
      connectMs: connectMs,
      totalMs: totalMs,
    };
    if (ENVIRONMENT_IS_NODE) {
      var got = BBHttp.nodeSend(req);
      if (got.failure) BBHttp.answer(id, 0, null, BBHttp.failures[got.failure]);
      else BBHttp.answer(id, got.status, new Uint8Array(got.body), null);
      return;
    }
    BBHttp.browserSend(id, req);
  },
});
