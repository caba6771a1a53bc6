// The browser game played as a phone's player plays it: Debian's Chromium (WebGL 2 drawn by
// SwiftShader) through playwright-core, at 390 x 844 CSS pixels with touch, against a real
// blast-batter-server that serves the game at /play/ (--web-root) and keeps the ranking.
// Taps through the title, the home screen's name panel (typed through the page's stand-in for
// a phone's keyboard), the first play of stage 1 played by taps and a drag of the power slider,
// its result, the server's ranking page and the game's ranking screen; reloads and finds the
// stored settings kept; hides the tab and finds the game waiting. Screenshots go to the
// directory given (the README's and docs/web.md's pictures come from there).
//
// Usage: node play_browser_test.mjs <blast-batter-server> <dist folder> [screenshot directory]
import { mkdtempSync, rmSync, existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';

import { findBrowser } from '../support/browser.mjs';
import { startServer } from '../support/server.mjs';

const [serverBinary, dist, shots] = process.argv.slice(2);
if (!serverBinary || !dist) {
  console.error('usage: node play_browser_test.mjs <blast-batter-server> <dist folder> [screenshot directory]');
  process.exit(2);
}
if (!existsSync(join(dist, 'index.html'))) {
  console.error(`no browser build in ${dist}: build it with scripts/web.sh`);
  process.exit(1);
}
const { playwright, chromiumPath } = findBrowser();
if (shots) mkdirSync(shots, { recursive: true });

const dir = mkdtempSync(join(tmpdir(), 'bb-play-'));
const { url: base, stop: stopServer } = await startServer(serverBinary,
  ['--db', join(dir, 'db.sqlite'), '--threads', '2', '--rate-limit', '0', '--web-root', dist], { stdout: 'pipe' });

const results = { passed: 0, failed: 0 };
async function check(name, fn) {
  try {
    await fn();
    results.passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    results.failed++;
    console.log(`not ok - ${name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
    // Where the game stood, and what it showed, for whoever reads the failure.
    try {
      console.log(`# the game's state: ${JSON.stringify(await game.state())}`);
      await shot('failed.png');
    } catch {
      // the page itself is gone
    }
    e.reported = true;
    throw e;  // every step stands on the one before
  }
}

let browser;
let page;
const consoleLines = [];
const game = {
  state: () => page.evaluate(() => window.BB_MODULE && window.BB_MODULE.bbState ? window.BB_MODULE.bbState() : null),
  report: () => page.evaluate(() => window.BB_MODULE.bbReport()),
  rect: (path) => page.evaluate((p) => window.BB_MODULE.bbControlRect(p), path),
};
// Waits until `test` answers. The limit counts the game's time, not the clock's: on a busy
// machine SwiftShader draws slowly and the game's clock runs slowly with it (never differently),
// so a wait fails only when the game has gone on for `limitMs` without it, when the game has not
// ticked for two minutes, or after twenty minutes whatever the game does. (Before the game runs,
// and across a reload, the clock's time counts.)
async function gameClock() {
  try {
    const s = await game.state();
    return s && typeof s.seconds === 'number' ? s : null;
  } catch {
    return null;  // the page is between documents
  }
}
async function waitFor(what, test, limitMs) {
  const wallStart = Date.now();
  const start = await gameClock();
  let lastFrames = start ? start.frames : -1, lastTick = wallStart, last;
  for (;;) {
    last = await test();
    if (last) return last;
    const now = Date.now(), s = await gameClock();
    if (!s || s.frames !== lastFrames) {
      lastFrames = s ? s.frames : -1;
      lastTick = now;
    }
    const elapsed = start && s && s.seconds >= start.seconds ? (s.seconds - start.seconds) * 1000 : now - wallStart;
    const why = elapsed > limitMs ? `not within ${limitMs / 1000} s of game time`
      : s && now - lastTick > 120000 ? 'the game stopped ticking for two minutes'
        : now - wallStart > 20 * 60000 ? 'not within twenty minutes' : '';
    if (why) throw new Error(`${what}: ${why} (last: ${JSON.stringify(last)})`);
    await page.waitForTimeout(100);
  }
}
const waitScene = (name, timeoutMs) =>
  waitFor(`scene ${name}`, async () => { const s = await game.state(); return s && s.scene === name ? s : null; }, timeoutMs);
const waitControl = (path, timeoutMs) => waitFor(`control ${path}`, () => game.rect(path), timeoutMs);
// Waits for `seconds` of game time (not of the clock: SwiftShader draws slowly, the game waits).
async function waitGameSeconds(seconds) {
  const start = (await game.state()).seconds;
  await waitFor(`${seconds} s of game time`, async () => (await game.state()).seconds >= start + seconds, (seconds + 5) * 1000);
}
async function tapControl(path) {
  const r = await waitControl(path, 120000);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}
let cdp;
// A finger's drag from one point to another, through the browser's own touch events.
async function drag(from, to, steps = 8) {
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await page.waitForTimeout(30);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function shot(name) {
  if (shots) await page.screenshot({ path: join(shots, name) });
}

try {
  browser = await playwright.chromium.launch({
    executablePath: chromiumPath,
    // WebGL 2 without a GPU: SwiftShader, which Chromium keeps behind these switches.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  page = await context.newPage();
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  cdp = await context.newCDPSession(page);

  let opened;
  await check('this Chromium draws WebGL 2 (SwiftShader)', async () => {
    await page.setContent('<canvas id="c"></canvas>');
    const gl = await page.evaluate(() => {
      const g = document.getElementById('c').getContext('webgl2');
      return g ? `${g.getParameter(g.VERSION)} / ${g.getParameter(g.RENDERER)}` : null;
    });
    assert.ok(gl, `no WebGL 2 in this Chromium; the page's words:\n${consoleLines.join('\n')}`);
    console.log(`# ${gl}`);
  });

  await check('/play/ shows the loading screen, then the logo and the title', async () => {
    opened = Date.now();
    await page.goto(base + '/play/');
    assert.equal(await page.title(), 'Blast Batter');
    try {
      await page.waitForSelector('#loading', { state: 'visible' });
    } catch (e) {
      // Which of the page's other screens shows instead, and what it says.
      const shown = await page.evaluate(() => ['unsupported', 'failed', 'ended']
        .filter((id) => !document.getElementById(id).hidden)
        .map((id) => `${id}: ${document.getElementById(id).innerText.replace(/\s+/g, ' ')}`));
      throw new Error(`the loading screen never showed; shown: ${shown.join(' | ') || 'nothing'}`);
    }
    await waitScene('TitleScene', 300000);
    console.log(`# the title after ${((Date.now() - opened) / 1000).toFixed(1)} s`);
    assert.equal(await page.isHidden('#loading'), true, 'the loading screen is gone');
    await waitGameSeconds(1.5);
    await shot('web-title.png');
  });

  await check('the web app manifest names the game, portrait, with its icons', async () => {
    const href = await page.getAttribute('link[rel=manifest]', 'href');
    const manifest = await (await fetch(`${base}/play/${href}`)).json();
    assert.equal(manifest.name, 'Blast Batter');
    assert.equal(manifest.orientation, 'portrait');
    for (const icon of manifest.icons) {
      const r = await fetch(`${base}/play/${icon.src}`);
      assert.equal(r.headers.get('content-type'), 'image/png');
      const png = Buffer.from(await r.arrayBuffer());
      const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
      assert.equal(`${w}x${h}`, icon.sizes, icon.src);
    }
  });

  await check('the canvas fills the screen, sharp, and the page neither scrolls nor zooms', async () => {
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, dpr: devicePixelRatio };
    });
    assert.deepEqual([box.cw, box.ch], [390, 844]);
    assert.deepEqual([box.w, box.h], [390 * box.dpr, 844 * box.dpr], 'drawn at the device pixel ratio');
    assert.match(await page.getAttribute('meta[name=viewport]', 'content'), /user-scalable=no/);
    await drag({ x: 200, y: 700 }, { x: 200, y: 100 });
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, document.documentElement.scrollTop]), [0, 0, 0]);
    assert.equal(await page.evaluate(() => String(getSelection())), '');
  });

  await check('a tap on the title opens the home screen, and the first tap unlocks the sound', async () => {
    await page.touchscreen.tap(195, 500);
    await waitScene('StartingScene', 120000);
    const audio = await page.evaluate(() => {
      const s = window.BB_MODULE.SDL2;
      return s && s.audioContext ? s.audioContext.state : 'none';
    });
    assert.equal(audio, 'running');
  });

  let name;
  await check('the name panel takes a name typed on the phone\'s keyboard', async () => {
    // A tap on the field starts its edit, and the page's stand-in takes the focus; a tap that
    // came while the panel was still opening is tapped again.
    await waitFor('the stand-in keyboard field focused', async () => {
      if (await page.evaluate(() => document.activeElement.id === 'keyboard')) return true;
      await tapControl('Canvas/Panel/Panel/InputField');
      await waitGameSeconds(0.5);
      return false;
    }, 120000);
    await page.keyboard.type('Aoi', { delay: 60 });
    await waitGameSeconds(0.3);
    await tapControl('Canvas/Panel/Panel/DecideButton');
    await waitScene('ProfileScene', 120000);
    name = (await game.report()).settings.name;
    assert.match(name, /^Aoi\(ID:[0-9a-z]{6}\)$/);
  });

  let point;
  await check('the profile\'s PLAY starts stage 1, played by taps to its result', async () => {
    await tapControl('Canvas/Button2');
    await waitScene('MainScene', 120000);
    let balls = 0;
    for (; balls < 5; balls++) {
      const go = await waitFor('GO', async () => {
        const s = await game.state();
        if (s.scene !== 'MainScene') return 'left';
        return (await game.rect('Canvas/GoButton')) || null;
      }, 180000);
      if (go === 'left') break;
      console.log(`# ball ${balls + 1} at ${(await game.state()).seconds.toFixed(1)} s of game time`);
      if (balls === 0) await shot('web-stage1.png');
      // The power slider to its top step, by a drag of its knob.
      const slider = await game.rect('Canvas/Slider');
      await drag({ x: slider.x + slider.width / 2, y: slider.y + slider.height * 0.9 },
        { x: slider.x + slider.width / 2, y: slider.y - 10 });
      const before = (await game.state()).seconds;
      await page.touchscreen.tap(go.x + go.width / 2, go.y + go.height / 2);
      // The ball leaves 2.2 s after the pitch is asked for; a swing 2.5 s into its flight
      // meets it in the sweet spot (docs/newcomer-walkthrough.txt swings 4.72 s after GO).
      const swing = await waitControl('Canvas/SwingButton', 120000);
      await waitFor('the moment to swing', async () => (await game.state()).seconds >= before + 4.68, 120000);
      await page.touchscreen.tap(swing.x + swing.width / 2, swing.y + swing.height / 2);
      // A hit: the ball camera takes over and the controls go until the next ball. A miss (the
      // timing is the browser's, polled) leaves them; the next GO is the next ball either way.
      const swungAt = (await game.state()).seconds;
      await waitFor('the hit or the miss', async () =>
        !(await game.rect('Canvas/GoButton')) || (await game.state()).seconds > swungAt + 6, 240000);
    }
    await waitScene('ResultScene', 240000);
    await waitGameSeconds(9);
    await shot('web-result.png');
    const report = await game.report();
    point = report.statics.GameManager.point;
    assert.ok(point > 0, `the play scored ${point}`);
    assert.ok(report.statics.GameManager.highDistance > 0);
    console.log(`# ${balls} balls played by taps, ${point} points`);
  });

  await check('the score is on the server\'s ranking page', async () => {
    const ranked = await waitFor('the record on the server', async () => {
      const r = await (await fetch(`${base}/api/v1/classes/Ranking?order=-Score`)).json();
      return r.results.find((rec) => rec.fields.Name === name) || null;
    }, 60000);
    assert.equal(ranked.fields.Score, point);
    const other = await browser.newPage();
    await other.goto(base + '/?stage=1');
    const rows = await other.$$eval('#ranking tr.row', (trs) => trs.map((tr) => [
      tr.querySelector('.name').textContent, tr.querySelector('.tag').textContent, tr.querySelector('.score').textContent]));
    await other.close();
    assert.deepEqual(rows.find((r) => r[0] === 'Aoi'), ['Aoi', name.slice(3), String(point)]);
  });

  await check('home, then the game\'s own ranking screen shows the row', async () => {
    // After the very first play the result offers HOME alone (its second button).
    await tapControl('Canvas/TitleButton2');
    await waitScene('StartingScene', 120000);
    await waitGameSeconds(2);
    await shot('web-home.png');
    await tapControl('Canvas/RankingButton');
    await waitScene('RankingScene', 120000);
    await waitFor('the row of Aoi', async () =>
      Object.entries((await game.report()).labels).some(([k, t]) => /Panel1\/Text2$/.test(k) && t.trim() === 'Aoi'), 120000);
    await waitGameSeconds(1);
    await shot('web-ranking.png');
  });

  await check('a hidden tab waits, and goes on when it is shown again', async () => {
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const a = await game.state();
    await page.waitForTimeout(1500);
    const b = await game.state();
    assert.equal(b.hidden, true);
    assert.equal(b.frames, a.frames, 'no tick while hidden');
    await setHidden(false);
    await waitFor('ticks again', async () => (await game.state()).frames > b.frames + 10, 60000);
  });

  await check('after a reload the stored settings are all still there', async () => {
    const before = (await game.report()).settings;
    assert.equal(before.name, name);
    assert.equal(before.firstplay, 0);
    assert.equal(before.highscore, point);
    await page.reload();
    await waitScene('TitleScene', 300000);
    const after = (await game.report()).settings;
    assert.deepEqual(after, before);
    // The device's backend identity (the token that owns its ranking records) was kept too.
    const kept = await page.evaluate(() => new Promise((resolve) => {
      const r = indexedDB.open('/data');
      r.onsuccess = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { resolve([]); return; }
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => resolve(keys.result.map(String));
      };
      r.onerror = () => resolve([]);
    }));
    assert.ok(kept.some((k) => /^\/data\/backend-identity-[0-9a-f]{16}\.json$/.test(k)), JSON.stringify(kept));
  });

  // The stored settings' bad cases, each in a browser profile of its own.
  async function freshPage(init) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    if (init) await context.addInitScript(init);
    page = await context.newPage();
    return context;
  }
  // Puts a database into the origin's IndexedDB before the game's page opens (from the server's
  // own 404 page under /play/, which is the same origin).
  async function seedDatabase(name, stores) {
    await page.goto(base + '/play/no-such-file');
    await page.evaluate(({ name, stores }) => new Promise((resolve, reject) => {
      const r = indexedDB.open(name, 1);
      r.onupgradeneeded = () => Object.keys(stores).forEach((s) => r.result.createObjectStore(s));
      r.onsuccess = () => {
        const db = r.result, tx = db.transaction(Object.keys(stores), 'readwrite');
        for (const [s, rows] of Object.entries(stores)) for (const [k, v] of rows) tx.objectStore(s).put(v, k);
        tx.oncomplete = () => { db.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      r.onerror = () => reject(r.error);
    }), { name, stores });
  }
  const noticeText = () => page.evaluate(() => (document.getElementById('notice').hidden ? '' : document.querySelector('#notice .text').textContent));

  await check('a foreign store under the game\'s name is set aside with a message, and the game starts afresh', async () => {
    const context = await freshPage();
    await seedDatabase('blast-batter', { things: [['a', { hello: 'world' }]] });
    await page.goto(base + '/play/');
    await waitScene('TitleScene', 300000);
    assert.match(await noticeText(), /set aside/);
    assert.deepEqual((await game.report()).settings, {});
    const aside = await page.evaluate(() => new Promise((resolve) => {
      const r = indexedDB.open('blast-batter.damaged-1');
      r.onsuccess = () => {
        const db = r.result;
        if (!db.objectStoreNames.contains('things')) { resolve(null); return; }
        const g = db.transaction('things').objectStore('things').get('a');
        g.onsuccess = () => resolve(g.result);
      };
    }));
    assert.deepEqual(aside, { hello: 'world' }, 'the foreign data is kept aside as it was');
    await page.touchscreen.tap(195, 500);
    await waitScene('StartingScene', 120000);
    const ours = await page.evaluate(() => new Promise((resolve) => {
      const r = indexedDB.open('blast-batter');
      r.onsuccess = () => resolve(Array.from(r.result.objectStoreNames).sort());
    }));
    assert.deepEqual(ours, ['meta', 'settings']);
    await waitFor('the new player\'s keys stored', async () => (await game.report()).settings.stage1 === 0, 60000);
    await context.close();
  });

  await check('a store of a newer layout is left untouched, said once, and the game plays from defaults', async () => {
    const context = await freshPage();
    await seedDatabase('blast-batter', {
      meta: [['layout', { application: 'blast-batter-settings', layout: 9 }]],
      settings: [['highscore', { type: 'int', value: 99999 }]],
    });
    await page.goto(base + '/play/');
    await waitScene('TitleScene', 300000);
    assert.match(await noticeText(), /newer version/);
    assert.deepEqual((await game.report()).settings, {});
    await context.close();
  });

  await check('when the browser refuses storage the game says so and plays with its settings in memory', async () => {
    const context = await freshPage(() => {
      const refuse = () => { throw new DOMException('The user denied storage', 'SecurityError'); };
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => ({ open: refuse, deleteDatabase: refuse, databases: () => Promise.resolve([]) }) });
    });
    await page.goto(base + '/play/');
    await waitScene('TitleScene', 300000);
    assert.match(await noticeText(), /does not allow the game to store anything/);
    await page.touchscreen.tap(195, 500);
    await waitScene('StartingScene', 120000);
    await waitFor('the keys kept in memory', async () => (await game.report()).settings.stage1 === 0, 60000);
    await context.close();
  });
} catch (e) {
  // What the page said up to the failure.
  if (consoleLines.length) console.log(`# the page's last words:\n#   ${consoleLines.slice(-25).join('\n#   ')}`);
  if (!e.reported) {
    results.failed++;
    console.log(`not ok - the play stopped\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
  }
} finally {
  if (browser) await browser.close();
  await stopServer();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed === 0 && results.passed > 0 ? 0 : 1);
