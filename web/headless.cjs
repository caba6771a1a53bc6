#!/usr/bin/env node
// Runs the browser build headless under Node.js, as the desktop's blast-batter runs:
//
//   node --no-experimental-fetch web/headless.cjs build/web/app/blast-batter.js --headless --scene MainScene ...
//
// The module sees the machine's files (each top folder mounted through Node.js), its
// environment and working directory, and its exit status is the process's. Tests and
// benchmarks compare its reports with the desktop build's (tests/web, bench/web).
'use strict';
const fs = require('fs');
const path = require('path');

const [glue, ...args] = process.argv.slice(2);
if (!glue) {
  process.stderr.write('usage: node --no-experimental-fetch web/headless.cjs BUILD/app/blast-batter.js [blast-batter arguments]\n');
  process.exit(2);
}
const createBlastBatter = require(path.resolve(glue));

function mountHost(Module) {
  const { FS, NODEFS } = Module;
  for (const name of fs.readdirSync('/')) {
    if (name === 'dev' || name === 'proc' || name === 'sys') continue;
    const where = '/' + name;
    let stat;
    try {
      stat = fs.statSync(where);
    } catch (e) {
      continue;
    }
    if (!stat.isDirectory()) continue;
    try {
      FS.mkdir(where);
    } catch (e) {
      // there already (/tmp, /home): the host's folder goes over it
    }
    FS.mount(NODEFS, { root: where }, where);
  }
  FS.chdir(process.cwd());
  Object.assign(Module.ENV, process.env);
}

createBlastBatter({
  arguments: args,
  thisProgram: 'blast-batter',
  preRun: [mountHost],
  print: (text) => process.stdout.write(text + '\n'),
  printErr: (text) => process.stderr.write(text + '\n'),
}).catch((e) => {
  process.stderr.write(`blast-batter: the module did not start: ${e && e.message ? e.message : e}\n`);
  process.exitCode = 1;
});
