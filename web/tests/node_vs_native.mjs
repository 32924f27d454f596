// The wasm game under node against its native twin: the same headless run (seed, frame time,
// game-seconds, the autobuy player) in both builds, each writing a per-frame trace of the board's
// state. Prints both summaries and either "same state in every frame" or the first frame where
// the two part and what differs there. The figures are printed, not pinned: the two builds may
// round maths differently (see the README's web block), so a difference is reported, not failed.
// Fails when a run itself fails, a trace is missing frames, or the native twin's summary is not
// the one `pegstorm --headless` prints for the same run (the twin has drifted from the program).
//
//   PEGSTORM_NATIVE=build/pegstorm_webrun PEGSTORM_WASM=build-web/pegstorm.js \
//     [PEGSTORM_SECONDS=60] [PEGSTORM_SEED=1] node --test web/tests/node_vs_native.mjs
import { spawnSync } from 'node:child_process';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { test } from 'node:test';

const native = process.env.PEGSTORM_NATIVE ?? 'build/pegstorm_webrun';
const wasm = process.env.PEGSTORM_WASM ?? 'build-web/pegstorm.js';
const seconds = process.env.PEGSTORM_SECONDS ?? '60';
const seed = process.env.PEGSTORM_SEED ?? '1';
// the game program itself: its run must print what its web twin prints natively
const program = process.env.PEGSTORM_PROGRAM ?? 'build/pegstorm';
const args = ['--headless', '--seconds', seconds, '--seed', seed, '--autobuy'];

function run(label, cmd, cmdArgs, trace) {
  const t0 = Date.now();
  const r = spawnSync(cmd, [...cmdArgs, ...args, '--trace', trace], { encoding: 'utf8' });
  const ms = Date.now() - t0;
  assert.equal(r.status, 0, `${label} run failed:\n${r.stdout}\n${r.stderr}`);
  const lines = readFileSync(trace, 'utf8').trim().split('\n');
  const summary = r.stdout.split('\n').filter((l) => l.startsWith('pegstorm:')).join('\n');
  return { label, ms, lines, summary };
}

// "frame N hash H ... | ball 0 at X Y level L | ..." -> its head and its balls
function parse(line) {
  const [head, ...balls] = line.split(' | ');
  return { head, balls };
}

test(`the wasm build under node and the native build, ${seconds} s with seed ${seed}`, () => {
  const dir = mkdtempSync(join(tmpdir(), 'pegstorm-web-'));
  try {
    const a = run('native', native, [], join(dir, 'native.trace'));
    const b = run('wasm', process.execPath, [wasm], join(dir, 'wasm.trace'));
    for (const r of [a, b]) console.log(`--- ${r.label} (${r.ms} ms)\n${r.summary}`);
    // the program's own headless run, on a save of its own: the same player's summary
    const p = spawnSync(program, [...args, '--save', join(dir, 'save', 'save.db')],
                        { encoding: 'utf8' });
    assert.equal(p.status, 0, `pegstorm failed:\n${p.stdout}\n${p.stderr}`);
    const played = (out) => out.split('\n').filter((l) => /^pegstorm: (autobuy|watch)/.test(l));
    assert.deepEqual(played(a.summary), played(p.stdout),
                     'pegstorm_webrun plays as pegstorm --headless does');
    const frames = Math.round(Number(seconds) * 60);
    assert.equal(a.lines.length, frames, 'native trace length');
    assert.equal(b.lines.length, frames, 'wasm trace length');
    const first = a.lines.findIndex((l, i) => l !== b.lines[i]);
    if (first < 0) {
      console.log(`same state in every frame (${frames} frames)`);
      return;
    }
    const x = parse(a.lines[first]);
    const y = parse(b.lines[first]);
    console.log(`the builds part at frame ${first + 1} of ${frames}:`);
    console.log(`  native ${x.head}\n  wasm   ${y.head}`);
    for (let i = 0; i < Math.max(x.balls.length, y.balls.length); ++i) {
      if (x.balls[i] !== y.balls[i])
        console.log(`  native ${x.balls[i] ?? '(none)'}\n  wasm   ${y.balls[i] ?? '(none)'}`);
    }
    const same = a.lines.reduce((n, l, i) => n + (l === b.lines[i] ? 1 : 0), 0);
    console.log(`  ${same} of ${frames} frames hold the same state`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
