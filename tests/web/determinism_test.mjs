// The browser build plays exactly as the desktop build: the wasm module run headless under
// Node.js (web/headless.cjs) and the native blast-batter, given the same seed and script, end in
// the same report: scene, frames, every stored setting, the shared static fields, the texts of
// the labels, the controls and images, the script's error lines and the whole diagnostic log.
// Each side plays against a ranking server of its own, fresh, so the ranking's answers (and
// the log lines they bring) are the same too. The only things allowed to differ are the player's
// ID tag, which is drawn from the machine's randomness on purpose (game/online/ButtonNameDecide),
// and the name of the build a recorded play carries (so its size differs by that name's alone).
//
// The plays: the walkthroughs the docs and the scene tests script (docs/*.txt), and the
// autoplay bot's play of every stage.
//
// Usage: node determinism_test.mjs <blast-batter> <blast-batter-server> <blast-batter.js> [case...]
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir, cpus } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

import { startServer } from '../support/server.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const [nativeGame, serverBinary, glue, ...only] = process.argv.slice(2);
if (!nativeGame || !serverBinary || !glue) {
  console.error('usage: node determinism_test.mjs <blast-batter> <blast-batter-server> <blast-batter.js> [case...]');
  process.exit(2);
}
if (!existsSync(glue)) {
  console.error(`no browser build at ${glue}: build it with scripts/web.sh`);
  process.exit(1);
}

const docs = (name) => join(root, 'docs', name);
// The newcomer's walkthrough, then the ranking screen with the first play's row, then home.
const scratch = mkdtempSync(join(tmpdir(), 'bb-same-scripts-'));
const toRanking = join(scratch, 'newcomer-to-ranking.txt');
writeFileSync(toRanking, readFileSync(docs('newcomer-walkthrough.txt'), 'utf8') + '\n95 load RankingScene\n105 load StartingScene\n');
const cases = [
  { name: 'newcomer walkthrough', args: ['--script', docs('newcomer-walkthrough.txt'), '--seconds', '94'] },
  { name: 'newcomer walkthrough, then the ranking and home', args: ['--script', toRanking, '--seconds', '112'] },
  { name: 'stage walk', args: ['--scene', 'StageSelectScene', '--autoplay', '--script', docs('stage-walk.txt'), '--seconds', '235'] },
  { name: 'play script example', args: ['--scene', 'StageSelectScene', '--script', docs('play-script-example.txt'), '--seconds', '120'] },
  { name: 'costume visit', args: ['--scene', 'StartingScene', '--ads', 'nofill', '--script', docs('costume-visit.txt'), '--seconds', '40'] },
  { name: 'logo to title', args: ['--seconds', '6', '--seed', '7'] },
  ...['MainScene', 'MainScene2', 'MainScene3', 'MainScene4', 'MainScene5', 'MainScene6', 'MainSceneLast', 'MainSceneExtra']
    .map((scene) => ({ name: `autoplay ${scene}`, args: ['--scene', scene, '--autoplay', '--seconds', '200'] })),
  { name: 'the ending and the credits', args: ['--scene', 'MainSceneEnd', '--seconds', '120'] },
].filter((c) => only.length === 0 || only.includes(c.name));

function run(cmd, args, opts = {}) {
  return new Promise((resolve) => {
    const p = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'], ...opts });
    let out = '', err = '';
    p.stdout.on('data', (d) => (out += d));
    p.stderr.on('data', (d) => (err += d));
    p.on('exit', (code) => resolve({ code, out, err }));
  });
}

async function startRankingServer(dir) {
  return startServer(serverBinary, ['--db', join(dir, 'db.sqlite'), '--threads', '1', '--rate-limit', '0']);
}

// One side's play: its own server, data directory and report.
async function play(side, c, dir) {
  mkdirSync(join(dir, side));
  const server = await startRankingServer(join(dir, side));
  try {
    const common = ['--headless', '--backend', server.url, '--data-dir', join(dir, side, 'data'),
      '--report', join(dir, side, 'report.json'), ...c.args];
    const r = side === 'native'
      ? await run(nativeGame, common, { cwd: root })
      : await run(process.execPath, ['--no-experimental-fetch', join(root, 'web', 'headless.cjs'), glue, ...common], { cwd: root });
    const text = existsSync(join(dir, side, 'report.json')) ? readFileSync(join(dir, side, 'report.json'), 'utf8') : '';
    return { ...r, report: text };
  } finally {
    await server.stop();
  }
}

// The ID tag "(ID:" + 6 characters, wherever it is, drawn afresh by each run.
const untagged = (text) => text.replace(/\(ID:[0-9a-z]{6}\)/g, '(ID:******)');

function firstDifference(a, b, path = '') {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return `${path}: ${JSON.stringify(a)} | ${JSON.stringify(b)}`;
  if (a && typeof a === 'object') {
    const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])];
    for (const k of keys) {
      if (!(k in a) || !(k in b)) return `${path}/${k}: ${JSON.stringify(a[k])} | ${JSON.stringify(b[k])}`;
      const d = firstDifference(a[k], b[k], `${path}/${k}`);
      if (d) return d;
    }
    return null;
  }
  return a === b ? null : `${path}: ${JSON.stringify(a)} | ${JSON.stringify(b)}`;
}

const results = { passed: 0, failed: 0 };
async function check(c) {
  const dir = mkdtempSync(join(tmpdir(), 'bb-same-'));
  try {
    const [native, wasm] = [await play('native', c, dir), await play('wasm', c, dir)];
    assert.equal(native.code, 0, `native exit ${native.code}: ${native.err}`);
    assert.equal(wasm.code, native.code, `wasm exit ${wasm.code}: ${wasm.err}`);
    assert.ok(native.report, 'the native run wrote no report');
    assert.ok(wasm.report, `the wasm run wrote no report: ${wasm.err}`);
    const a = JSON.parse(untagged(native.report)), b = JSON.parse(untagged(wasm.report));
    for (const r of [a, b]) {
      const rec = r.plays && r.plays.recorded;
      if (rec && rec.bytes > 0) rec.bytes -= Buffer.byteLength(rec.build);
      if (rec) delete rec.build;
    }
    assert.ok(a.frames > 0 && a.log.length > 0, 'the play ran');
    const d = firstDifference(a, b);
    assert.equal(d, null, `the reports differ (native | wasm) at ${d}`);
    assert.equal(untagged(wasm.out), untagged(native.out), 'what they printed');
    results.passed++;
    console.log(`ok - ${c.name}: ${a.scene} after ${a.frames} frames, the same in both builds`);
  } catch (e) {
    results.failed++;
    console.log(`not ok - ${c.name}\n  ${String(e.message || e).split('\n').join('\n  ')}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A few plays at a time: each is one process per build and one server per side.
const queue = [...cases];
const workers = Array.from({ length: Math.max(1, Math.min(4, cpus().length - 1)) }, async () => {
  while (queue.length) await check(queue.shift());
});
await Promise.all(workers);
rmSync(scratch, { recursive: true, force: true });
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed === 0 && results.passed > 0 ? 0 : 1);
