// The ranking web page in Debian's headless Chromium, driven by playwright-core: starts the
// server on a free loopback port with a temp database, seeds records through the API, then
// checks rows, name/tag split, escaping, paging, the stage links, the pages for addresses that
// name nothing, the icon, the layout at a phone's width and a desk's, as a visitor sees them, and
// the player's own row when the game opens the page with the player's id; then the way to the
// browser game: /play/ before the game is built (the page that says how), and a small game page
// with a wasm module and its precompressed copies once it is, reached by the page's Play link and
// run by the browser as it takes them.
// Usage: node ranking_page_browser_test.mjs <blast-batter-server> [screenshot directory]
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { brotliCompressSync, gzipSync } from 'node:zlib';

import { findBrowser } from '../support/browser.mjs';
import { startServer } from '../support/server.mjs';

const [serverBinary, screenshots] = process.argv.slice(2);
if (!serverBinary) {
  console.error('usage: node ranking_page_browser_test.mjs <blast-batter-server> [screenshot directory]');
  process.exit(2);
}

const { playwright, chromiumPath } = findBrowser();

const dir = mkdtempSync(join(tmpdir(), 'bb-web-'));
// Not there yet: the game is "built" into it half way through.
const webRoot = join(dir, 'web');
const { url: base, stop: stopServer } = await startServer(serverBinary,
  ['--db', join(dir, 'db.sqlite'), '--threads', '2', '--rate-limit', '1000', '--rank-unverified', '--no-verifier',
    '--web-root', webRoot], { stdout: 'pipe' });

const results = { passed: 0, failed: 0 };
async function check(name, fn) {
  try {
    await fn();
    results.passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    results.failed++;
    console.log(`not ok - ${name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
  }
}

let browser;
try {
  const inst = await (await fetch(`${base}/api/installations`, { method: 'POST' })).json();
  const post = async (cls, fields) => {
    const r = await fetch(`${base}/api/classes/${cls}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Installation-Token': inst.installationToken },
      body: JSON.stringify(fields),
    });
    assert.equal(r.status, 201, await r.text());
  };
  // Stage 1: 45 players, scores 1000 - i; rank 2 carries markup in its name, rank 5 the longest
  // name there is (64 characters with its tag) in one word.
  const longName = 'Slugger' + 'W'.repeat(46);
  for (let i = 1; i <= 45; i++) {
    const name = i === 2 ? '<b onmouseover="window.pwned=1">Bold</b>(ID:evil01)'
      : i === 5 ? `${longName}(ID:long05)`
        : `Player${String(i).padStart(2, '0')}(ID:a${String(i).padStart(5, '0')})`;
    await post('Ranking', { Name: name, Score: 1000 - i });
  }
  // A name that only looks tagged in the middle keeps that part.
  await post('Ranking2', { Name: 'Ace(ID:fake00) real(ID:real00)', Score: 5 });
  await post('Ranking3', { Name: 'Desert Fox(ID:dz3333)', Score: 4242 });
  await post('Ranking3', { Name: 'untagged', Score: 10 });

  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  browser = await playwright.chromium.launch({ executablePath: chromiumPath, args: isRoot ? ['--no-sandbox'] : [] });
  const page = await browser.newPage({ viewport: { width: 720, height: 1280 } });
  const rows = () =>
    page.$$eval('#ranking tr.row', (trs) =>
      trs.map((tr) => ({
        rank: tr.querySelector('.rank').textContent,
        name: tr.querySelector('.name').textContent,
        tag: tr.querySelector('.tag').textContent,
        score: tr.querySelector('.score').textContent,
      })));

  await page.goto(base + '/');
  await check('page 1 of stage 1 shows ranks 1-20 with names split from their tags', async () => {
    const r = await rows();
    assert.equal(r.length, 20);
    assert.deepEqual(r[0], { rank: '1', name: 'Player01', tag: '(ID:a00001)', score: '999' });
    assert.deepEqual(r[4], { rank: '5', name: longName, tag: '(ID:long05)', score: '995' });
    assert.deepEqual(r[19], { rank: '20', name: 'Player20', tag: '(ID:a00020)', score: '980' });
    assert.equal(await page.textContent('nav#stages a[aria-current]'), 'CITY');
  });
  await check('the stages carry the names of the game', async () => {
    assert.deepEqual(await page.$$eval('nav#stages a', (as) => as.map((a) => a.textContent)),
      ['CITY', 'BAYAREA', 'DESERT', 'ZOMBIE', 'FREET', 'INVADER']);
    assert.match(await page.textContent('#heading'), /^CITY: ranks 1-20$/);
    assert.match(await page.title(), /CITY/);
  });
  await check('only a tag that ends the name is split off', async () => {
    await page.goto(base + '/?stage=2');
    assert.deepEqual((await rows())[0], { rank: '1', name: 'Ace(ID:fake00) real', tag: '(ID:real00)', score: '5' });
    await page.goto(base + '/');
  });
  await check('markup in a name is shown as text, never run', async () => {
    const r = await rows();
    assert.equal(r[1].name, '<b onmouseover="window.pwned=1">Bold</b>');
    assert.equal(r[1].tag, '(ID:evil01)');
    assert.equal(await page.$$eval('#ranking b', (bs) => bs.length), 0);
    await page.hover('#ranking tr.row:nth-child(2) .name');
    assert.equal(await page.evaluate(() => window.pwned), undefined);
  });
  await check('page 3 shows ranks 41-45 and nothing more', async () => {
    await page.click('nav#pages a:has-text("41-60")');
    const r = await rows();
    assert.deepEqual(r.map((x) => x.rank), ['41', '42', '43', '44', '45']);
    assert.equal(r[4].score, '955');
    assert.equal(await page.textContent('nav#pages a[aria-current]'), '41-60');
  });
  await check('no page links past the last filled page', async () => {
    const labels = () => page.$$eval('nav#pages a', (as) => as.map((a) => a.textContent));
    assert.deepEqual(await labels(), ['1-20', '21-40', '41-60']);
    // An empty page reached by its address says so, and links only to the filled ones.
    for (const p of [4, 5]) {
      const res = await page.goto(`${base}/?stage=1&page=${p}`);
      assert.equal(res.status(), 200);
      assert.equal((await rows()).length, 0);
      assert.ok(await page.isVisible('#empty'));
      assert.deepEqual(await labels(), ['1-20', '21-40', '41-60']);
    }
    await page.goto(base + '/?stage=4');
    assert.deepEqual(await labels(), ['1-20']);
    await page.goto(base + '/');
  });
  await check('addresses that name no stage or page get a clear page of their own', async () => {
    for (const [query, status, text] of [
      ['?stage=7', 404, 'There is no stage "7". The stages are 1 (CITY) to 6 (INVADER).'],
      ['?stage=0', 404, 'There is no stage "0"'],
      ['?stage=desert', 404, 'There is no stage "desert"'],
      ['?stage=2&page=6', 404, 'There is no page "6"'],
      ['?stage=1&sort=name', 400, 'only "stage", "page" and "id"'],
      ['?stage=1&id=NOTTAG', 400, 'six letters and digits'],
      ['?stage=1&stage=2', 400, 'more than once'],
    ]) {
      const res = await page.goto(base + '/' + query);
      assert.equal(res.status(), status, query);
      assert.match(res.headers()['content-type'], /^text\/html/);
      assert.ok((await page.textContent('#problem')).includes(text), `${query}: ${await page.textContent('#problem')}`);
      assert.equal(await page.$$eval('nav#stages a', (as) => as.length), 6, query);
    }
    await page.goto(base + '/');
  });
  await check('the site has an icon of its own that the browser can draw', async () => {
    assert.equal(await page.getAttribute('link[rel=icon]', 'href'), '/favicon.svg');
    const res = await fetch(base + '/favicon.svg');
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'image/svg+xml');
    const width = await page.evaluate(() => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img.naturalWidth);
      img.onerror = () => resolve(0);
      img.src = '/favicon.svg';
    }));
    assert.ok(width > 0, 'the icon did not load');
  });
  for (const [label, width] of [['small-phone', 390], ['phone', 540], ['desktop', 1280]]) {
    await check(`at ${label} width (${width} px) nothing runs off the side and long names wrap`, async () => {
      await page.setViewportSize({ width, height: 1100 });
      await page.goto(base + '/');
      const layout = await page.evaluate(() => {
        const name = document.querySelectorAll('#ranking tr.row td.name')[4];
        const plain = document.querySelectorAll('#ranking tr.row td.name')[0];
        const box = name.getBoundingClientRect();
        return {
          scroll: document.documentElement.scrollWidth,
          inner: window.innerWidth,
          tableRight: document.querySelector('#ranking').getBoundingClientRect().right,
          nameRight: box.right,
          nameHeight: box.height,
          plainHeight: plain.getBoundingClientRect().height,
          navRight: Math.max(...[...document.querySelectorAll('nav a')].map((a) => a.getBoundingClientRect().right)),
          play: (() => {
            const b = document.querySelector('a#play').getBoundingClientRect();
            return { left: b.left, right: b.right, top: b.top, bottom: b.bottom, height: b.height };
          })(),
          heading: document.querySelector('h1').getBoundingClientRect().toJSON(),
        };
      });
      // The way to the game: in the first screen, whole, big enough for a thumb, over nothing.
      assert.ok(layout.play.left >= 0 && layout.play.right <= layout.inner && layout.play.bottom < 300, JSON.stringify(layout.play));
      assert.ok(layout.play.height >= 32, `the Play link is ${layout.play.height} px high`);
      const h = layout.heading;
      const apart = layout.play.left >= h.right || layout.play.top >= h.bottom;
      assert.ok(apart, `the Play link runs over the heading: ${JSON.stringify(layout)}`);
      assert.ok(layout.scroll <= layout.inner, `the page is ${layout.scroll} px wide in ${layout.inner}`);
      assert.ok(layout.tableRight <= layout.inner && layout.nameRight <= layout.inner && layout.navRight <= layout.inner,
        JSON.stringify(layout));
      if (width <= 540) assert.ok(layout.nameHeight > 1.5 * layout.plainHeight, `the long name did not wrap: ${JSON.stringify(layout)}`);
      if (screenshots) await page.screenshot({ path: join(screenshots, `ranking-page-${label}.png`), fullPage: false });
    });
  }
  await check('the player the game opened the page for sees their row marked, and the links keep them', async () => {
    await page.setViewportSize({ width: 540, height: 1100 });
    await page.goto(base + '/?stage=1&id=a00007');
    const you = await page.$$eval('#ranking tr.you', (trs) => trs.map((tr) => [tr.querySelector('.rank').textContent,
      tr.querySelector('.tag').textContent, tr.getAttribute('aria-current'), getComputedStyle(tr.cells[0]).backgroundColor]));
    assert.deepEqual(you.map((y) => y.slice(0, 3)), [['7', '(ID:a00007)', 'true']]);
    assert.notEqual(you[0][3], 'rgba(0, 0, 0, 0)', 'the row is not set apart');
    assert.equal(await page.textContent('#ranking tr.you span.you'), 'あなた / You');
    assert.equal(await page.$$eval('#ranking tr.you', (trs) => trs.length), 1);
    if (screenshots) await page.screenshot({ path: join(screenshots, 'ranking-page-you.png'), fullPage: false });
    // On another page the mark is gone, and the page says where the player stands.
    await page.click('nav#pages a:has-text("21-40")');
    assert.match(page.url(), /[?&]id=a00007/);
    assert.equal(await page.$$eval('#ranking tr.you', (trs) => trs.length), 0);
    assert.match(await page.textContent('#you'), /^あなたは 7位 \/ You are #7: ranks 1-20$/);
    await page.click('#you a');
    assert.equal(await page.$$eval('#ranking tr.you', (trs) => trs.length), 1);
    await page.click('nav#stages a:has-text("BAYAREA")');
    assert.match(page.url(), /stage=2&page=1&id=a00007/);
    assert.equal(await page.$$eval('#you', (ps) => ps.length), 0, 'no best of theirs on this stage');
  });
  await page.setViewportSize({ width: 720, height: 1280 });
  await check('the stage links switch to that stage, page 1', async () => {
    await page.goto(base + '/?stage=1&page=2');
    await page.click('nav#stages a:has-text("DESERT")');
    const r = await rows();
    assert.deepEqual(r, [
      { rank: '1', name: 'Desert Fox', tag: '(ID:dz3333)', score: '4242' },
      { rank: '2', name: 'untagged', tag: '', score: '10' },
    ]);
    assert.equal(await page.textContent('nav#pages a[aria-current]'), '1-20');
    await page.click('nav#stages a:has-text("INVADER")');
    assert.equal((await rows()).length, 0);
  });
  await check('a new record shows up on the next load', async () => {
    await post('Ranking6', { Name: 'Late(ID:late00)', Score: 1 });
    await page.reload();
    assert.deepEqual((await rows()).map((x) => x.name), ['Late']);
  });
  await check('the ranking page links to the game: プレイする / Play', async () => {
    await page.goto(base + '/');
    assert.equal(await page.textContent('a#play'), 'プレイする / Play');
    assert.equal(await page.getAttribute('a#play', 'href'), '/play/');
    assert.ok(await page.isVisible('a#play'));
  });
  await check('before the game is built, /play/ says how to build it and the rest works', async () => {
    await page.setViewportSize({ width: 540, height: 960 });
    await page.goto(base + '/');
    const [res] = await Promise.all([page.waitForNavigation(), page.click('a#play')]);
    assert.equal(res.status(), 404);
    assert.equal(new URL(page.url()).pathname, '/play/');
    assert.match(await page.textContent('h1'), /The browser game is not here yet/);
    assert.ok((await page.textContent('body')).includes('scripts/web.sh'));
    const scroll = await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
    assert.ok(scroll, 'the page runs off the side');
    if (screenshots) await page.screenshot({ path: join(screenshots, 'play-not-built.png') });
    assert.equal((await fetch(base + '/api/health')).status, 200);
    await page.setViewportSize({ width: 720, height: 1280 });
  });
  // A module whose one function answers `n`: the plain file, its gzip and its brotli copy each
  // answer differently, so the page tells which one the browser got, and that it could unpack it.
  const wasm = (n) => Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00, 0x01,
    0x7f, 0x03, 0x02, 0x01, 0x00, 0x07, 0x07, 0x01, 0x03, 0x61, 0x6e, 0x73, 0x00, 0x00, 0x0a, 0x06, 0x01, 0x04, 0x00,
    0x41, n, 0x0b]);
  await check('once built, the Play link opens the game, whose wasm the browser takes as it accepts it', async () => {
    mkdirSync(webRoot);
    writeFileSync(join(webRoot, 'index.html'), '<!DOCTYPE html><html><head><meta charset="utf-8"><title>loading</title>'
      + '</head><body><script src="app.0123abcd.js"></script></body></html>');
    writeFileSync(join(webRoot, 'app.0123abcd.js'), "WebAssembly.instantiateStreaming(fetch('game.89abcdef.wasm')).then("
      + "({ instance }) => { document.title = 'answer ' + instance.exports.ans(); },"
      + " (e) => { document.title = 'failed ' + e; });");
    writeFileSync(join(webRoot, 'game.89abcdef.wasm'), wasm(42));
    writeFileSync(join(webRoot, 'game.89abcdef.wasm.gz'), gzipSync(wasm(43)));
    writeFileSync(join(webRoot, 'game.89abcdef.wasm.br'), brotliCompressSync(wasm(44)));
    await page.goto(base + '/');
    const [wasmResponse] = await Promise.all([
      page.waitForResponse((r) => r.url().endsWith('/play/game.89abcdef.wasm')),
      page.click('a#play'),
    ]);
    await page.waitForFunction(() => /^(answer|failed)/.test(document.title));
    assert.equal(new URL(page.url()).pathname, '/play/');
    const accepts = ((await wasmResponse.request().allHeaders())['accept-encoding'] || '').toLowerCase();
    const coding = /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : '';
    const headers = wasmResponse.headers();
    assert.equal(await page.title(), `answer ${{ br: 44, gzip: 43, '': 42 }[coding]}`, `accept-encoding: ${accepts}`);
    assert.equal(headers['content-encoding'] || '', coding);
    assert.equal(headers['content-type'], 'application/wasm');
    assert.equal(headers['cache-control'], 'public, max-age=31536000, immutable');
    console.log(`# the browser asked with "${accepts}" and got ${coding || 'the plain file'}`);
  });
} catch (e) {
  results.failed++;
  console.log(`not ok - setup\n  ${e.stack || e}`);
} finally {
  if (browser) await browser.close();
  await stopServer();
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed === 0 && results.passed > 0 ? 0 : 1);
