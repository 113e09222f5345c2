// Runs the browser build's end-to-end tests: one bubbles-server --web for the run, a fresh headless
// Chromium per test. Prints a PASS/FAIL line per check and exits non-zero when any failed.
//   node run.mjs [--native DIR] [--web DIR] [--only NAME]
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { rmSync } from 'node:fs';

import { Server, scratchDir } from './lib/processes.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

const nativeDir = path.resolve(option('--native', path.join(root, 'build')));
const webBuildDir = path.resolve(option('--web', path.join(root, 'build-web')));
const only = option('--only', null);

const suites = ['title_screen', 'scripted_runs', 'touch_tap', 'settings_reload', 'leaderboard_window', 'online_match',
                'figures'];

const ctx = {
  game: path.join(nativeDir, 'bubbles'),
  serverExe: path.join(nativeDir, 'server', 'bubbles-server'),
  webDir: path.join(webBuildDir, 'play'),
  outDir: path.join(webBuildDir, 'e2e'),
  artCache: scratchDir('art'),  // the desktop runs' pictures, shared by them and removed at the end
  notes: [],  // findings for the report file: what differs, what was measured
  note(line) { console.log(`  ${line}`); this.notes.push(line); },
};

for (const file of [ctx.game, ctx.serverExe, path.join(ctx.webDir, 'bubbles.html')]) {
  if (!existsSync(file)) {
    console.error(`run.mjs: ${file} is missing; build the native game and the web version first`);
    process.exit(2);
  }
}
mkdirSync(ctx.outDir, { recursive: true });

let failed = 0;
let passed = 0;
ctx.server = await Server.start({ exe: ctx.serverExe, webDir: ctx.webDir });
try {
  for (const suite of suites) {
    const { tests } = await import(`./${suite}.mjs`);
    for (const test of tests) {
      const name = `${suite}: ${test.name}`;
      if (only && !name.includes(only)) continue;
      const started = Date.now();
      try {
        await test.run(ctx);
        ++passed;
        console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n  ${String(e.stack ?? e).split('\n').join('\n  ')}`);
      }
    }
  }
} finally {
  await ctx.server.stop();
  rmSync(ctx.artCache, { recursive: true, force: true });
}
const report = path.join(ctx.outDir, 'report.txt');
writeFileSync(report, ctx.notes.join('\n') + '\n');
console.log(`${passed} passed, ${failed} failed; findings in ${report}`);
process.exit(failed ? 1 : 0);
