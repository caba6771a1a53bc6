// The browser build's figures, in one run (docs/web.md, "Measured"):
//   1. speed: the wasm module headless under Node.js against the native build, on the same
//      stage script (docs/stage-walk.txt: every stage played by the bot), best of five each;
//      the ratio is native time / wasm time (1 = as fast as native), for the whole process and
//      for the play alone;
//   2. the time from opening /play/ to the title, in Chromium, with an empty cache and again
//      with the cache warm;
//   3. the frame time in Chromium with SwiftShader (no GPU) while the bot plays stage 1: the
//      browser's animation frames and how many game ticks it gets through a second;
//   4. what the first load transfers, plain, gzip and brotli, file by file.
//
// Usage: node bench/web/bench_web.mjs <blast-batter> <blast-batter-server> <build/web>
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const require = createRequire(import.meta.url);
const [nativeGame, serverBinary, webBuild] = process.argv.slice(2);
if (!nativeGame || !serverBinary || !webBuild) {
  console.error('usage: node bench/web/bench_web.mjs <blast-batter> <blast-batter-server> <build/web>');
  process.exit(2);
}
const glue = join(webBuild, 'app', 'blast-batter.js');
const dist = join(webBuild, 'dist');

function run(cmd, args) {
  return new Promise((resolve) => {
    const p = spawn(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'], cwd: root });
    let err = '';
    p.stderr.on('data', (d) => (err += d));
    p.on('exit', (code) => resolve({ code, err }));
  });
}
async function startServer(dir, extra = []) {
  const server = spawn(serverBinary, ['--port', '0', '--db', join(dir, 'db.sqlite'), '--threads', '2', '--rate-limit', '0', ...extra],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    server.stderr.on('data', (c) => {
      out += c;
      const m = out.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', (code) => reject(new Error(`server exited with ${code}: ${out}`)));
  });
  return { url: `http://127.0.0.1:${port}`, stop: () => new Promise((r) => { server.once('exit', r); server.kill('SIGTERM'); }) };
}
const seconds = (t0) => Number(process.hrtime.bigint() - t0) / 1e9;

// 1. Headless speed: the whole process, and the play alone (the start-up of a one-frame run
// taken off: Node.js itself and the compilation of the module, 0.1 s, against 0.02 s natively).
async function headless(side, extra) {
  let best = Infinity;
  for (let i = 0; i < 5; i++) {
    const dir = mkdtempSync(join(tmpdir(), 'bb-bench-'));
    const server = await startServer(dir);
    const args = ['--headless', '--backend', server.url, '--data-dir', join(dir, 'data'), ...extra];
    const t0 = process.hrtime.bigint();
    const r = side === 'native' ? await run(nativeGame, args)
      : await run(process.execPath, ['--no-experimental-fetch', join(root, 'web', 'headless.cjs'), glue, ...args]);
    const t = seconds(t0);
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
    if (r.code !== 0) throw new Error(`${side} run failed: ${r.err}`);
    best = Math.min(best, t);
  }
  return best;
}
const walk = ['--scene', 'StageSelectScene', '--autoplay', '--script', join(root, 'docs', 'stage-walk.txt'), '--seconds', '235'];
const oneFrame = ['--scene', 'StageSelectScene', '--frames', '1'];
const native = await headless('native', walk), nativeStart = await headless('native', oneFrame);
const wasm = await headless('wasm', walk), wasmStart = await headless('wasm', oneFrame);
console.log(`headless, docs/stage-walk.txt (235 s of game time, every stage played by the bot), best of 5:`);
console.log(`  whole process: native ${native.toFixed(3)} s, wasm under Node.js ${wasm.toFixed(3)} s: ` +
  `wasm at ${(native / wasm).toFixed(2)} of native speed`);
console.log(`  the play alone (start-up ${nativeStart.toFixed(3)} s and ${wasmStart.toFixed(3)} s taken off): ` +
  `native ${(native - nativeStart).toFixed(3)} s, wasm ${(wasm - wasmStart).toFixed(3)} s: wasm at ` +
  `${((native - nativeStart) / (wasm - wasmStart)).toFixed(2)} of native speed, ${(235 / (wasm - wasmStart)).toFixed(0)}x real time`);

// 2 and 3. In Chromium.
const { chromium } = require('playwright-core');
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const dir = mkdtempSync(join(tmpdir(), 'bb-bench-'));
const server = await startServer(dir, ['--web-root', dist]);
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const scene = () => page.evaluate(() => (window.BB_MODULE && window.BB_MODULE.bbState ? window.BB_MODULE.bbState().scene : ''));
  async function toTitle(url) {
    const t0 = process.hrtime.bigint();
    await page.goto(url);
    let loaded = null;
    while ((await scene()) !== 'TitleScene') {
      if (loaded === null && (await page.evaluate(() => document.getElementById('loading').hidden))) loaded = seconds(t0);
      await page.waitForTimeout(20);
    }
    return { title: seconds(t0), game: loaded };
  }
  const cold = await toTitle(server.url + '/play/');
  const warm = await toTitle(server.url + '/play/');
  console.log(`/play/ to the title (the logo's 3 s included): ${cold.title.toFixed(2)} s with an empty cache ` +
    `(the game's first frame after ${cold.game === null ? '?' : cold.game.toFixed(2)} s), ${warm.title.toFixed(2)} s with it warm`);

  await page.goto(server.url + '/play/?scene=MainScene&autoplay');
  while ((await scene()) !== 'MainScene') await page.waitForTimeout(50);
  await page.waitForTimeout(3000);
  const m = await page.evaluate(async () => {
    const M = window.BB_MODULE;
    const frames = [];
    const startTicks = M.bbState().frames;
    const t0 = performance.now();
    await new Promise((resolve) => {
      const step = (t) => {
        frames.push(t);
        if (t - t0 < 20000) requestAnimationFrame(step);
        else resolve();
      };
      requestAnimationFrame(step);
    });
    const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    return {
      frames: gaps.length,
      wall: (frames[frames.length - 1] - frames[0]) / 1000,
      median: gaps[Math.floor(gaps.length / 2)],
      p95: gaps[Math.floor(gaps.length * 0.95)],
      ticks: M.bbState().frames - startTicks,
    };
  });
  console.log(`stage 1 in Chromium, SwiftShader, 390 x 844 at 2x (780 x 1688 pixels), the bot playing: ` +
    `${(m.frames / m.wall).toFixed(1)} frames a second, frame time median ${m.median.toFixed(1)} ms, ` +
    `95th percentile ${m.p95.toFixed(1)} ms; ${(m.ticks / m.wall).toFixed(1)} game ticks a second ` +
    `(${((m.ticks / m.wall / 60) * 100).toFixed(0)} % of real time)`);
} finally {
  await browser.close();
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
}

// 4. Transfer sizes.
const page = readFileSync(join(dist, 'index.html'), 'utf8');
const assets = JSON.parse(page.match(/window\.BB_ASSETS = (\{.*?\});/)[1]);
const named = (re) => (page.match(re) || [])[1];
const first = ['index.html', named(/src="(loader\.[^"]+)"/),
  named(/href="(style\.[^"]+)"/), named(/href="(manifest\.[^"]+)"/), named(/href="(icon-192\.[^"]+)"/),
  assets.glue.url, assets.wasm.url, assets.font.url];
const size = (f) => (existsSync(join(dist, f)) ? statSync(join(dist, f)).size : NaN);
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
let plain = 0, gz = 0, br = 0;
const rows = first.map((f) => {
  const s = size(f), g = size(f + '.gz') || s, b = size(f + '.br') || s;
  plain += s; gz += g; br += b;
  return { f, s, g, b };
}).sort((x, y) => y.b - x.b);
console.log(`first load: ${kb(plain)} plain, ${kb(gz)} gzip, ${kb(br)} brotli (${first.length} files); the largest:`);
for (const r of rows.slice(0, 4))
  console.log(`  ${r.f}: ${kb(r.s)} plain, ${kb(r.g)} gzip, ${kb(r.b)} brotli (${((r.b / br) * 100).toFixed(0)} % of the brotli load)`);
const full = assets.fullFont.url;
console.log(`on demand, when a text has a character the game's font lacks: ${full}: ${kb(size(full))} plain, ` +
  `${kb(size(full + '.gz'))} gzip, ${kb(size(full + '.br'))} brotli`);
