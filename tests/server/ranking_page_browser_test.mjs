// The ranking web page in Debian's headless Chromium, driven by playwright-core: starts the
// server on a free loopback port with a temp database, seeds records through the API, then
// checks rows, name/tag split, escaping, paging and the stage links as a visitor sees them.
// Usage: node ranking_page_browser_test.mjs <blast-batter-server> [screenshot.png]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const [serverBinary, screenshot] = process.argv.slice(2);
if (!serverBinary) {
  console.error('usage: node ranking_page_browser_test.mjs <blast-batter-server> [screenshot.png]');
  process.exit(2);
}

let playwright;
try {
  playwright = require('playwright-core');
} catch {
  console.error('playwright-core is not installed: run scripts/setup.sh (scripts/setup.d/50-playwright.sh)');
  process.exit(1);
}
let chromiumPath;
try {
  chromiumPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
} catch {
  console.error('chromium is not on PATH: install the Debian chromium package (scripts/packages.txt)');
  process.exit(1);
}

const dir = mkdtempSync(join(tmpdir(), 'bb-web-'));
const server = spawn(serverBinary, ['--port', '0', '--db', join(dir, 'db.sqlite'), '--threads', '2', '--rate-limit', '1000'], {
  stdio: ['ignore', 'pipe', 'pipe'],
});
const port = await new Promise((resolve, reject) => {
  let out = '';
  const timer = setTimeout(() => reject(new Error('server did not start: ' + out)), 20000);
  server.stderr.on('data', (chunk) => {
    out += chunk;
    const m = out.match(/listening on 127\.0\.0\.1:(\d+)/);
    if (m) {
      clearTimeout(timer);
      resolve(Number(m[1]));
    }
  });
  server.on('exit', (code) => reject(new Error(`server exited with ${code}: ${out}`)));
});
const base = `http://127.0.0.1:${port}`;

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
  // Stage 1: 45 players, scores 1000 - i; rank 2 carries markup in its name.
  for (let i = 1; i <= 45; i++) {
    const name = i === 2 ? '<b onmouseover="window.pwned=1">Bold</b>(ID:evil01)' : `Player${String(i).padStart(2, '0')}(ID:a${String(i).padStart(5, '0')})`;
    await post('Ranking', { Name: name, Score: 1000 - i });
  }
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
    assert.deepEqual(r[19], { rank: '20', name: 'Player20', tag: '(ID:a00020)', score: '980' });
    assert.equal(await page.textContent('nav#stages a[aria-current]'), 'Stage 1');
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
  if (screenshot) await page.screenshot({ path: screenshot, fullPage: true });
  await check('pages 4 and 5 are empty', async () => {
    for (const label of ['61-80', '81-100']) {
      await page.click(`nav#pages a:has-text("${label}")`);
      assert.equal((await rows()).length, 0);
      assert.ok(await page.isVisible('#empty'));
    }
  });
  await check('the stage links switch to that stage, page 1', async () => {
    await page.click('nav#stages a:has-text("Stage 3")');
    const r = await rows();
    assert.deepEqual(r, [
      { rank: '1', name: 'Desert Fox', tag: '(ID:dz3333)', score: '4242' },
      { rank: '2', name: 'untagged', tag: '', score: '10' },
    ]);
    assert.equal(await page.textContent('nav#pages a[aria-current]'), '1-20');
    await page.click('nav#stages a:has-text("Stage 6")');
    assert.equal((await rows()).length, 0);
  });
  await check('a new record shows up on the next load', async () => {
    await post('Ranking6', { Name: 'Late(ID:late00)', Score: 1 });
    await page.reload();
    assert.deepEqual((await rows()).map((x) => x.name), ['Late']);
  });
} catch (e) {
  results.failed++;
  console.log(`not ok - setup\n  ${e.stack || e}`);
} finally {
  if (browser) await browser.close();
  server.kill('SIGTERM');
  await new Promise((resolve) => server.once('exit', resolve));
  rmSync(dir, { recursive: true, force: true });
}
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed === 0 && results.passed > 0 ? 0 : 1);
